// The main window and the profile window on the offscreen platform with the build's data set:
// menus and their enabling, the clipboard rules, the language menu, the documents (new, open,
// save, save as, close with the question) and the help pane.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/EditFieldCommands.h"
#include "app/HelpView.h"
#include "app/LockKeyPanes.h"
#include "app/MainFrame.h"
#include "app/NewProfileDialog.h"
#include "app/PageSeam.h"
#include "app/PlaceholderPages.h"
#include "app/ToolbarArt.h"
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "pages/CZantTrelkTreeView.h"
#include "pages/PageCatalog.h"
#include "platform/config/ConfigStore.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/StringTable.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace trelk;
using namespace trelk::app;

namespace {

// A page that refuses its values while g_refuse is set, to show what the windows do when the
// shown page says no.
bool g_refuse = false;
int g_validations = 0;

class RefusingPage final : public pages::CPlaceholderView {
public:
    explicit RefusingPage(pages::PageKind kind) : CPlaceholderView(kind) {}
    bool ValidatePage() override
    {
        ++g_validations;
        return !g_refuse;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainFrame> m_frame;
    QTemporaryDir m_dir;

    ChildFrame* OpenTemplate(const QString& model = QStringLiteral("KUD41904"))
    {
        return m_frame->OpenDocumentFile(testing::TemplatePath(model));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::StartCore());
        QVERIFY(m_dir.isValid());
        QApplication::setWindowIcon(ApplicationIcon());
    }

    void init()
    {
        g_refuse = false;
        g_validations = 0;
        MainFrame::SetFileChooser(nullptr);
        m_frame = std::make_unique<MainFrame>(false);
        m_frame->resize(1024, 700);
        m_frame->show();
    }

    void cleanup()
    {
        // Whatever a case left modified goes without a question.
        for (ChildFrame* child : m_frame->Children())
            child->Document().SetModified(false);
        m_frame.reset();
    }

    // The CAP and NUM panes follow the modifier mask of the key events where the platform
    // gives one (X11, Wayland); elsewhere they stay off.
    void lockKeyPanesFollowTheKeyEventsModifierMask()
    {
        QLabel caps(QStringLiteral("CAP")), num(QStringLiteral("NUM"));
        caps.setEnabled(false);
        num.setEnabled(false);
        QWidget target;
        LockKeyPanes panes(&caps, &num, true);
        target.installEventFilter(&panes);
        const auto send = [&](QEvent::Type type, int key, quint32 mask) {
            QKeyEvent event(type, key, Qt::NoModifier, 0, 0, mask);
            QCoreApplication::sendEvent(&target, &event);
        };
        const struct {
            QEvent::Type type;
            int key;
            quint32 mask;
            bool caps;
            bool num;
        } steps[] = {
            // Caps Lock turned on: its press carries the state before it, its release the new one.
            {QEvent::KeyPress, Qt::Key_CapsLock, 0x00, false, false},
            {QEvent::KeyRelease, Qt::Key_CapsLock, LockKeyPanes::kCapsLockMask, true, false},
            // Any key shows both states (Shift, 0x01, is not a lock).
            {QEvent::KeyPress, Qt::Key_A, 0x01 | LockKeyPanes::kCapsLockMask | LockKeyPanes::kNumLockMask,
             true, true},
            {QEvent::KeyRelease, Qt::Key_CapsLock, LockKeyPanes::kNumLockMask, false, true},
        };
        for (const auto& step : steps) {
            send(step.type, step.key, step.mask);
            QCOMPARE(caps.isEnabled(), step.caps);
            QCOMPARE(num.isEnabled(), step.num);
        }
        // A platform whose events carry no such mask leaves the panes as they are.
        LockKeyPanes unknown(&caps, &num, false);
        target.removeEventFilter(&panes);
        target.installEventFilter(&unknown);
        send(QEvent::KeyPress, Qt::Key_A, 0);
        QVERIFY(num.isEnabled());
    }

