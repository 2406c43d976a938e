// The report chooser, the report window and the headless PDF run on the offscreen platform,
// with the build tree's installation, the real templates and model profiles, and a stand-in
// mail program on PATH that records its arguments.
#include "app/report/CReportDlg.h"
#include "app/report/CReportOptionDlg.h"
#include "app/report/CReportView.h"
#include "app/report/HeadlessReport.h"
#include "app/report/InstallReportCommand.h"
#include "app/report/RichTextHtml.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "document/ProfileDocument.h"

#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"
#include "reports/CReportGenerator.h"
#include "reports/PrintMargins.h"
#include "tests/app/support/Screenshots.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>

namespace trelk::testing {

namespace fs = std::filesystem;
using report::CReportDlg;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A file that is missing or cannot be opened reads as an empty array, with no error raised.
// MailArguments relies on that, and a startsWith check on a file that was not written fails as it
// should.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs inspect on the next modal window that opens, then closes it.
void WhenModalOpens(std::function<void(QWidget*)> inspect)
{
    // Arm this before the call that opens the modal window. That call blocks in its own event
    // loop, and the timer fires inside that loop every 10 ms until a modal window is active. The
    // test's callbacks capture locals by reference, so the window has to open while the calling
    // test function is still running.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopping comes before inspect, because inspect may run an event loop itself, for
        // instance while taking a screenshot, and a second tick would then inspect the same window
        // again. Deletion is deferred because the timer is still emitting the signal being
        // handled.
        timer->stop();
        timer->deleteLater();
        inspect(modal);
        // Rejecting the dialog ends its exec, which gives control back to the blocked test. A
        // modal window that is not a QDialog is inspected but left open.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    timer->start();
}

// The text of a PDF file, when pdftotext is installed.
QString PdfText(const QString& pdf)
{
    // The final "-" sends the text to standard output. An empty result covers a tool that did not
    // start, a run longer than 30 seconds and a non-zero exit code alike, so callers that skip on
    // empty text treat these cases the same.
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Qt Test runs the private slots in the order of declaration. initTestCase and cleanupTestCase
// frame the whole run, init and cleanup frame each test and each data row, and a slot ending in
// _data supplies the rows for the slot of the same name. The installation, configuration and
// prompt are shared by all tests, while the temporary directory and the model are made anew each
// time.
class ReportWindowTest : public QObject {
    Q_OBJECT

private:
    // An installation of the test program's own (a copy of the build's), so that reports
    // made through the chooser land in a report directory the test may change.
    QString m_install;
    // Bound to m_install for the whole run, so a value that one test stores through it can still
    // be there for a later test.
    std::unique_ptr<ScopedConfig> m_config;
    // Collects the messages that would otherwise be shown to a user; Ids() gives their numbers in
    // order. Clear shown before a step whose messages are to be checked alone, since opening a
    // window can already add one.
    RecordingPrompt m_prompt;
    // Declared after m_prompt so that it is destroyed first; it was constructed from a reference
    // to that prompt.
    std::unique_ptr<ScopedPrompt> m_scopedPrompt;
    QString m_dir;
    // PATH as it was before the first test. InstallMailProgram builds on this value and cleanup
    // puts it back.
    QByteArray m_path;
    std::unique_ptr<CRadioDataModel> m_store;

    QString ReportDir() const { return m_dir + "/Report"; }
    QString MailLog() const { return m_dir + "/mail-arguments"; }

    // The template comes from the build's data directory, not from the copy in m_install. A failed
    // QVERIFY returns from this helper alone: the test is marked as failed, but the calling
    // function carries on with its next line.
    void Load(const char* modelTemplate)
    {
        QVERIFY(m_store->LoadProfile(TRELK_DATA_DIR "/profiletemplate/" + std::string(modelTemplate), true));
    }

    // Both directories lie below m_dir, so reports made through Written stay out of the shared
    // installation. The chooser does not go through these settings; its reports land in the Report
    // directory of m_install.
    reports::ReportSettings Settings() const
    {
        reports::ReportSettings settings = reports::ReportSettings::Defaults();
        settings.reportDirectory = ReportDir().toStdString();
        settings.fallbackDirectory = (m_dir + "/cache").toStdString();
        return settings;
    }

    // Makes and writes a report of the loaded profile into the test's report directory.
    report::ReportWindowInput Written(reports::ReportKind kind)
    {
        reports::CReportGenerator generator(m_store->GetRootDataItem(), m_store->GetProfileDocument(),
                                            Settings(), &m_prompt);
        std::optional<reports::WrittenReport> written = generator.MakeReport(kind);
        report::ReportWindowInput input;
        // If no report was made, the returned input has an empty path, which is what callers test
        // before they rely on it.
        if (!written)
            return input;
        input.handout = kind == reports::ReportKind::Handout;
        input.displayModel = written->isDisplayModel;
        input.directory = Q(written->location.directory);
        input.path = Q(written->location.path);
        return input;
    }

    // A mail program stand-in: records each argument on a line of its own and exits with
    // the code given.
    void InstallMailProgram(int exitCode)
    {
        const QString bin = m_dir + "/bin";
        QDir().mkpath(bin);
        // The shell puts each argument on its own line, so an argument holding a line break would
        // be read back as two. The log path stands in single quotes and must not contain one
        // itself.
        const QString script =
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '") + MailLog() +
            "'\nexit " + QString::number(exitCode) + "\n";
        QFile file(bin + "/xdg-email");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        file.close();
        // Without the execute permission the search along PATH would pass over the file.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (bin + ":" + Q(m_path.toStdString())).toUtf8());
        // An old log would otherwise pass for the record of the next mail.
        QFile::remove(MailLog());
    }

    QStringList MailArguments() const
    {
        // One trailing line break is removed before splitting, so that "--utf8\n--body\n" gives
        // two entries and not a third, empty one. Arguments made of blanks are kept as they are,
        // since the body text is checked too. No log, or an empty one, gives an empty list.
        QString log = QString::fromUtf8(ReadAll(MailLog()));
        if (log.endsWith('\n'))
            log.chop(1);
        return log.isEmpty() ? QStringList() : log.split('\n');
    }

private slots:
    void initTestCase()
    {
        // The order matters: the installation is copied first, the configuration is then pointed
        // at the copy, and the recording prompt is in place before the startup core runs and could
        // ask anything.
        m_install = Q(MakeTempDir("trelk-report-install"));
        fs::copy(TRELK_DATA_DIR, m_install.toStdString(), fs::copy_options::recursive);
        m_config = std::make_unique<ScopedConfig>(m_install.toStdString());
        m_scopedPrompt = std::make_unique<ScopedPrompt>(m_prompt);
        QVERIFY(RunStartupCore(CurrentProductSettings()).ok);
        // Stored once for all tests. The headless handout test later looks for the first line in
        // its PDF, and the ampersand in it shows that the text survives the way through HTML.
        QVERIFY(config::SetDealerInfo("English",
                                      {"Harbour Radio & Sons\r\n12 Quay Street\r\nPortsmouth PO1 2AB",
                                       "Phone: 023 9200 0000\r\nFax: 023 9200 0001",
                                       "E-mail: sales@harbour-radio.example\r\nWeb: harbour-radio.example"}));
        m_path = qgetenv("PATH");
    }

    void init()
    {
        m_dir = Q(MakeTempDir("trelk-report-ui"));
        // Without the recursive option fs::copy takes the files lying directly in Report and
        // leaves out nested directories. Each test gets its own copy, so it may delete pictures
        // freely.
        fs::copy(TRELK_DATA_DIR "/Report", (m_dir + "/Report").toStdString());
        m_store = std::make_unique<CRadioDataModel>(&m_prompt);
        // Cleared last, so that a message raised while the model is constructed does not count
        // against the test.
        m_prompt.shown.clear();
    }

    void cleanupTestCase()
    {
        // The configuration is released before the directory it was built on is deleted.
        m_config.reset();
        fs::remove_all(m_install.toStdString());
    }

    void cleanup()
    {
        // Runs after a failed test as well, so changes to the environment need no undoing in the
        // tests themselves. The model is released before its directory is removed.
        qputenv("PATH", m_path);
        qunsetenv("XDG_CACHE_HOME");
        m_store.reset();
        fs::remove_all(m_dir.toStdString());
    }

    void richTextGetsTheWidthsAndBordersTheStyleSheetMeans_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Shared by the rows that need rules: a percentage width and a border shorthand for a
        // table class, a percentage and a pixel width for cell classes, and a border width on a
        // heading.
        const QString style =
            "<style>table.std { width: 100%; border: 1px solid #808080; } td.Name { width: 40%; }"
            " td.Icon { width: 32px; } h2 { border-width: 2px; }</style>";
        // The class name is looked up in the style sheet and its width becomes an attribute at the
        // end of the tag: table.std gives width="100%" and td.Name gives width="40%".
        QTest::newRow("table class width")
            << style + "<table class=\"std\"><tr><td class=\"Name\">a</td></tr></table>"
            << "<table class=\"std\" width=\"100%\"><tr><td class=\"Name\" width=\"40%\">";
        // An explicit width attribute wins over the class: 50% stays, and the 100% of table.std is
        // not added as a second width.
        QTest::newRow("own width kept") << style + "<table width=\"50%\" class=\"std\">"
                                        << "<table width=\"50%\" class=\"std\">";
        // A pixel width loses its unit on the way into the attribute: 32px becomes "32", placed
        // after the attributes already there.
        QTest::newRow("pixel cell width") << style + "<td class=\"Icon\" valign=\"top\">"
                                          << "<td class=\"Icon\" valign=\"top\" width=\"32\">";
        // The input is the style element alone. The shorthand is kept and its three parts are
        // written out after it as separate width, style and color properties.
        QTest::newRow("border longhands")
            << style
            << "border:1px solid #808080; border-width:1px; border-style:solid; border-color:#808080;";
        // Percentage widths are treated differently by element: tables and cells receive them, a
        // picture has its percentage removed. A plain pixel number on a picture stays, as the next
        // row checks.
        QTest::newRow("picture percentage dropped") << "<img src=\"a.jpg\" alt=\"\" width=\"100%\">"
                                                    << "<img src=\"a.jpg\" alt=\"\">";
        QTest::newRow("picture pixels kept") << "<img src=\"a.jpg\" width=\"300\">"
                                             << "<img src=\"a.jpg\" width=\"300\">";
        // Text between tags that merely looks like a rule or a class attribute has to come through
        // unchanged.
        QTest::newRow("text untouched") << "<p>table.std { width: 100% } class=\"std\"</p>"
                                        << "<p>table.std { width: 100% } class=\"std\"</p>";
    }

    void richTextGetsTheWidthsAndBordersTheStyleSheetMeans()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // The expected string is a fragment, because the output also holds the style element and
        // the rest of the markup. The whole output is printed when the fragment is not found.
        const QString out = report::RichTextHtml(html);
        QVERIFY2(out.contains(expected), qPrintable(out));
    }

