// The small windows: dealer information, new profile, About, the help contents viewer and its
// failures, the help pane, the splash, drops and the recent-file list.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DealerInfoDialog.h"
#include "app/HelpView.h"
#include "app/HelpViewer.h"
#include "app/MainFrame.h"
#include "app/NewProfileDialog.h"
#include "app/SplashWindow.h"
#include "app/ToolbarArt.h"
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "pages/PageSite.h"
#include "platform/config/ConfigStore.h"
#include "platform/config/DealerInfoAccess.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"
#include "tests/support/ScopedConfig.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

using namespace trelk;
using namespace trelk::app;

class DialogsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Runs `open` and acts on the modal window it brings up.
    template <typename Window, typename Act> static void WhenModal(Act act)
    {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                act(window);
            }
        });
        timer->start();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::StartCore());
        QVERIFY(m_dir.isValid());
        QApplication::setWindowIcon(ApplicationIcon());
    }

    void dealerInformationReadsEditsAndWritesTheUserTexts()
    {
        testing::ScriptedAnswers answers;
        config::DealerInfo seeded = config::LoadDealerInfoForDialog("English").info;
        QVERIFY(!seeded.left.empty()); // seeded from the machine hive at the first start
        const std::string longText(300, 'z');
        WhenModal<DealerInfoDialog>([&](DealerInfoDialog* dialog) {
            QCOMPARE(
                dialog->Field(0)->toPlainText(),
                QString::fromStdString(seeded.left).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            testing::SaveScreenshot(dialog, QStringLiteral("dealer-info-dialog"));
            // More than the field takes is cut at 250; a line break counts as two.
            dialog->Field(2)->setPlainText(QString::fromStdString(longText));
            QCOMPARE(dialog->Field(2)->toPlainText().size(), config::kDealerFieldLimit);
            dialog->Field(1)->setPlainText(QStringLiteral("Open 9-17\nClosed Sundays"));
            dialog->accept();
        });
        QCOMPARE(DealerInfoDialog::ShowDealerInfo(nullptr), int(QDialog::Accepted));
        const config::DealerInfoLoad stored = config::LoadDealerInfoForDialog("English");
        QCOMPARE(stored.messageId, 0);
        QCOMPARE(stored.info.middle, std::string("Open 9-17\r\nClosed Sundays"));
        QCOMPARE(stored.info.right, std::string(250, 'z'));
        QVERIFY(answers.shown.empty());

        // A stored text too long for the dialog refuses it.
        config::DealerInfo tooLong = stored.info;
        tooLong.left = std::string(260, 'y');
        QCOMPARE(config::StoreDealerInfoFromDialog("English", tooLong), 0);
        QCOMPARE(DealerInfoDialog::ShowDealerInfo(nullptr), -1);
        QCOMPARE(answers.Ids(), std::vector<int>{kMsgDealerInfoTooLong});
        QCOMPARE(config::StoreDealerInfoFromDialog("English", seeded), 0);
    }

    void newProfileListsTheTemplatesSortedAndGivesThePath()
    {
        NewProfileDialog dialog;
        QVERIFY(dialog.HasTemplates());
        QStringList names;
        for (int i = 0; i < dialog.List()->count(); ++i)
            names << dialog.List()->item(i)->text();
        QStringList sorted = names;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("KUD41904")));
        QVERIFY(!names.contains(QStringLiteral("DataProfile")));
        QCOMPARE(dialog.List()->currentRow(), 0);
        dialog.show();
        testing::SaveScreenshot(&dialog, QStringLiteral("new-profile-dialog"));
        dialog.accept();
        QCOMPARE(dialog.TemplatePath(), testing::TemplatePath(names.first()));

        // An installation without templates: message 296 and no dialog.
        testing::ScopedConfig empty(m_dir.path().toStdString());
        testing::ScriptedAnswers answers;
        QVERIFY(NewProfileDialog::ChooseTemplate(nullptr).isEmpty());
        QCOMPARE(answers.Ids(), std::vector<int>{kMsgNoTemplates});
    }

    void aboutNamesTheProductAndItsVersion()
    {
        MainFrame frame(false);
        WhenModal<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("About Kyt Dozara Trelk"));
            QVERIFY(box->text().contains(QStringLiteral("Version ")));
            testing::SaveScreenshot(box, QStringLiteral("about-box"));
            box->accept();
        });
        frame.Trigger(kCmdAbout);
    }

    void helpContentsFailuresAndTheViewer_data()
    {
        QTest::addColumn<QString>("helpFile"); // HelpFileName of English; "-" for none
        QTest::addColumn<int>("messageId");
        QTest::newRow("no entry") << QStringLiteral("-") << kMsgHelpNotConfigured;
        QTest::newRow("missing file") << QStringLiteral("help/none.qch") << kMsgHelpFileMissing;
        QTest::newRow("not a help file") << QStringLiteral("lib/Region.stv") << kMsgHelpFileInvalid;
    }

    void helpContentsFailuresAndTheViewer()
    {
        QFETCH(QString, helpFile);
        QFETCH(int, messageId);
        testing::ScopedConfig config(TRELK_DATA_DIR);
        if (helpFile != QLatin1String("-")) {
            config.Machine().SetString(std::string(config::kLanguagesKey) + "\\English",
                                       config::kHelpFileNameValue, helpFile.toStdString());
            config.SaveMachine();
        }
        testing::ScriptedAnswers answers;
        QVERIFY(!HelpViewer::ShowContents(nullptr));
        QCOMPARE(answers.Ids(), std::vector<int>{messageId});
    }

    void helpContentsShowTheDefaultTopicAndThePaneShowsTopics()
    {
        testing::ScriptedAnswers answers;
        HelpViewer* viewer = HelpViewer::ShowContents(nullptr);
        QVERIFY(viewer);
        QVERIFY(answers.shown.empty());
        QTRY_VERIFY_WITH_TIMEOUT(!viewer->Browser()->toPlainText().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            viewer->Browser()->source().toString().contains(QStringLiteral("radio_information")), 5000);
        testing::SaveScreenshot(viewer, QStringLiteral("help-viewer"));
        viewer->close();

        // The help pane: a page's topic URL, a topic the file lacks, and blank.
        HelpView pane;
        pane.resize(500, 150);
        pane.show();
        const std::string url =
            pages::HelpTopicUrl(config::GetHelpFilePath("English"), "/html/buttons.htm#keypad");
        pane.Navigate(url);
        QCOMPARE(pane.CurrentUrl(), url);
        QVERIFY(!pane.toPlainText().isEmpty());
        testing::SaveScreenshot(&pane, QStringLiteral("help-pane"));
        pane.Navigate(pages::HelpTopicUrl(config::GetHelpFilePath("English"), "/html/nothing.htm"));
        QCOMPARE(pane.CurrentUrl(), std::string(pages::kBlankHelpUrl));
        QVERIFY(pane.toPlainText().isEmpty());
        QCOMPARE(pane.contextMenuPolicy(), Qt::NoContextMenu);
    }

    void splashSwallowsKeysAndClicks()
    {
        MainFrame frame(false);
        frame.show();
        int triggered = 0;
        connect(frame.Action(kCmdNew), &QAction::triggered, this, [&] { ++triggered; });
        QTimer::singleShot(50, [&] {
            QVERIFY(SplashWindow::IsShown());
            QWidget* splash = QApplication::topLevelAt(QPoint(0, 0));
            Q_UNUSED(splash);
            QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
            QTest::mouseClick(frame.menuBar(), Qt::LeftButton);
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("splash"))
                    testing::SaveScreenshot(widget, QStringLiteral("splash"));
        });
        QElapsedTimer clock;
        clock.start();
        SplashWindow::ShowAndWait(
            QPixmap(QString::fromStdString(config::InstallFilePath("artwork/splash.png"))), 400);
        QVERIFY(clock.elapsed() >= 400);
        QVERIFY(!SplashWindow::IsShown());
        QCOMPARE(triggered, 0);
        // Afterwards the keys work again.
        QApplication::processEvents();
    }

    void droppedProfilesOpenAndRecentFilesForgetWhatIsGone()
    {
        testing::ScriptedAnswers answers;
        MainFrame frame(false);
        frame.resize(800, 600);
        frame.show();
        const QString copy = m_dir.filePath(QStringLiteral("dropped.ky0"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(testing::TemplatePath(QStringLiteral("KUR40800")), copy));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(copy)});
        // A drag that enters the window, then the drop.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &drop);
        QTRY_COMPARE(frame.CountOpenDocuments(), 1);
        QCOMPARE(frame.RecentFiles().Files().front(), copy.toStdString());

        // The file goes away; choosing it in the recent list says so and drops it.
        frame.ActiveChild()->CloseUnchecked();
        QTRY_COMPARE(frame.CountOpenDocuments(), 0);
        QVERIFY(QFile::remove(copy));
        QMenu* file = frame.findChild<QMenu*>(QStringLiteral("fileMenu"));
        QAction* recent = nullptr;
        for (QAction* action : file->actions())
            if (action->objectName() == QStringLiteral("command%1").arg(kCmdRecentFirst))
                recent = action;
        QVERIFY(recent);
        recent->trigger();
        QCOMPARE(answers.Ids(), std::vector<int>{kMsgRecentFileGone});
        QVERIFY(frame.RecentFiles().Files().empty() ||
                frame.RecentFiles().Files().front() != copy.toStdString());
    }

    void exitAsksForEveryModifiedProfile()
    {
        MainFrame frame(false);
        frame.show();
        ChildFrame* first = frame.OpenDocumentFile(testing::TemplatePath(QStringLiteral("KUD21600")));
        ChildFrame* second = frame.OpenDocumentFile(testing::TemplatePath(QStringLiteral("KUR51612")));
        QVERIFY(first && second);
        first->SetModified();
        second->SetModified();
        testing::ScriptedAnswers answers;
        // No for the first, Cancel for the second: the program stays, with the second open.
        answers.answers = {PromptAnswer::No, PromptAnswer::Cancel};
        QVERIFY(!frame.close());
        QCOMPARE(answers.Ids(), (std::vector<int>{kMsgSaveChanges, kMsgSaveChanges}));
        QTRY_COMPARE(frame.CountOpenDocuments(), 1);
        answers.answers = {PromptAnswer::No};
        QVERIFY(frame.close());
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
