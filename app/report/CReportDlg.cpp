/*
 * Shows a report file in a window and lets the user preview, print, save or mail it. Preview,
 * printing and PDF work from the document loaded into the view, while an HTML copy and a mail take
 * the file on disk. For a handout, CheckHandoutPictures fills m_pictures, once when the window is
 * built and again before mailing. Buttons and view are placed by PlaceControls instead of a Qt
 * layout: its first call fixes the row of buttons, and later calls move that row with the window's
 * lower-right corner.
 */
#include "app/report/CReportDlg.h"

#include "app/QtText.h"
#include "app/report/CReportView.h"
#include "app/report/ReportPrinting.h"

#include "platform/base/Prompt.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/FileBytes.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "reports/HandoutPictures.h"
#include "reports/PrintMargins.h"
#include "reports/ReportWriter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextCursor>

namespace trelk::report {

namespace {

// Reports are small; a file bigger than this in the report directory is not one of them.
constexpr std::uintmax_t kMaxReportBytes = std::uintmax_t{256} * 1024 * 1024;

// The id picks the text and is also handed to the prompt beside it.
void Show(int id)
{
    CurrentPrompt().Show(text::Message(id), kPromptOk | kPromptWarning, id);
}

// One chooser shared by all windows, created on first use. An empty function means that the file
// dialog is used.
CReportDlg::SaveAsChooser& SaveAsChooserSlot()
{
    static CReportDlg::SaveAsChooser chooser;
    return chooser;
}

// The wait cursor for a scope.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; a copy of this
    // object would restore twice, which is why copying is deleted.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CReportDlg::CReportDlg(const ReportWindowInput& input, QWidget* parent) : QDialog(parent), m_input(input)
{
    setWindowTitle(app::Msg(kMsgReports));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_view = new CReportView(this);
    m_view->setObjectName("reportView");
    m_view->setAccessibleName(app::Msg(kMsgReports));
    connect(m_view, &CReportView::closeRequested, this,
            [this](bool accepted) { accepted ? accept() : reject(); });

    auto button = [this](int textId, ButtonId id, const char* name) {
        auto* made = new QPushButton(app::Msg(textId), this);
        made->setObjectName(name);
        made->setProperty("controlId", static_cast<int>(id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one of them.
        made->setAutoDefault(false);
        return made;
    };
    m_printPreview = button(kMsgPrintPreview, kPrintPreview, "printPreviewButton");
    m_print = button(kMsgPrint, kPrint, "printButton");
    m_saveAs = button(kMsgSaveAs, kSaveAs, "saveAsButton");
    m_mail = button(kMsgMail, kMail, "mailButton");
    m_close = button(kMsgClose, kClose, "closeButton");
    connect(m_printPreview, &QPushButton::clicked, this, &CReportDlg::PrintPreview);
    connect(m_print, &QPushButton::clicked, this, &CReportDlg::Print);
    connect(m_saveAs, &QPushButton::clicked, this, &CReportDlg::SaveAs);
    connect(m_mail, &QPushButton::clicked, this, &CReportDlg::SendReportMail);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_view, m_printPreview);
    setTabOrder(m_printPreview, m_print);
    setTabOrder(m_print, m_saveAs);
    setTabOrder(m_saveAs, m_mail);
    setTabOrder(m_mail, m_close);

    // The report is loaded before the pictures are checked, and a missing picture only brings a
    // warning. That message appears while the window is still being built, before it is shown.
    m_view->LoadReport(m_input.path);
    if (m_input.handout && !CheckHandoutPictures())
        Show(kMsgFilesMissing);

    // The size has to be set before PlaceControls, whose first call measures the button positions
    // from it.
    resize(1000, 720);
    setMinimumSize(640, 320);
    PlaceControls();
    m_view->setFocus();
}

QPushButton* CReportDlg::Button(ButtonId id) const
{
    switch (id) {
    case kPrintPreview:
        return m_printPreview;
    case kPrint:
        return m_print;
    case kMail:
        return m_mail;
    case kSaveAs:
        return m_saveAs;
    case kClose:
        return m_close;
    }
    return nullptr;
}

bool CReportDlg::CheckHandoutPictures()
{
    const reports::FoundPictures found =
        reports::FindHandoutPictures(m_input.directory.toStdString(), m_input.displayModel);
    // Emptied first, because the check runs again before mailing and names would otherwise be
    // listed twice.
    m_pictures.clear();
    for (const std::string& name : found.found)
        m_pictures.push_back(QString::fromStdString(name));
    return found.complete;
}

void CReportDlg::PlaceControls()
{
    const int width = this->width();
    const int height = this->height();
    if (!m_laidOut) {
        // First layout: the buttons in a row at the right of the band, Close last.
        const int buttonHeight = 28;
        // Centres the buttons in the band: at a height of 720, y is 720 - 50 + (50 - 28) / 2 =
        // 681.
        const int y = height - kButtonBand + (kButtonBand - buttonHeight) / 2;
        auto widthOf = [](QPushButton* b) { return std::max(100, b->sizeHint().width() + 12); };
        // The row is built from right to left. At a width of 1000 with buttons 100 wide, Close
        // starts at 1000 - 12 - 100 = 888, Mail at 888 - 24 - 100 = 764 and Save As at 764 - 8 -
        // 100 = 656.
        int x = width - 12 - widthOf(m_close);
        m_close->setGeometry(x, y, widthOf(m_close), buttonHeight);
        x -= 24;
        for (QPushButton* b : {m_mail, m_saveAs, m_print, m_printPreview}) {
            x -= widthOf(b);
            b->setGeometry(x, y, widthOf(b), buttonHeight);
            x -= 8;
        }
        // Measured from the lower-right corner, so it holds for any window size; in the example
        // above it is (112, 39).
        m_closeOffset = QPoint(width - m_close->x(), height - m_close->y());
        m_laidOut = true;
    } else {
        // The shift comes from Close alone and is applied to the whole row, so the gaps stay as
        // they were. Growing from 1000 x 720 to 1100 x 800 puts Close at (988, 761), a shift of
        // (100, 80).
        const QPoint shift = QPoint(width - m_closeOffset.x(), height - m_closeOffset.y()) - m_close->pos();
        for (QPushButton* b : {m_printPreview, m_print, m_saveAs, m_mail, m_close})
            b->move(b->pos() + shift);
    }
    // The view takes what the band leaves; a window lower than the band gives it height 0, not a
    // negative one.
    m_view->setGeometry(0, 0, width, std::max(0, height - kButtonBand));
}

void CReportDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize event that arrives before the constructor has made the buttons has nothing to
    // place. Close is the last one made, so once it is set the others are too.
    if (m_close)
        PlaceControls();
}

void CReportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The report opens at its top, whatever the layout passes before did to the scroll bar.
    m_view->moveCursor(QTextCursor::Start);
    m_view->verticalScrollBar()->setValue(0);
}

void CReportDlg::PrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyPageMargins(printer, reports::CurrentPageMargins());
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for the pages again whenever its settings change, so each request prints
    // the document afresh to the printer it passes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintReport(*m_view->document(), *target); });
    preview.exec();
}