    void handoutPicturesAreCheckedWhenTheWindowOpens()
    {
        Load("KUD41904.ky0");
        QFile::remove(ReportDir() + "/7.jpg");
        report::ReportWindowInput input = Written(reports::ReportKind::Handout);
        QVERIFY(!input.path.isEmpty());
        CReportDlg window(input);
        QCOMPARE(m_prompt.Ids(), std::vector<int>{315});
        // A display handout looks for 13 pictures: header, footer, the radio's front and callouts
        // 1 to 10. With 7.jpg deleted, 12 remain, and the gap is reported by a single message 315
        // from the constructor.
        QCOMPARE(window.FoundPictures().size(), 12);
        QVERIFY(window.FoundPictures().contains("Display.jpg"));
        QVERIFY(!window.FoundPictures().contains("7.jpg"));
        // 11.jpg is absent from the list though the file exists, because a display radio does not
        // ask for it.
        QVERIFY(!window.FoundPictures().contains("11.jpg"));

        // A rotary radio looks for its own front and the eleventh callout.
        m_prompt.shown.clear();
        // Changing the flag alone is enough; the report file on disk stays the one made for the
        // display radio. The rotary set is 14 pictures, with callouts 1 to 11, so 13 are found
        // without 7.jpg.
        input.displayModel = false;
        CReportDlg rotary(input);
        QCOMPARE(m_prompt.Ids(), std::vector<int>{315});
        QVERIFY(rotary.FoundPictures().contains("Rotary.jpg"));
        QVERIFY(rotary.FoundPictures().contains("11.jpg"));
        QCOMPARE(rotary.FoundPictures().size(), 13);

        // A Detailed Report needs no pictures.
        m_prompt.shown.clear();
        CReportDlg detailed(Written(reports::ReportKind::Detailed));
        QVERIFY(m_prompt.shown.empty());
    }

