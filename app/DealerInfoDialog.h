#pragma once

#include "platform/config/ProductConfig.h"

#include <QDialog>

class QPlainTextEdit;

namespace trelk::app {

// Edits the three dealer texts the Customer Handout prints: dealer information, notes and
// contact information side by side, 250 characters each. OK writes them to the user hive of
// the language the program started with; a failed write keeps the dialog open.
class DealerInfoDialog final : public QDialog {
    Q_OBJECT
public:
    DealerInfoDialog(const config::DealerInfo& info, QWidget* parent = nullptr);
    QPlainTextEdit* Field(int index) const { return m_fields[index]; }
    void accept() override;

    // The Dealer Info command: reads the texts and runs the dialog; refusals are shown.
    // Result: QDialog::Accepted, Rejected, or -1 when the dialog could not be shown.
    static int ShowDealerInfo(QWidget* parent);

private:
    QPlainTextEdit* m_fields[3];
};

} // namespace trelk::app