void CReportDlg::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    ApplyPageMargins(printer, reports::CurrentPageMargins());
    QPrintDialog dialog(&printer, this);
    // The dialog writes the user's choices into printer, which is then used for the report; Cancel
    // drops it unused.
    if (dialog.exec() == QDialog::Accepted)
        PrintReport(*m_view->document(), printer);
}

void CReportDlg::SetSaveAsChooser(SaveAsChooser chooser)
{
    SaveAsChooserSlot() = std::move(chooser);
}

void CReportDlg::SaveAs()
{
    const QString html = QStringLiteral("HTML (*.htm *.html)");
    const QString pdf = QStringLiteral("PDF (*.pdf)");
    // Stays HTML when a chooser answers in place of the dialog, since only the dialog can change
    // it.
    QString chosenFilter = html;
    const QString suggested = QDir::home().filePath(QFileInfo(m_input.path).fileName());
    QString path = SaveAsChooserSlot() ? SaveAsChooserSlot()(suggested)
                                       : QFileDialog::getSaveFileName(this, app::Msg(kMsgSaveAs), suggested,
                                                                      html + ";;" + pdf, &chosenFilter);
    if (path.isEmpty())
        return;
    // The filter counts only for a name without a suffix: "report" with the PDF filter becomes
    // "report.pdf", while "report.htm" stays as typed. SaveReportAs then goes by the suffix alone.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosenFilter == pdf ? ".pdf" : ".htm";
    SaveReportAs(path);
}

