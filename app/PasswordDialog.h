#pragma once

#include <QDialog>

class QLineEdit;

namespace trelk::app {

// Asks for the codeplug password of the radio on the cable: masked, digits only, at most four.
// It only collects the text; the transfer orchestration compares it with the radio's.
class PasswordDialog final : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    QString Password() const;
    QLineEdit* Field() const { return m_field; }

private:
    QLineEdit* m_field;
};

} // namespace trelk::app