    void detailedReportMailsWithOneAttachment()
    {
        Load("KUR51612.ky0");
        InstallMailProgram(0);
        report::ReportWindowInput input = Written(reports::ReportKind::Detailed);
        CReportDlg window(input);
        window.show();
        QTest::mouseClick(window.Button(CReportDlg::kMail), Qt::LeftButton);
        // The log is read straight after the click with no waiting, so the mail program must have
        // finished by the time the click returns. The body is one blank for one attachment, and
        // the handout test expects 13 blanks for 13.
        QCOMPARE(MailArguments(), (QStringList{"--utf8", "--body", " ", "--attach", input.path}));
        QVERIFY(window.isEnabled());
        QVERIFY(m_prompt.shown.empty());
    }

    void handoutMailsTheReportFirstThenThePicturesFound()
    {
        Load("KUD41904.ky0");
        QFile::remove(ReportDir() + "/7.jpg");
        // A mail client that fails (or a compose window cancelled): no message, the window
        // usable again.
        InstallMailProgram(1);
        report::ReportWindowInput input = Written(reports::ReportKind::Handout);
        CReportDlg window(input);
        window.show();
        // Opening the window has already reported the missing 7.jpg, so that message is cleared
        // before the mail is sent.
        m_prompt.shown.clear();
        window.SendReportMail();
        const QStringList arguments = MailArguments();
        QCOMPARE(arguments.mid(0, 3), (QStringList{"--utf8", "--body", QString(13, ' ')}));
        // The report and the 12 pictures found make 13 attachments. After the three leading
        // arguments come pairs of "--attach" and a path, so the paths stand at index 4, 6, 8 and
        // so on, with the report first.
        QCOMPARE(arguments.count("--attach"), 13);
        QCOMPARE(arguments[4], input.path);
        QCOMPARE(arguments[6], ReportDir() + "/HandoutHeader.jpg");
        QCOMPARE(arguments.last(), ReportDir() + "/10.jpg");
        QVERIFY(!arguments.contains(ReportDir() + "/7.jpg"));
        QVERIFY(m_prompt.shown.empty());
        QVERIFY(window.isEnabled());

        // A file name with blanks and shell characters reaches the mail program as it is.
        const QString odd = ReportDir() + "/$(touch pwned); 'x'.htm";
        QVERIFY(QFile::copy(input.path, odd));
        input.path = odd;
        // As a plain report it is sent without pictures, which makes the odd file name the last
        // argument.
        input.handout = false;
        CReportDlg oddWindow(input);
        oddWindow.SendReportMail();
        QCOMPARE(MailArguments().last(), odd);
        // Had a shell expanded the name, the touch inside it would have left this file in the
        // working directory.
        QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));

        // No picture at all: 315 and nothing sent.
        for (const QString& picture : QDir(ReportDir()).entryList({"*.jpg"}))
            QFile::remove(ReportDir() + "/" + picture);
        QFile::remove(MailLog());
        m_prompt.shown.clear();
        // The window found its pictures when it opened, and they have been deleted since. Message
        // 315 with no log written shows that sending looks at the disk again and does not go by
        // the earlier result.
        window.SendReportMail();
        QCOMPARE(m_prompt.Ids(), std::vector<int>{315});
        QVERIFY(!QFile::exists(MailLog()));
    }

    void noMailProgramSaysSo()
    {
        Load("KUR51612.ky0");
        // No directory of this name is created, so the search along PATH finds no mail program at
        // all. The result is message 393, and the window must stay usable.
        qputenv("PATH", (m_dir + "/empty").toUtf8());
        CReportDlg window(Written(reports::ReportKind::Detailed));
        window.SendReportMail();
        QCOMPARE(m_prompt.Ids(), std::vector<int>{393});
        QVERIFY(window.isEnabled());
    }

    void marginsHoldWhileTheWindowIsOpenAndAreRestoredAfter()
    {
        Load("KUD41904.ky0");
        // One margin is set by the user and the top margin is left alone, so that the test covers
        // restoring both a stored value and one that has none.
        QVERIFY(m_config->Store().SetUserString(reports::kPageSetupKey, "margin_left", "1.0"));
        report::CReportOptionDlg chooser(m_store->GetRootDataItem(), m_store->GetProfileDocument());
        reports::WrittenReport written;
        written.kind = reports::ReportKind::Detailed;
        // Written already makes the file; the WrittenReport is filled in by hand from its result
        // because WriteAndShowReport takes that type.
        const report::ReportWindowInput input = Written(reports::ReportKind::Detailed);
        written.location = {input.directory.toStdString(), input.path.toStdString()};
        double leftWhileOpen = 0;
        bool sawWindow = false;
        // The margins are read from inside the modal loop, the one moment at which the report's
        // own values apply.
        WhenModalOpens([&](QWidget* modal) {
            sawWindow = qobject_cast<CReportDlg*>(modal) != nullptr;
            leftWhileOpen = reports::CurrentPageMargins().left;
        });
        // Blocks until the armed callback has rejected the window, so the checks below see the
        // state after closing.
        chooser.WriteAndShowReport(written);
        QVERIFY(sawWindow);
        QCOMPARE(leftWhileOpen, 0.23667);
        QCOMPARE(reports::CurrentPageMargins().left, 1.0);
        QCOMPARE(reports::CurrentPageMargins().top, 0.75);
        // Restoring puts back the stored text, not the effective number: the top margin reads as
        // 0.75 but is stored as an empty string. The "?" keeps a value that is absent altogether
        // from passing as an empty one.
        QCOMPARE(m_config->Store()
                     .GetString(config::HiveKind::User, reports::kPageSetupKey, "margin_top")
                     .value_or("?"),
                 std::string());
    }

    void closingElementsInTheReportCloseTheWindow_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("result");
        // Two forms are recognised: a link whose target is the button's name after "#", and an
        // anchor that carries the name itself. The -1 in the last row means that the window has
        // not been closed.
        QTest::newRow("ButtonOK link") << "<a href=\"#ButtonOK\">OK</a>" << int(QDialog::Accepted);
        QTest::newRow("ButtonCancel anchor")
            << "<a name=\"ButtonCancel\">Cancel</a>" << int(QDialog::Rejected);
        QTest::newRow("other link") << "<a href=\"#Other\">Other</a>" << -1;
    }

    void closingElementsInTheReportCloseTheWindow()
    {
        QFETCH(QString, element);
        QFETCH(int, result);
        const QString path = ReportDir() + "/buttons.htm";
        QVERIFY(text::WriteFileAtomically(
            path.toStdString(),
            ("\xEF\xBB\xBF<html><body><p>" + element + "</p></body></html>").toStdString()));
        report::ReportWindowInput input;
        input.directory = ReportDir();
        input.path = path;
        CReportDlg window(input);
        // A new QDialog has the result 0, which equals Rejected. Starting from -1 lets the test
        // tell a Cancel from a click that did nothing.
        window.setResult(-1);
        window.show();
        // The text has to be laid out in a shown window before cursor rectangles can be turned
        // into a click position.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The middle of the element's first character.
        QTextCursor cursor(window.View()->document()->firstBlock());
        cursor.setPosition(cursor.block().position() + 1);
        // The cursor stands behind the first character, so its rectangle lies on that character's
        // right edge; two pixels to the left fall inside it. The rectangle is in viewport
        // coordinates, hence the click goes to the viewport and not to the view.
        const QPoint at = window.View()->cursorRect(cursor).center() - QPoint(2, 0);
        QTest::mouseClick(window.View()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(window.result(), result);
        QCOMPARE(window.isVisible(), result == -1);
    }

    void buttonsKeepTheirCornerWhenTheWindowIsResized()
    {
        Load("KUR51612.ky0");
        CReportDlg window(Written(reports::ReportKind::Detailed));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPushButton* close = window.Button(CReportDlg::kClose);
        QPushButton* preview = window.Button(CReportDlg::kPrintPreview);
        // Measured from the bottom right corner. After every resize the Close button must keep
        // this distance, and the preview button its distance from Close, so the row moves as one.
        const QPoint offset = QPoint(window.width(), window.height()) - close->pos();
        const QPoint between = close->pos() - preview->pos();
        for (QSize size : {QSize(1200, 860), QSize(700, 400), QSize(1000, 720)}) {
            window.resize(size);
            QCOMPARE(QPoint(window.width(), window.height()) - close->pos(), offset);
            QCOMPARE(close->pos() - preview->pos(), between);
            // The view takes the full width and all the height above the button band; at 700 by
            // 400 that is 700 wide and 400 minus kButtonBand high.
            QCOMPARE(window.View()->geometry(),
                     QRect(0, 0, window.width(), window.height() - CReportDlg::kButtonBand));
            // At the narrowest size the row must not run out of the window on the left.
            QVERIFY(preview->x() >= 0);
        }
        for (CReportDlg::ButtonId id : {CReportDlg::kPrintPreview, CReportDlg::kPrint, CReportDlg::kMail,
                                        CReportDlg::kSaveAs, CReportDlg::kClose}) {
            QPushButton* button = window.Button(id);
            QCOMPARE(button->property("controlId").toInt(), int(id));
            // A button narrower than its size hint would cut off its text.
            QVERIFY(button->width() >= button->sizeHint().width());
        }
        QCOMPARE(window.windowTitle(), QStringLiteral("Reports"));
    }

    void printPreviewShowsTheReportPages()
    {
        Load("KUD41904.ky0");
        CReportDlg window(Written(reports::ReportKind::Handout));
        window.show();
        bool sawPreview = false;
        // Armed before the click, because the click does not return until the preview has been
        // closed.
        WhenModalOpens([&](QWidget* modal) {
            sawPreview = qobject_cast<QPrintPreviewDialog*>(modal) != nullptr;
            modal->resize(900, 700);
            SaveScreenshot(modal, "report-print-preview");
        });
        QTest::mouseClick(window.Button(CReportDlg::kPrintPreview), Qt::LeftButton);
        QVERIFY(sawPreview);
        QVERIFY(window.isVisible());
    }

    void germanTextsFitTheButtons()
    {
        QVERIFY(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_de.txt").loaded);
        Load("KUD41904.ky0");
        CReportDlg window(Written(reports::ReportKind::Detailed));
        report::CReportOptionDlg chooser(m_store->GetRootDataItem(), m_store->GetProfileDocument());
        // Both windows took their texts while being constructed and keep them after the language
        // is unloaded. Unloading before the first check that can end this function means a failure
        // does not leave German behind for the tests that follow.
        text::UnloadLanguageResource();
        window.show();
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Berichte"));
        QCOMPARE(window.Button(CReportDlg::kSaveAs)->text(), QStringLiteral("Speichern unter"));
        for (CReportDlg::ButtonId id : {CReportDlg::kPrintPreview, CReportDlg::kPrint, CReportDlg::kMail,
                                        CReportDlg::kSaveAs, CReportDlg::kClose})
            QVERIFY(window.Button(id)->width() >= window.Button(id)->sizeHint().width());
        QCOMPARE(chooser.List()->item(1)->text(), QStringLiteral("Ausf\u00fchrlicher Bericht"));
        SaveScreenshot(&window, "report-detailed-german");
        SaveScreenshot(&chooser, "report-chooser-german");
    }

    void saveAsWritesHtmlOrPdf()
    {
        Load("KUD41904.ky0");
        report::ReportWindowInput input = Written(reports::ReportKind::Handout);
        CReportDlg window(input);
        const QString copies = m_dir + "/copies";
        QDir().mkpath(copies);
        // The suffix chooses the format. Saving as HTML copies the report byte for byte and brings
        // its pictures along into the target directory.
        QVERIFY(window.SaveReportAs(copies + "/handout.htm"));
        QCOMPARE(ReadAll(copies + "/handout.htm"), ReadAll(input.path));
        QCOMPARE(ReadAll(copies + "/Display.jpg"), ReadAll(ReportDir() + "/Display.jpg"));

        QVERIFY(window.SaveReportAs(copies + "/handout.pdf"));
        QVERIFY(ReadAll(copies + "/handout.pdf").startsWith("%PDF"));

        // The button: the proposed name is the report's, in the home directory; a name
        // without a suffix is saved as HTML; Cancel saves nothing.
        QString proposed;
        QString answer = copies + "/by-button";
        // Takes the place of the file dialog, which would block the test. It refers to proposed
        // and answer, so changing answer changes what the next click receives, and it has to be
        // taken out again before these locals go.
        CReportDlg::SetSaveAsChooser([&](const QString& offered) {
            proposed = offered;
            return answer;
        });
        QTest::mouseClick(window.Button(CReportDlg::kSaveAs), Qt::LeftButton);
        QCOMPARE(proposed, QDir::home().filePath("Customer Handout.htm"));
        QCOMPARE(ReadAll(copies + "/by-button.htm"), ReadAll(input.path));
        // An empty name is how the chooser reports Cancel.
        answer.clear();
        QTest::mouseClick(window.Button(CReportDlg::kSaveAs), Qt::LeftButton);
        CReportDlg::SetSaveAsChooser(nullptr);

        m_prompt.shown.clear();
        QVERIFY(!window.SaveReportAs(m_dir + "/no/such/dir/x.pdf"));
        QVERIFY(!window.SaveReportAs(m_dir + "/no/such/dir/x.htm"));
        // Each failed save, PDF or HTML, raises its own message 1000 and returns false.
        QCOMPARE(m_prompt.Ids(), (std::vector<int>{1000, 1000}));
    }

    void headlessRunWritesAPdfWithTheModelAndChannels()
    {
        const QString pdf = m_dir + "/detailed.pdf";
        std::ostringstream err;
        const int code = report::RunHeadlessReport(
            {"--report", "--detailed", TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", "--pdf", pdf}, err);
        QCOMPARE(code, 0);
        QVERIFY2(ReadAll(pdf).startsWith("%PDF"), err.str().c_str());
        // Pictures of the first two pages for looking at. The result is not checked, so a missing
        // pdftoppm does not fail the test.
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "2", pdf,
                                       ScreenshotDirectory() + "/report-detailed-pdf"});
        const QString text = PdfText(pdf);
        // Skipping ends the function here, so the handout checks below also depend on pdftotext.
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        for (const char* expected : {"KUD41904", "CHAN 1", "CHAN 8", "462.762500 (2W limit)"})
            QVERIFY2(text.contains(expected), expected);

        // The handout's PDF holds its pictures: header, footer, the radio and ten callouts.
        const QString handout = m_dir + "/handout.pdf";
        QCOMPARE(report::RunHeadlessReport(
                     {"--report", "--handout", TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", "--pdf", handout}, err),
                 0);
        QVERIFY(PdfText(handout).contains("Harbour Radio & Sons"));
        QProcess images;
        images.start("pdfimages", {"-list", handout});
        QVERIFY(images.waitForFinished(30000));
        const QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // With the two heading lines taken off, each row is one image. Header, footer, radio and
        // ten callouts make 13, so at least 15 lines are needed.
        QVERIFY2(rows.size() - 2 >= 13, qPrintable(rows.join('\n'))); // two heading lines
    }

    void programWritesAPdfWithoutAnyDisplay()
    {
        const QString pdf = m_dir + "/handout.pdf";
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test itself runs on the offscreen platform and would hand that setting down. With
        // all three variables removed, the program has to manage without a display on its own.
        for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(display);
        // The child process gets a configuration directory of its own and so leaves the user's
        // settings alone.
        environment.insert("XDG_CONFIG_HOME", m_dir + "/config");
        program.setProcessEnvironment(environment);
        program.start(TRELK_PROGRAM_PATH, {"--report", "--detailed",
                                           TRELK_DATA_DIR "/profiletemplate/KUR40800.ky0", "--pdf", pdf});
        QVERIFY(program.waitForFinished(60000));
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        const QString text = PdfText(pdf);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        for (const char* expected : {"KUR40800", "CHAN 1", "Detailed Report"})
            QVERIFY2(text.contains(expected), expected);

        // The same QProcess is used again and keeps the environment set above. With the profile
        // left out, the program must answer with its usage text and exit code 2.
        program.start(TRELK_PROGRAM_PATH, {"--report", "--detailed", "--pdf", pdf});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("usage: trelk --report"));
    }

    void headlessRunRefusesWhatItCannotDo_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        const QString profile = TRELK_DATA_DIR "/profiletemplate/KUR51612.ky0";
        // Exit code 2 stands for a command line that cannot be understood, 1 for a correct one
        // whose work fails, such as a missing profile or a target that cannot be written.
        QTest::newRow("no kind") << QStringList{"--report", profile, "--pdf", "x.pdf"} << 2 << "usage:";
        QTest::newRow("no pdf") << QStringList{"--report", "--detailed", profile} << 2 << "usage:";
        QTest::newRow("stray") << QStringList{"--report", "--detailed", profile, "--pdf", "x.pdf", "--x"} << 2
                               << "unexpected argument --x";
        QTest::newRow("no profile") << QStringList{"--report", "--detailed", "/nonexistent.ky0", "--pdf",
                                                   "x.pdf"}
                                    << 1 << "no such file";
        QTest::newRow("unwritable") << QStringList{"--report", "--handout", profile, "--pdf",
                                                   "/nonexistent/x.pdf"}
                                    << 1 << "cannot be written";
    }

    void headlessRunRefusesWhatItCannotDo()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, error);
        std::ostringstream err;
        QCOMPARE(report::RunHeadlessReport(arguments, err), code);
        QVERIFY2(Q(err.str()).contains(error), err.str().c_str());
        // The rows name x.pdf relative to the working directory; a refused run must not leave it
        // there.
        QVERIFY(!QFile::exists("x.pdf"));
    }

    void chooserOffersBothReportsAndRunsTheChosenOne()
    {
        Load("KUD41904.ky0");
        report::CReportOptionDlg chooser(m_store->GetRootDataItem(), m_store->GetProfileDocument());
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Reports"));
        QListWidget* list = chooser.List();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Customer Handout"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Detailed Report"));
        QVERIFY(!list->item(0)->icon().isNull());
        QVERIFY(!list->item(1)->icon().isNull());
        QVERIFY(chooser.SelectedItem() == report::CReportOptionDlg::kCustomerHandout);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // The list needs the focus from the start, so that the arrow keys and Enter work without a
        // click.
        QVERIFY(list->hasFocus());
        SaveScreenshot(&chooser, "report-chooser");

        // A double click on the Detailed Report closes the chooser as OK.
        const QRect row = list->visualItemRect(list->item(1));
        // A real double click begins with a single one, which selects the row; both events are
        // sent in that order.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QVERIFY(chooser.SelectedItem() == report::CReportOptionDlg::kDetailedReport);

        // By keyboard: Down to the Detailed Report, Enter is OK.
        report::CReportOptionDlg keyed(m_store->GetRootDataItem(), m_store->GetProfileDocument());
        keyed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&keyed));
        // The first item is selected when the chooser opens, so one step down reaches the Detailed
        // Report.
        QTest::keyClick(keyed.List(), Qt::Key_Down);
        QTest::keyClick(keyed.List(), Qt::Key_Return);
        QCOMPARE(keyed.result(), int(QDialog::Accepted));
        QVERIFY(keyed.SelectedItem() == report::CReportOptionDlg::kDetailedReport);

        // No item chosen: nothing happens.
        list->clearSelection();
        m_prompt.shown.clear();
        // No callback is armed here, so a report window opening by mistake would block the test.
        chooser.RunChosenReport();
        QVERIFY(m_prompt.shown.empty());
    }

    void chosenReportIsWrittenAndShown_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("handout") << int(report::CReportOptionDlg::kCustomerHandout) << false;
        QTest::newRow("detailed, report directory read-only") << int(report::CReportOptionDlg::kDetailedReport) << true;
    }

    void chosenReportIsWrittenAndShown()
    {
        QFETCH(int, item);
        QFETCH(bool, readOnly);
        Load("KUR40800.ky0");
        // The chooser writes into the shared installation, so what this test changes there has to
        // be undone before it ends.
        const QString installed = m_install + "/Report";
        const QString cache = m_dir + "/cache";
        // Moves the fallback below m_dir; the program adds trelk/Report to it. cleanup removes the
        // variable again.
        qputenv("XDG_CACHE_HOME", cache.toUtf8());
        const QString name = item == report::CReportOptionDlg::kDetailedReport ? "Detailed Report.htm"
                                                                                 : "Customer Handout.htm";
        // A report left by an earlier row or test must not pass for a new one.
        QFile::remove(installed + "/" + name);
        if (readOnly) {
            // A directory in the file's place refuses the file even to root.
            QVERIFY(QDir().mkdir(installed + "/" + name));
            QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        report::CReportOptionDlg chooser(m_store->GetRootDataItem(), m_store->GetProfileDocument());
        // The item constants serve as row numbers of the list as well.
        chooser.List()->setCurrentRow(item);
        report::ReportWindowInput shown;
        QString text;
        // The input and the text are copied out while the window exists; after RunChosenReport
        // returns it can no longer be asked.
        WhenModalOpens([&](QWidget* modal) {
            if (auto* window = qobject_cast<CReportDlg*>(modal)) {
                shown = window->Input();
                text = window->View()->document()->toPlainText();
            }
        });
        chooser.RunChosenReport();
        // Undone before the first check, because a failing check leaves the function and would
        // leave the shared directory locked. The write permission must come back first: without it
        // the directory in the file's place could not be removed.
        if (readOnly) {
            QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QDir().rmdir(installed + "/" + name);
        }
        QVERIFY(m_prompt.shown.empty());
        // When the installed directory refuses the file, the report goes to the cache directory
        // and its pictures with it, which the comparison at the end confirms.
        const QString expected = readOnly ? cache + "/trelk/Report" : installed;
        QCOMPARE(shown.directory, expected);
        QCOMPARE(shown.path, expected + "/" + name);
        QCOMPARE(shown.handout, item == report::CReportOptionDlg::kCustomerHandout);
        QVERIFY(!shown.displayModel);
        QVERIFY(ReadAll(shown.path).startsWith("\xEF\xBB\xBF<html>"));
        QVERIFY(text.contains(item == report::CReportOptionDlg::kDetailedReport ? "KUR40800" : "Customer Handout"));
        for (const char* picture : {"Rotary.jpg", "11.jpg", "HandoutHeader.jpg"})
            QCOMPARE(ReadAll(expected + "/" + picture), ReadAll(installed + "/" + picture));
    }

    void reportCommandOfTheMainWindowOpensTheChooser()
    {
        // Registers the handler with MainFrame as a whole, not with one frame, so it is set before
        // the frame is made and taken out at the end to leave later tests unaffected.
        report::InstallReportCommand();
        app::MainFrame frame(false);
        frame.show();
        QVERIFY(frame.OpenDocumentFile(TRELK_DATA_DIR "/profiletemplate/KUD51912.ky0"));
        bool sawChooser = false;
        WhenModalOpens([&](QWidget* modal) {
            auto* chooser = qobject_cast<report::CReportOptionDlg*>(modal);
            sawChooser = chooser && chooser->List()->count() == 2;
        });
        frame.Trigger(app::kCmdReport);
        QVERIFY(sawChooser);
        // No document counts as changed when the frame is destroyed at the end of the function.
        for (app::ChildFrame* child : frame.Children())
            child->Document().SetModified(false);
        app::MainFrame::SetReportHandler(nullptr);
    }

    // Both reports of a display and a rotary radio, as their windows show them.
    void screenshotsOfBothReports_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("handout");
        QTest::newRow("display handout") << "KUD41904.ky0" << true;
        QTest::newRow("display detailed") << "KUD41904.ky0" << false;
        QTest::newRow("rotary handout") << "KUR40800.ky0" << true;
        QTest::newRow("rotary detailed") << "KUR40800.ky0" << false;
    }

    void screenshotsOfBothReports()
    {
        QFETCH(QString, model);
        QFETCH(bool, handout);
        Load(model.toUtf8().constData());
        report::ReportWindowInput input =
            Written(handout ? reports::ReportKind::Handout : reports::ReportKind::Detailed);
        QVERIFY(!input.path.isEmpty());
        CReportDlg window(input);
        // No message on opening means that every picture the report looks for was found.
        QVERIFY(m_prompt.shown.empty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.View()->verticalScrollBar()->value(), 0); // the report opens at its top
        const QString kind = handout ? "handout" : "detailed";
        // Taken from what the generator found out about the model and not from the row's name, so
        // a wrongly classified radio shows in the file name.
        const QString radio = input.displayModel ? "display" : "rotary";
        SaveScreenshot(&window, "report-" + kind + "-" + radio);
        // Scrolled down a page: the channel tables, the callouts.
        window.View()->verticalScrollBar()->setValue(window.View()->verticalScrollBar()->maximum() / 2);
        SaveScreenshot(&window, "report-" + kind + "-" + radio + "-middle");
        QVERIFY(window.View()->document()->toPlainText().contains(handout ? "Customer Handout"
                                                                          : "Detailed Report"));
    }
};

} // namespace trelk::testing

// Supplies main with a QApplication, which the windows need. The .moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(trelk::testing::ReportWindowTest)
#include "ReportWindowTest.moc"