bool CReportDlg::SaveReportAs(const QString& path)
{
    const QFileInfo target(path);
    bool saved = false;
    if (target.suffix().compare("pdf", Qt::CaseInsensitive) == 0) {
        // The PDF is made from the loaded document, so the report file is not read again.
        saved = PrintToPdf(*m_view->document(), path, reports::CurrentPageMargins());
    } else if (target.absoluteFilePath() == QFileInfo(m_input.path).absoluteFilePath()) {
        // Saving onto the report file itself leaves nothing to copy and counts as success.
        saved = true;
    } else {
        std::string bytes;
        // Writing starts only after the whole file has been read, so a failed read leaves the
        // target untouched.
        saved = text::ReadFileBytes(m_input.path.toStdString(), kMaxReportBytes, bytes) &&
                text::WriteFileAtomically(path.toStdString(), bytes);
        // A handout saved into the report directory already has its pictures beside it, so they
        // are copied only to another directory.
        if (saved && m_input.handout && target.absolutePath() != QDir(m_input.directory).absolutePath())
            reports::CopyReportPictures(m_input.directory.toStdString(), target.absolutePath().toStdString());
    }
    if (!saved) {
        const std::string shown = path.toStdString();
        CurrentPrompt().Show(text::FormatMessage(kMsgReportNotSaved, shown.c_str()),
                             kPromptOk | kPromptWarning, kMsgReportNotSaved);
    }
    return saved;
}

QString CReportDlg::MailProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

void CReportDlg::SendReportMail()
{
    const QString program = MailProgram();
    if (program.isEmpty()) {
        Show(kMsgNoMailClient);
        return;
    }
    QStringList attachments{QFileInfo(m_input.path).absoluteFilePath()};
    if (m_input.handout) {
        // The files may have changed since the window opened, so they are looked up again. An
        // incomplete set is still mailed with what was found; only an empty one stops the mail.
        CheckHandoutPictures();
        if (m_pictures.isEmpty()) {
            Show(kMsgFilesMissing);
            return;
        }
        for (const QString& picture : m_pictures)
            attachments.push_back(QDir(m_input.directory).absoluteFilePath(picture));
    }
    // Every argument goes to the program as it is: no shell reads the file names. The body
    // is one blank per attachment; no subject, no recipient.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--body"),
                          QString(attachments.size(), QLatin1Char(' '))};
    // A report with two pictures gives a body of three blanks and three --attach pairs, the
    // report's first.
    for (const QString& attachment : attachments)
        arguments << QStringLiteral("--attach") << attachment;

    // While the mail program has control the window takes no input; it comes back whatever
    // the program's result. (The checks above are quick, and their messages show with the
    // normal cursor.)
    WaitCursor wait;
    setEnabled(false);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Errors go to this program's own error output and normal output is discarded, so no pipe has
    // to be read while waiting.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started reports an error but never finishes, so both signals must
    // end the wait.
    connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start();
    // A failed start may already have been reported, and quitting a loop that is not yet running
    // has no effect; without this check the wait might never end. User input is held back, but
    // repainting goes on.
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    setEnabled(true);
    activateWindow();
    // Disabling the window took the keyboard focus away from the view, so it is given back.
    m_view->setFocus();
}

} // namespace trelk::report