    void startsWithoutDocumentAndWithoutTheDocumentMenus()
    {
        testing::ScriptedAnswers answers;
        QCOMPARE(m_frame->CountOpenDocuments(), 0);
        QVERIFY(!m_frame->ReportMenuItem()->isVisible());
        QVERIFY(!m_frame->Action(kCmdHelpPane)->isVisible());
        QCOMPARE(m_frame->CablePane()->text(), QStringLiteral("USB Cable Not Connected"));
        // The help menu ends with "About" and the product name.
        QCOMPARE(m_frame->Action(kCmdAbout)->text(), QStringLiteral("&About Kyt Dozara Trelk..."));
        // Factory Reset is a command without a menu item.
        QMenu* device = m_frame->findChild<QMenu*>(QStringLiteral("deviceMenu"));
        QVERIFY(device);
        QVERIFY(!device->actions().contains(m_frame->Action(kCmdFactoryReset)));
        QCOMPARE(device->actions().size(), 3);
        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("main-window-empty")).isEmpty());
        QVERIFY(answers.shown.empty());
    }

    void radioCommandsFollowTheCableAndTheProfileWindow()
    {
        // Without a cable nothing radio-related is enabled.
        m_frame->OnCableState(false, 0);
        QVERIFY(!m_frame->Action(kCmdRead)->isEnabled());
        QVERIFY(!m_frame->Action(kCmdReset)->isEnabled());
        // One usable cable: Read and Reset, but Write only with a profile window.
        m_frame->OnCableState(true, 1);
        QCOMPARE(m_frame->CablePane()->text(), QStringLiteral("USB Cable Connected"));
        QVERIFY(m_frame->Action(kCmdRead)->isEnabled());
        QVERIFY(m_frame->Action(kCmdReset)->isEnabled());
        QVERIFY(m_frame->Action(kCmdFactoryReset)->isEnabled());
        QVERIFY(!m_frame->Action(kCmdWrite)->isEnabled());
        QVERIFY(OpenTemplate());
        m_frame->UpdateCommandUi();
        QVERIFY(m_frame->Action(kCmdWrite)->isEnabled());
        // Two cables: one warning, and nothing is usable.
        testing::ScriptedAnswers answers;
        m_frame->OnCableState(false, 2);
        QCOMPARE(answers.Ids(), std::vector<int>{397});
        QVERIFY(answers.shown[0].text.find("There are 2 USB connections") == 0);
        QVERIFY(!m_frame->Action(kCmdRead)->isEnabled());
        QVERIFY(!m_frame->Action(kCmdWrite)->isEnabled());
    }

    void clipboardCommandsFollowTheFocusedField_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("controlId");
        QTest::addColumn<bool>("select");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("remove");
        QTest::newRow("writable with selection") << false << 0 << true << true << true << true << true;
        QTest::newRow("writable without selection") << false << 0 << false << false << false << true << false;
        QTest::newRow("read-only with selection") << true << 0 << true << false << true << false << false;
        QTest::newRow("codeplug password 1059") << false << 1059 << true << false << false << false << true;
        QTest::newRow("codeplug password 1002") << false << 1002 << true << false << false << false << true;
    }

    void clipboardCommandsFollowTheFocusedField()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, controlId);
        QFETCH(bool, select);
        QFETCH(bool, cut);
        QFETCH(bool, copy);
        QFETCH(bool, paste);
        QFETCH(bool, remove);
        QApplication::clipboard()->setText(QStringLiteral("1234"));
        auto* field = new QLineEdit(QStringLiteral("hello"), m_frame.get());
        field->setReadOnly(readOnly);
        if (controlId)
            field->setProperty(kControlIdProperty, controlId);
        field->move(300, 300);
        field->show();
        m_frame->activateWindow();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        if (select)
            field->selectAll();
        m_frame->UpdateCommandUi();
        QCOMPARE(m_frame->Action(kCmdCut)->isEnabled(), cut);
        QCOMPARE(m_frame->Action(kCmdCopy)->isEnabled(), copy);
        QCOMPARE(m_frame->Action(kCmdPaste)->isEnabled(), paste);
        QCOMPARE(m_frame->Action(kCmdDelete)->isEnabled(), remove);
        if (cut) {
            m_frame->Trigger(kCmdCut);
            QCOMPARE(field->text(), QString());
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
        }
        delete field;
    }

    void codeplugPasswordFieldsOfTheGeneralSettingsPageKeepOutOfTheClipboard()
    {
        ChildFrame* child = OpenTemplate(QStringLiteral("KUD41904"));
        QVERIFY(child);
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::GeneralSettings)));
        QApplication::processEvents();
        QWidget* page = child->GetCurrentPage() ? child->GetCurrentPage()->Widget() : nullptr;
        QVERIFY(page);
        QLineEdit* password = nullptr;
        for (QLineEdit* field : page->findChildren<QLineEdit*>())
            if (field->property(kControlIdProperty).toInt() == 1059 || field->property(kControlIdProperty).toInt() == 1002)
                password = field;
        if (!password)
            QSKIP("the General Settings page shows no codeplug password field yet");
        QApplication::clipboard()->setText(QStringLiteral("1234"));
        m_frame->activateWindow();
        password->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), password);
        password->setText(QStringLiteral("4321"));
        password->selectAll();
        m_frame->UpdateCommandUi();
        QVERIFY(!m_frame->Action(kCmdCopy)->isEnabled());
        QVERIFY(!m_frame->Action(kCmdCut)->isEnabled());
        QVERIFY(!m_frame->Action(kCmdPaste)->isEnabled());
        testing::SaveScreenshot(m_frame.get(), QStringLiteral("main-window-general-settings"));
    }

    void languageMenuHoldsTheSupportedLanguagesAndAsksForARestartOnce()
    {
        QMenu* menu = m_frame->LanguageMenu();
        QVERIFY(menu);
        QStringList names;
        for (QAction* action : menu->actions())
            names << action->text();
        // The region settings support English, French and German, by their own names.
        QCOMPARE(names, (QStringList{QStringLiteral("English"), QStringLiteral("Français"), QStringLiteral("Deutsch")}));
        const std::string before = config::GetCurrentLanguage();
        QCOMPARE(before, std::string("English"));
        QVERIFY(m_frame->Action(32789)->isChecked());
        testing::ScriptedAnswers answers;
        m_frame->Trigger(32789); // English again: nothing to restart for
        QVERIFY(answers.shown.empty());
        m_frame->Trigger(32799); // French
        QCOMPARE(answers.Ids(), std::vector<int>{330});
        QVERIFY(m_frame->Action(32799)->isChecked());
        QVERIFY(!m_frame->Action(32789)->isChecked());
        QCOMPARE(config::GetCurrentLanguage(), std::string("French"));
        // The running program keeps the language it started with.
        QCOMPARE(CurrentProductSettings().CurrentLanguage(), std::string("English"));
        config::SetCurrentLanguage(before);
    }

    void profileWindowHasTheTreeThePageAndTheHelpPane()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = OpenTemplate();
        QVERIFY(child);
        QVERIFY(answers.shown.empty());
        QCOMPARE(m_frame->CountOpenDocuments(), 1);
        QVERIFY(m_frame->ReportMenuItem()->isVisible());
        QVERIFY(m_frame->Action(kCmdHelpPane)->isVisible());
        QApplication::processEvents();
        auto* mainSplitter = child->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        QVERIFY(mainSplitter);
        QCOMPARE(mainSplitter->sizes().value(0), ChildFrame::kTreeWidth);
        QVERIFY(child->IsHelpPaneShown());
        auto* helpSplitter = child->findChild<QSplitter*>(QStringLiteral("helpSplitter"));
        QVERIFY(helpSplitter);
        QCOMPARE(helpSplitter->sizes().value(1), ChildFrame::kInitialHelpHeight);
        QCOMPARE(child->CurrentPageKind(), int(pages::PageKind::RadioInfo));
        QVERIFY(m_frame->windowTitle().contains(QStringLiteral("KUD41904.ky0")));
        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("main-window-profile")).isEmpty());

        // A field of the page that takes the focus shows its help topic below the page.
        QWidget* page = child->GetCurrentPage() ? child->GetCurrentPage()->Widget() : nullptr;
        QVERIFY(page);
        const QList<QLineEdit*> fields = page->findChildren<QLineEdit*>();
        if (fields.isEmpty())
            QSKIP("the page views are placeholders (no page binder built)");
        m_frame->activateWindow();
        fields.first()->setFocus();
        QTRY_VERIFY(child->HelpPaneView()->CurrentUrl() != std::string(pages::kBlankHelpUrl));
        QTRY_VERIFY(!child->HelpPaneView()->toPlainText().isEmpty());
        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("main-window-profile-help")).isEmpty());
        // Toggling the pane keeps the tree at its width.
        auto* splitter = child->findChild<QSplitter*>(QStringLiteral("mainSplitter"));
        m_frame->Trigger(kCmdHelpPane);
        QApplication::processEvents();
        QCOMPARE(splitter->sizes().value(0), ChildFrame::kTreeWidth);
        m_frame->Trigger(kCmdHelpPane);
    }

    void windowMenuSwitchesBetweenTabsAndWindows()
    {
        QVERIFY(OpenTemplate(QStringLiteral("KUD41904")));
        QVERIFY(OpenTemplate(QStringLiteral("KUR51612")));
        m_frame->Trigger(kCmdTabbedWindows);
        QCOMPARE(m_frame->MdiArea()->viewMode(), QMdiArea::TabbedView);
        // The choice is kept for the next start.
        QCOMPARE(config::CurrentConfig().GetNumber(config::HiveKind::User, config::kProductKey, "TabbedWindows").value_or(0),
                 1u);
        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("main-window-tabs")).isEmpty());
        m_frame->Trigger(kCmdTabbedWindows);
        QCOMPARE(m_frame->MdiArea()->viewMode(), QMdiArea::SubWindowView);
        m_frame->Trigger(kCmdTile);
        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("main-window-tiled")).isEmpty());
    }

    void helpPaneToggleKeepsThePageAndTheDraggedHeight()
    {
        ChildFrame* child = OpenTemplate();
        QVERIFY(child);
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::Channel, 3)));
        QVERIFY(!child->SwitchPage(10)); // no page kind 10
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::Channel, 3)));
        QTest::qWait(50);
        auto* helpSplitter = child->findChild<QSplitter*>(QStringLiteral("helpSplitter"));
        // The user drags the help pane to 220 pixels.
        const int total = helpSplitter->sizes()[0] + helpSplitter->sizes()[1];
        helpSplitter->setSizes({total - 220, 220});
        emit helpSplitter->splitterMoved(total - 220, 1);
        QApplication::processEvents();
        QCOMPARE(child->HelpPaneHeight(), 220);
        m_frame->Trigger(kCmdHelpPane);
        QVERIFY(!child->IsHelpPaneShown());
        QVERIFY(!m_frame->HelpPaneFlag());
        QCOMPARE(child->CurrentPageKind(), 6);
        QCOMPARE(child->ChannelIndex(), 3);
        m_frame->Trigger(kCmdHelpPane);
        QVERIFY(child->IsHelpPaneShown());
        QApplication::processEvents();
        helpSplitter = child->findChild<QSplitter*>(QStringLiteral("helpSplitter"));
        QCOMPARE(helpSplitter->sizes().value(1), 220);
        QCOMPARE(child->CurrentPageKind(), 6);
        // A window shrunk below the help pane's height leaves the page row empty.
        QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
        window->showNormal();
        window->resize(600, 200);
        QApplication::processEvents();
        QCOMPARE(helpSplitter->sizes().value(0), 0);
        QVERIFY(helpSplitter->sizes().value(1) > 0);
    }

    void saveWritesTheProfileFileFormAndSaveAsProposesTheTitle()
    {
        testing::ScriptedAnswers answers;
        // New: the user picks KUR20400 in the new-profile dialog.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<NewProfileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto items = dialog->List()->findItems(QStringLiteral("KUR20400"), Qt::MatchExactly);
            if (!items.isEmpty())
                dialog->List()->setCurrentItem(items.first());
            dialog->accept();
        });
        QVERIFY(m_frame->NewDocument());
        ChildFrame* child = m_frame->ActiveChild();
        QVERIFY(child);
        // Untitled until saved; Save asks for a name and proposes the title.
        const QString title = child->Title();
        QVERIFY(title.startsWith(QStringLiteral("Profile")));
        QCOMPARE(child->Document().ModelCode(), std::string("KUR20400"));
        QString proposed;
        const QString target = m_dir.filePath(QStringLiteral("saved.ky0"));
        MainFrame::SetFileChooser([&](bool save, const QString& name) {
            proposed = name;
            return save ? target : QString();
        });
        QVERIFY(m_frame->SaveDocument(*child, false));
        QCOMPARE(proposed, title + QStringLiteral(".ky0"));
        QCOMPARE(child->Title(), QStringLiteral("saved.ky0"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QCOMPARE(m_frame->RecentFiles().Files().front(), QFileInfo(target).absoluteFilePath().toStdString());
        // Saving again goes to the same file without a dialog.
        proposed.clear();
        QVERIFY(m_frame->SaveDocument(*child, false));
        QVERIFY(proposed.isEmpty());
        // Opening the saved file again brings its window to the front.
        QCOMPARE(m_frame->OpenDocumentFile(target), child);
        QVERIFY(answers.shown.empty());
    }

    void aFailedSaveSaysWhyAndKeepsTheEdits()
    {
        ChildFrame* child = OpenTemplate(QStringLiteral("KUR20400"));
        QVERIFY(child);
        child->SetModified();
        testing::ScriptedAnswers answers;
        // A place no file can be written (as a full disk or a missing directory would be).
        MainFrame::SetFileChooser([](bool, const QString&) { return QStringLiteral("/proc/no-such-dir/saved.ky0"); });
        QVERIFY(!m_frame->SaveDocument(*child, true));
        QCOMPARE(answers.shown.size(), std::size_t(1));
        QVERIFY2(answers.shown[0].text.find("/proc/no-such-dir/saved.ky0") != std::string::npos,
                 answers.shown[0].text.c_str());
        QVERIFY(child->Document().IsModified());
        QCOMPARE(child->Title(), QStringLiteral("KUR20400.ky0"));
        QCOMPARE(m_frame->CountOpenDocuments(), 1);
    }

    void closingAModifiedProfileAsks()
    {
        ChildFrame* child = OpenTemplate(QStringLiteral("KUR40800"));
        QVERIFY(child);
        child->Model().SetPageFactory([](pages::PageKind kind) { return std::make_unique<RefusingPage>(kind); });
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::GeneralSettings)));
        QPointer<ChildFrame> alive(child);
        child->SetModified();
        testing::ScriptedAnswers answers;
        // Cancel keeps the window.
        answers.answers = {PromptAnswer::Cancel};
        m_frame->Trigger(kCmdClose);
        QApplication::processEvents();
        QVERIFY(alive);
        QCOMPARE(answers.Ids(), std::vector<int>{61699});
        QVERIFY(answers.shown[0].text == "Save changes to KUR40800.ky0?");
        // Yes while the page refuses its values keeps the window too, and nothing is written.
        g_refuse = true;
        answers.answers = {PromptAnswer::Yes};
        m_frame->Trigger(kCmdClose);
        QApplication::processEvents();
        QVERIFY(alive);
        QVERIFY(g_validations > 0);
        // No closes without saving.
        g_refuse = false;
        answers.answers = {PromptAnswer::No};
        m_frame->Trigger(kCmdClose);
        QTRY_VERIFY(!alive);
        QCOMPARE(m_frame->CountOpenDocuments(), 0);
        QTRY_VERIFY(!m_frame->ReportMenuItem()->isVisible());
    }

    void addUndoAndRedoAChannelFromTheEditMenu()
    {
        testing::ScriptedAnswers answers;
        // 8 of its 19 channel slots are in use.
        ChildFrame* child = OpenTemplate(QStringLiteral("KUD41904"));
        QVERIFY(child);
        pages::CZantTrelkTreeView& tree = child->Model().Tree();
        auto channels = [&] { return tree.Get(tree.ChannelsFolder()).children.size(); };
        const std::size_t before = channels();
        QVERIFY(tree.SelectItem(tree.ChannelsFolder()));
        m_frame->UpdateCommandUi();
        QVERIFY(!m_frame->Action(kCmdUndo)->isEnabled());
        QVERIFY(m_frame->Action(kCmdAdd)->isEnabled());
        m_frame->Trigger(kCmdAdd);
        QCOMPARE(channels(), before + 1);
        QVERIFY(child->Document().IsModified());
        m_frame->Trigger(kCmdUndo);
        QCOMPARE(channels(), before);
        m_frame->UpdateCommandUi();
        QVERIFY(m_frame->Action(kCmdRedo)->isEnabled());
        m_frame->Trigger(kCmdRedo);
        QCOMPARE(channels(), before + 1);
    }

    void menusAndToolbarSpeakTheLanguageOfTheResourceFile()
    {
        const text::ResourceLoad load = text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_de.txt");
        QVERIFY2(load.loaded, load.error.c_str());
        {
            MainFrame frame(false);
            frame.resize(1024, 700);
            frame.show();
            QVERIFY(frame.OpenDocumentFile(testing::TemplatePath(QStringLiteral("KUR51612"))));
            QStringList menus;
            for (QAction* action : frame.menuBar()->actions())
                if (action->isVisible())
                    menus << action->text();
            QCOMPARE(menus, (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Bearbeiten"), QStringLiteral("&Ansicht"),
                                         QStringLiteral("&Gerät"), QStringLiteral("&Bericht"), QStringLiteral("&Fenster"),
                                         QStringLiteral("&Hilfe")}));
            QCOMPARE(frame.Action(kCmdNew)->text(), QStringLiteral("&Neu"));
            QCOMPARE(frame.Action(kCmdNew)->iconText(), QStringLiteral("Neu"));
            QCOMPARE(frame.Action(kCmdNew)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
            testing::SaveScreenshot(&frame, QStringLiteral("main-window-german"));
            // The navigation pane opens wide enough for the German labels.
            auto* tree = frame.findChild<QAbstractItemView*>(QStringLiteral("navigationTree"));
            QVERIFY(tree);
            QVERIFY2(tree->sizeHintForColumn(0) <= tree->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2")
                                    .arg(tree->sizeHintForColumn(0))
                                    .arg(tree->viewport()->width())));
            for (ChildFrame* child : frame.Children())
                child->Document().SetModified(false);
        }
        text::UnloadLanguageResource();
    }

    void refusedProfileOpensNothing()
    {
        testing::ScriptedAnswers answers;
        const QString broken = m_dir.filePath(QStringLiteral("broken.ky0"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><profile>not a profile</profile>");
        file.close();
        QVERIFY(!m_frame->OpenDocumentFile(broken));
        QCOMPARE(m_frame->CountOpenDocuments(), 0);
        QVERIFY(!answers.shown.empty());
        // The program goes on: a good profile opens afterwards.
        QVERIFY(OpenTemplate());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
