/*
 * Lets the user choose between the two kinds of report, then generates the chosen one and opens it
 * in a CReportDlg. RunReportCommand is the whole path: it runs the chooser and, only after OK or a
 * double click, calls RunChosenReport on the same object, whose list still holds the choice and
 * whose generator holds the data. Cancelling, an empty selection or a generator that returns
 * nothing ends the command without a report window.
 */
#include "app/report/CReportOptionDlg.h"

#include "app/QtText.h"
#include "app/report/CReportDlg.h"

#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "reports/PrintMargins.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace trelk::report {

namespace {

// Icon n of the installed report list strip (25 x 20 pixels each, magenta transparent).
QIcon StripIcon(int n)
{
    // If the strip cannot be loaded, the list entry simply has no picture.
    QImage strip(QString::fromStdString(config::InstallFilePath("artwork/reports.png")));
    if (strip.isNull())
        return QIcon();
    // Icon 1 covers x from 25 to 49. The conversion gives each pixel an alpha value, which the
    // transparent pixels below need.
    QImage icon = strip.copy(25 * n, 0, 25, 20).convertToFormat(QImage::Format_ARGB32);
    // The mask ignores alpha, so opaque magenta 0xFFFF00FF matches 0xFF00FF; it is replaced by 0,
    // which is fully transparent.
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if ((icon.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                icon.setPixel(x, y, 0);
    return QIcon(QPixmap::fromImage(icon));
}

} // namespace

CReportOptionDlg::CReportOptionDlg(CDataItem root, xml::Document profile, QWidget* parent)
    : QDialog(parent), m_generator(std::move(root), std::move(profile), reports::ReportSettings::Defaults())
{
    setWindowTitle(app::Msg(kMsgReports));

    m_prompt = new QLabel(app::Msg(kMsgChooseReport), this);
    m_prompt->setObjectName("prompt");
    m_list = new QListWidget(this);
    m_list->setObjectName("reportList");
    m_list->setIconSize(QSize(25, 20));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAccessibleName(app::Msg(kMsgChooseReport));
    m_prompt->setBuddy(m_list);
    // The order of the two entries must agree with kCustomerHandout and kDetailedReport, because
    // SelectedItem and setCurrentRow use those values as row numbers. Each entry adds itself to
    // the list given as its parent.
    new QListWidgetItem(StripIcon(0), app::Msg(kMsgCustomerHandout), m_list);
    new QListWidgetItem(StripIcon(1), app::Msg(kMsgDetailedReport), m_list);
    m_list->setCurrentRow(kCustomerHandout);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CReportOptionDlg::OnItemActivated);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(app::Msg(kMsgOkButton), QDialogButtonBox::AcceptRole);
    buttons->addButton(app::Msg(kMsgCancelButton), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(320, 200);
    m_list->setFocus();
}

void CReportOptionDlg::RunReportCommand(const CDataItem& root, const xml::Document& profile, QWidget* parent)
{
    CReportOptionDlg chooser(root, profile, parent);
    // exec() only hides the chooser, so its selection can still be read afterwards.
    if (chooser.exec() == QDialog::Accepted)
        chooser.RunChosenReport();
}

std::optional<CReportOptionDlg::Item> CReportOptionDlg::SelectedItem() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // A selected row other than kDetailedReport counts as the handout.
    return m_list->row(selected.front()) == kDetailedReport ? kDetailedReport : kCustomerHandout;
}

void CReportOptionDlg::OnItemActivated(QListWidgetItem* item)
{
    if (item)
        accept();
}

void CReportOptionDlg::RunChosenReport()
{
    const std::optional<Item> item = SelectedItem();
    if (!item)
        return;
    if (*item == kCustomerHandout)
        GenSpecReport();
    else
        GenOverviewReport();
}

void CReportOptionDlg::GenSpecReport()
{
    // An empty result means there is no report to show, so no window opens.
    if (std::optional<reports::WrittenReport> written = m_generator.MakeReport(reports::ReportKind::Handout))
        WriteAndShowReport(*written);
}

void CReportOptionDlg::GenOverviewReport()
{
    if (std::optional<reports::WrittenReport> written = m_generator.MakeReport(reports::ReportKind::Detailed))
        WriteAndShowReport(*written);
}

void CReportOptionDlg::WriteAndShowReport(const reports::WrittenReport& written)
{
    // Stays in scope until the window has closed, because the window asks for the current page
    // margins each time it previews, prints or writes a PDF.
    reports::ScopedReportMargins margins;
    ReportWindowInput input;
    input.handout = written.kind == reports::ReportKind::Handout;
    input.displayModel = written.isDisplayModel;
    input.directory = QString::fromStdString(written.location.directory);
    input.path = QString::fromStdString(written.location.path);
    // The chooser is already hidden by now, so the report window belongs to the chooser's parent
    // instead.
    CReportDlg window(input, parentWidget());
    window.exec();
}

} // namespace trelk::report
