#pragma once

#include "reports/CReportGenerator.h"

#include "model/CDataItem.h"
#include "platform/xml/Document.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace trelk::report {

// The report chooser behind the Reports command: the Customer Handout or the Detailed
// Report of the active profile. The file names are fixed when it opens; after OK (or a
// double click on an item) the chosen report is made, written and shown in the report window.
class CReportOptionDlg : public QDialog {
    Q_OBJECT
public:
    enum Item { kCustomerHandout = 0, kDetailedReport = 1 };

    // root: the active profile's root data item; profile: its document (only read).
    CReportOptionDlg(CDataItem root, xml::Document profile, QWidget* parent = nullptr);

    // The Reports command: the chooser, then the chosen report.
    static void RunReportCommand(const CDataItem& root, const xml::Document& profile, QWidget* parent);

    // The chosen item, or nothing.
    std::optional<Item> SelectedItem() const;
    // Makes the chosen report and shows it (nothing when no item is chosen).
    void RunChosenReport();

    void GenSpecReport();
    void GenOverviewReport();
    // Shows a written report in the report window, with the report print margins while it is
    // open; returns when the window is closed.
    void WriteAndShowReport(const reports::WrittenReport& written);

    QListWidget* List() const { return m_list; }

private:
    void OnItemActivated(QListWidgetItem* item);

    reports::CReportGenerator m_generator;
    QLabel* m_prompt = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace trelk::report
