/*
 * Runs the main window: commands, menus, toolbar and status bar around an MDI area of profile
 * windows, plus the link to the radio. Commands are QActions kept by id in m_actions; menus,
 * toolbar and Trigger share them, and UpdateCommandUi derives their states from the active
 * profile, the focused field and the transfer. Cable and transfer reports arrive as posted events
 * and are handled in event(). Documents enter through AddChild, and SaveModified decides whether
 * they may leave. The orchestrator and the actions have to exist before the first UpdateCommandUi.
 */
#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DealerInfoDialog.h"
#include "app/EditFieldCommands.h"
#include "app/HelpViewer.h"
#include "app/LockKeyPanes.h"
#include "app/NewProfileDialog.h"
#include "app/PasswordDialog.h"
#include "app/QtPrompt.h"
#include "app/QtText.h"
#include "app/ReadWriteDialog.h"
#include "app/ToolbarArt.h"
#include "document/ProfileCompatibility.h"
#include "document/ProfileDocument.h"
#include "link/CableMonitor.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "pages/CZantTrelkTreeView.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/config/ConfigStore.h"
#include "platform/config/LanguageTable.h"
#include "platform/config/ProductConfig.h"
#include "platform/ipc/SharedWords.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace trelk::app {

namespace {

// Name of the per-user value that keeps the window layout: 1 for tabs, 0 for free windows.
constexpr const char* kTabbedWindowsValue = "TabbedWindows";

// The monitor's report, carried to the user-interface thread.
class CableStateEvent final : public QEvent {
public:
    // The number is requested from Qt once, on the first call, so it cannot clash with other
    // registered events and event() compares against the same value.
    static QEvent::Type EventType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    CableStateEvent(bool usable, int count) : QEvent(EventType()), usable(usable), count(count) {}
    bool usable;
    int count;
};

// One handler for the whole process, constructed on first use, so it can be set before any main
// window exists.
MainFrame::ReportHandler& ReportHandlerSlot()
{
    static MainFrame::ReportHandler handler;
    return handler;
}

// While this slot is empty, ChooseFile shows the ordinary file dialog.
MainFrame::FileChooser& FileChooserSlot()
{
    static MainFrame::FileChooser chooser;
    return chooser;
}

// The two filters of the file dialogs: the product's profiles and all files.
QString FileFilters()
{
    return QString::fromUtf8(config::kProductName) + QLatin1Char(' ') + Msg(331) + QStringLiteral(" (*.ky0);;") +
           Msg(337) + QStringLiteral(" (*)");
}

void ShowMessageId(int id, unsigned style = kPromptOk | kPromptWarning)
{
    CurrentPrompt().Show(text::Message(id), style, id);
}

} // namespace

// Without startMonitor no cable monitor is created and m_monitor stays null, which the destructor
// allows for.
MainFrame::MainFrame(bool startMonitor, QWidget* parent) : QMainWindow(parent), m_mainSink(this)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromUtf8(config::kProductName));
    setAcceptDrops(true);
    // The default for new profile windows. A toggle in one of them updates it through
    // helpPaneToggled, and the destructor writes it back to the configuration.
    m_helpPaneFlag = config::GetShowContextHelp() == 1;
    // Read before CreateMenus, which ticks the entry of this language.
    m_selectedLanguage = config::GetCurrentLanguage();

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setDocumentMode(true);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(true);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandUi(); });

    // The orchestrator gets only a plain pointer to these words, so they are created first and
    // must outlive it.
    m_sharedWords = ipc::SharedWords::Create(ipc::kCableMonitorMemoryName);
    // The wake event is left out: after a reset the window must not stop for a second.
    m_orchestrator =
        std::make_unique<TransferOrchestrator>(*this, cable::DefaultCableDriver(), m_sharedWords.get(), nullptr);

    // The actions come first: the menus and the toolbar look them up by id and use the pointers
    // unchecked.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    m_recentFiles.Load();
    RebuildRecentFileMenu();
    // Needs CreateActions to have run, since it also ticks the menu command. Without a stored
    // value the 0 gives free windows.
    SetTabbedWindows(config::CurrentConfig()
                         .GetNumber(config::HiveKind::User, config::kProductKey, kTabbedWindowsValue)
                         .value_or(0) != 0);
    // No profile is open yet, so this hides Report, Window and the Help Pane item.
    AdjustMenusToDocuments();

    // Commands follow focus, selection and clipboard changes the way menus are refreshed
    // before they open: cheaply, often.
    auto* idle = new QTimer(this);
    // Five refreshes a second also catch changes that no signal connected here reports, such as a
    // new text selection in a field.
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, &MainFrame::UpdateCommandUi);
    idle->start();
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommandUi(); });

    if (startMonitor) {
        // The report is posted rather than handled in the callback: postEvent may be called from
        // any thread, and OnCableState then runs on the window's own thread. Qt owns the posted
        // event and deletes it after delivery.
        m_monitor = std::make_unique<CableMonitor>(
            cable::DefaultCableDriver(), [this] { return m_orchestrator->IsTransferRunning(); },
            [this](bool usable, int count) { QCoreApplication::postEvent(this, new CableStateEvent(usable, count)); });
        m_monitor->Start();
    }
    UpdateCommandUi();
}

MainFrame::~MainFrame()
{
    // The monitor is stopped first because its callbacks ask m_orchestrator and post events to
    // this window.
    if (m_monitor)
        m_monitor->Stop();
    // The profile windows go before the orchestrator their documents may be part of.
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        delete window;
    // Reset by hand, so that the orchestrator goes while the window it was given as its user
    // interface is still whole.
    m_orchestrator.reset();
    // The state left by the last toggle in any profile window becomes the default of the next
    // start.
    config::SetShowContextHelp(m_helpPaneFlag);
}

// --- actions and menus ----------------------------------------------------------------------

QAction* MainFrame::AddCommand(int id, int captionId, const QKeySequence& shortcut)
{
    // Caption id 0 gives an action without text; the language entries use it and set their names
    // afterwards.
    auto* action = new QAction(captionId ? MenuCaption(captionId) : QString(), this);
    action->setObjectName(QStringLiteral("command%1").arg(id));
    action->setData(id);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The action is added to the window itself, so its shortcut does not depend on a menu or
    // toolbar holding it.
    addAction(action);
    // Ids have to be unique: a second action with the same id would replace the first in the map,
    // and Action() would no longer find that one.
    m_actions[id] = action;
    return action;
}

// Returns null for an id that was never registered. Trigger and OnLanguage check for that; the
// code that builds and refreshes the menus relies on CreateActions having registered its ids.
QAction* MainFrame::Action(int commandId) const
{
    auto it = m_actions.find(commandId);
    return it == m_actions.end() ? nullptr : it->second;
}

// Runs a command as if its menu item had been chosen. The states are refreshed first because they
// can be a timer tick old; a disabled or unknown command does nothing.
void MainFrame::Trigger(int commandId)
{
    UpdateCommandUi();
    if (QAction* action = Action(commandId); action && action->isEnabled())
        action->trigger();
}

void MainFrame::CreateActions()
{
    connect(AddCommand(kCmdNew, 350, QKeySequence(QStringLiteral("Ctrl+N"))), &QAction::triggered, this,
            [this] { NewDocument(); });
    connect(AddCommand(kCmdOpen, 351, QKeySequence(QStringLiteral("Ctrl+O"))), &QAction::triggered, this,
            &MainFrame::OnOpen);
    connect(AddCommand(kCmdClose, 352), &QAction::triggered, this, [this] {
        if (QMdiSubWindow* window = m_mdi->activeSubWindow())
            window->close();
    });
    connect(AddCommand(kCmdSave, 353, QKeySequence(QStringLiteral("Ctrl+S"))), &QAction::triggered, this, [this] {
        if (ChildFrame* child = ActiveChild())
            SaveDocument(*child, false);
    });
    connect(AddCommand(kCmdSaveAs, 354), &QAction::triggered, this, [this] {
        if (ChildFrame* child = ActiveChild())
            SaveDocument(*child, true);
    });
    // Exit takes the same way as the window's close button, so closeEvent can still refuse it.
    connect(AddCommand(kCmdExit, 355), &QAction::triggered, this, &QWidget::close);

    for (int id : {kCmdAdd, kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, kCmdRename}) {
        static const std::map<int, std::pair<int, const char*>> kEdit = {
            {kCmdAdd, {356, "Ctrl+A"}},  {kCmdCut, {357, "Ctrl+X"}}, {kCmdCopy, {358, "Ctrl+C"}},
            {kCmdPaste, {359, "Ctrl+V"}}, {kCmdDelete, {360, "Del"}}, {kCmdRename, {361, "F2"}},
        };
        // at() throws for an id without an entry, so the loop's list and the table have to name
        // the same ids.
        const auto& [caption, keys] = kEdit.at(id);
        QAction* action = AddCommand(id, caption, QKeySequence(QString::fromLatin1(keys)));
        // Edit fields keep their own keys; the commands act on the field or the tree.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, id] { OnEditCommand(id); });
    }
    // Undo and Redo of the profile's accepted changes (edit fields keep their own).
    for (int id : {kCmdUndo, kCmdRedo}) {
        QAction* action = AddCommand(id, id == kCmdUndo ? 903 : 904,
                                     id == kCmdUndo ? QKeySequence::Undo : QKeySequence::Redo);
        connect(action, &QAction::triggered, this, [this, id] {
            if (ChildFrame* child = ActiveChild()) {
                // Errors are caught inside the slot and shown as a message, because Qt does not
                // support exceptions that pass through its event loop. The other command handlers
                // do the same.
                try {
                    if (id == kCmdUndo)
                        child->Model().Undo();
                    else
                        child->Model().Redo();
                } catch (const CZantTrelkException& e) {
                    ShowMessageId(e.MessageId(), kPromptOk | kPromptError);
                }
                child->RefreshTitle();
            }
            UpdateCommandUi();
        });
    }
    connect(AddCommand(kCmdDealerInfo, 362), &QAction::triggered, this, [this] { DealerInfoDialog::ShowDealerInfo(this); });

    QAction* toolbar = AddCommand(kCmdToolbar, 363);
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    QAction* statusBarAction = AddCommand(kCmdStatusBar, 364);
    statusBarAction->setCheckable(true);
    statusBarAction->setChecked(true);
    connect(statusBarAction, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QAction* helpPane = AddCommand(kCmdHelpPane, 399);
    helpPane->setCheckable(true);
    // Connected to triggered and not toggled: UpdateCommandUi sets the tick with setChecked on
    // each refresh, and toggled would then switch the pane although nobody chose the command.
    connect(helpPane, &QAction::triggered, this, &MainFrame::OnToggleHelpPane);

    connect(AddCommand(kCmdRead, 365, QKeySequence(QStringLiteral("Ctrl+R"))), &QAction::triggered, this,
            [this] { m_orchestrator->Read(); });
    connect(AddCommand(kCmdWrite, 366, QKeySequence(QStringLiteral("Ctrl+W"))), &QAction::triggered, this,
            [this] { m_orchestrator->Write(); });
    connect(AddCommand(kCmdReset, 367, QKeySequence(QStringLiteral("Ctrl+E"))), &QAction::triggered, this,
            [this] { m_orchestrator->Reset(); });
    connect(AddCommand(kCmdFactoryReset, 507), &QAction::triggered, this, [this] { m_orchestrator->FactoryReset(); });
    connect(AddCommand(kCmdReport, 347), &QAction::triggered, this, &MainFrame::OnReport);

    connect(AddCommand(kCmdCascade, 370), &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(AddCommand(kCmdTile, 371), &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
    QAction* tabs = AddCommand(kCmdTabbedWindows, 900);
    tabs->setCheckable(true);
    // setChecked does not emit triggered, so the SetTabbedWindows call in the constructor does not
    // write the setting back.
    connect(tabs, &QAction::triggered, this, [this](bool on) {
        SetTabbedWindows(on);
        config::CurrentConfig().SetUserNumber(config::kProductKey, kTabbedWindowsValue, on ? 1 : 0);
    });

    connect(AddCommand(kCmdHelpContents, 369, QKeySequence(QStringLiteral("F1"))), &QAction::triggered, this,
            &MainFrame::OnHelpContents);
    // The caption is put together from message 368, a space, the product name and three dots,
    // replacing the plain one AddCommand has set.
    QAction* about = AddCommand(kCmdAbout, 368);
    about->setText(MenuCaption(368) + QLatin1Char(' ') + QString::fromUtf8(config::kProductName) +
                   QStringLiteral("..."));
    connect(about, &QAction::triggered, this, &MainFrame::OnAbout);
}

// Fills the menus with the actions CreateActions has registered. The language commands are the
// exception: they depend on the region settings and are created here.
void MainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();
    m_fileMenu = bar->addMenu(Msg(343));
    m_fileMenu->setObjectName(QStringLiteral("fileMenu"));
    for (int id : {kCmdNew, kCmdOpen, kCmdClose, kCmdSave, kCmdSaveAs})
        m_fileMenu->addAction(Action(id));
    // The recent files go between this separator and the next; RebuildRecentFileMenu finds the
    // place by looking for the entry after m_recentSeparator.
    m_recentSeparator = m_fileMenu->addSeparator();
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(kCmdExit));

    m_editMenu = bar->addMenu(Msg(344));
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    m_editMenu->addAction(Action(kCmdUndo));
    m_editMenu->addAction(Action(kCmdRedo));
    m_editMenu->addSeparator();
    m_editMenu->addAction(Action(kCmdAdd));
    m_editMenu->addSeparator();
    for (int id : {kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, kCmdRename})
        m_editMenu->addAction(Action(id));
    m_editMenu->addSeparator();
    m_editMenu->addAction(Action(kCmdDealerInfo));
    // The language menu holds the languages the region settings support, named as they name
    // them; with English alone there is none.
    std::vector<std::string> supported;
    try {
        CurrentProductSettings().GetSupportedLanguages(supported);
    } catch (const CZantTrelkException&) {
        // Settings that cannot be read must not keep the window from opening, so the list falls
        // back to English.
        supported = {"English"};
    }
    const std::vector<const config::LanguageInfo*> languages = config::LanguageMenuItems(supported);
    if (!languages.empty()) {
        m_editMenu->addSeparator();
        m_languageMenu = m_editMenu->addMenu(Msg(321));
        m_languageMenu->setObjectName(QStringLiteral("languageMenu"));
        // An action group is exclusive by default: ticking one language clears the tick of the
        // others.
        auto* group = new QActionGroup(this);
        for (const config::LanguageInfo* language : languages) {
            std::string name = CurrentProductSettings().GetLanguageDisplayName(language->key);
            // An empty name or a single blank counts as no name, and the caption of the language
            // table takes its place.
            if (name.empty() || name == " ")
                name = language->caption;
            QAction* action = AddCommand(language->command, 0);
            action->setText(ToQt(name));
            action->setCheckable(true);
            action->setChecked(m_selectedLanguage == language->key);
            group->addAction(action);
            m_languageMenu->addAction(action);
            // The key is copied into the lambda, so the command does not depend on the loop
            // variable or the table entry when it runs later.
            const std::string key = language->key;
            connect(action, &QAction::triggered, this, [this, key] { OnLanguage(key); });
        }
    }

    m_viewMenu = bar->addMenu(Msg(345));
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    m_viewMenu->addAction(Action(kCmdToolbar));
    m_viewMenu->addAction(Action(kCmdStatusBar));
    m_viewMenu->addAction(Action(kCmdHelpPane));

    // Factory Reset stays a command (for repeaters) but has no menu item.
    m_deviceMenu = bar->addMenu(Msg(346));
    m_deviceMenu->setObjectName(QStringLiteral("deviceMenu"));
    for (int id : {kCmdRead, kCmdWrite, kCmdReset})
        m_deviceMenu->addAction(Action(id));

    // The menu bar shows the Report command as text; its toolbar button has the picture.
    m_reportMenuItem = bar->addAction(MenuCaption(347));
    m_reportMenuItem->setObjectName(QStringLiteral("reportMenuItem"));
    // This is a second action beside kCmdReport's. Going through Trigger refreshes the states
    // first and runs the report only if the real command is enabled.
    connect(m_reportMenuItem, &QAction::triggered, this, [this] { Trigger(kCmdReport); });
    m_windowMenu = bar->addMenu(Msg(348));
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    // The list of windows is made anew whenever the menu opens, so it need not be kept up to date
    // as profiles come and go.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainFrame::RebuildWindowMenu);
    RebuildWindowMenu();

    m_helpMenu = bar->addMenu(Msg(349));
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_helpMenu->addAction(Action(kCmdHelpContents));
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(Action(kCmdAbout));
}

void MainFrame::AdjustMenusToDocuments()
{
    // Report and Window exist only while a profile is open, as does the Help Pane item.
    const bool documents = CountOpenDocuments() > 0;
    m_reportMenuItem->setVisible(documents);
    // The entry in the menu bar is the menu's action; the QMenu itself is only the popup.
    m_windowMenu->menuAction()->setVisible(documents);
    Action(kCmdHelpPane)->setVisible(documents);
}

void MainFrame::RebuildWindowMenu()
{
    // clear() deletes the actions the menu owns, that is the window items and the separator. The
    // three commands belong to the main window, so they survive and can be added again.
    m_windowMenu->clear();
    m_windowMenu->addAction(Action(kCmdCascade));
    m_windowMenu->addAction(Action(kCmdTile));
    m_windowMenu->addAction(Action(kCmdTabbedWindows));
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList();
    if (!windows.isEmpty())
        m_windowMenu->addSeparator();
    int number = 1;
    for (QMdiSubWindow* window : windows) {
        auto* child = qobject_cast<ChildFrame*>(window->widget());
        if (!child)
            continue;
        // The ampersand makes the number the access key: a first window titled Profile1 becomes
        // "&1 Profile1" and answers to the 1 key. Only profile windows are counted.
        QAction* item = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(child->Title()));
        item->setCheckable(true);
        item->setChecked(window == m_mdi->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, window] { m_mdi->setActiveSubWindow(window); });
    }
}

void MainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(Msg(363).remove(QLatin1Char('&')));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(17, 17));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    const ToolbarArt art = ToolbarArt::Load();
    // The twelve buttons in strip order, with separators between the groups.
    const int buttons[] = {kCmdNew,  kCmdOpen, kCmdSave, 0,         kCmdAdd,    kCmdDelete, 0,         kCmdCut,
                           kCmdCopy, kCmdPaste, 0,       kCmdRead,  kCmdWrite, 0,          kCmdReport, kCmdAbout};
    // Counts buttons but not separators, and picks both picture and text. Save is the third button
    // and gets picture 2 and message 251; Delete, after the first gap, gets picture 4 and message
    // 253. Moving a button therefore means moving its picture and its message as well.
    int image = 0;
    for (int id : buttons) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        action->setIcon(art.Icon(image));
        // The icon text labels only the toolbar button; menus go on showing the action's own text.
        action->setIconText(Msg(249 + image));
        action->setToolTip(MenuCaption(249 + image));
        ++image;
        m_toolBar->addAction(action);
    }
    // The two are tied both ways: the command shows or hides the bar, and a bar hidden by other
    // means unticks the command. This does not go round in circles, because setChecked emits
    // nothing when the state stays the same.
    QAction* toggle = Action(kCmdToolbar);
    connect(toggle, &QAction::toggled, m_toolBar, &QWidget::setVisible);
    connect(m_toolBar, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

void MainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    m_cablePane = new QLabel(Msg(kMsgCableNotConnected), bar);
    m_cablePane->setObjectName(QStringLiteral("cablePane"));
    // The width of the "not connected" text plus 16 pixels is the minimum, so a shorter text does
    // not shrink the pane and shift its neighbours.
    m_cablePane->setMinimumWidth(m_cablePane->fontMetrics().horizontalAdvance(Msg(kMsgCableNotConnected)) + 16);
    bar->addPermanentWidget(m_cablePane);
    // Filled in the order of the names below, so index 0 is CAP and index 1 is NUM, the two that
    // LockKeyPanes takes.
    QLabel* panes[3] = {};
    int index = 0;
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator), bar);
        pane->setObjectName(QString::fromLatin1(indicator).toLower() + QStringLiteral("Pane"));
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
        panes[index++] = pane;
    }
    // The key events of every window of the program pass the lock-key panes.
    qApp->installEventFilter(
        new LockKeyPanes(panes[0], panes[1], LockKeyPanes::PlatformCarriesModifierMask(), this));
    // The message line's resting text.
    auto* ready = new QLabel(Msg(kMsgReady), bar);
    ready->setObjectName(QStringLiteral("messagePane"));
    // As a normal widget with stretch 1 it fills the free space on the left. A temporary message
    // from showMessage hides it, and clearMessage brings it back.
    bar->addWidget(ready, 1);
}

void MainFrame::RebuildRecentFileMenu()
{
    // Deleting an action also removes it from the menu, so the old entries or the placeholder are
    // gone before the insert position is looked up.
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    int number = 1;
    // The entry after the recent separator is the second separator. Inserting each file before it
    // keeps the order of the list, with the first file on top.
    QAction* before = m_fileMenu->actions().value(m_fileMenu->actions().indexOf(m_recentSeparator) + 1);
    for (const std::string& path : m_recentFiles.Files()) {
        const QString file = ToQt(path);
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number).arg(QDir::toNativeSeparators(file)), this);
        // The command number serves only as an object name, kCmdRecentFirst for the first entry;
        // these actions are not in m_actions and Trigger cannot reach them.
        action->setObjectName(QStringLiteral("command%1").arg(kCmdRecentFirst + number - 1));
        connect(action, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
        m_fileMenu->insertAction(before, action);
        m_recentActions.append(action);
        ++number;
    }
    // With no recent files a greyed entry fills the gap. It is kept in m_recentActions so that the
    // next rebuild removes it like the others.
    if (m_recentActions.isEmpty()) {
        auto* placeholder = new QAction(Msg(180), this);
        placeholder->setEnabled(false);
        m_fileMenu->insertAction(before, placeholder);
        m_recentActions.append(placeholder);
    }
}

// --- enabling ----------------------------------------------------------------------------

void MainFrame::UpdateCommandUi()
{
    // The states are worked out afresh on each call, so it may be called at any time and as often
    // as wanted; commands, events and the timer all do so.
    ChildFrame* child = ActiveChild();
    const bool haveChild = child != nullptr;
    for (int id : {kCmdSave, kCmdSaveAs, kCmdClose, kCmdReport})
        Action(id)->setEnabled(haveChild);
    m_reportMenuItem->setEnabled(haveChild);
    Action(kCmdHelpPane)->setEnabled(haveChild);
    Action(kCmdHelpPane)->setChecked(haveChild && child->IsHelpPaneShown());

    const EditFieldState field = FocusedEditField();
    const pages::EditCommandFlags flags = child ? child->EditCommands() : pages::EditCommandFlags{};
    Action(kCmdAdd)->setEnabled(flags.add);
    Action(kCmdUndo)->setEnabled(haveChild && child->Model().CanUndo());
    Action(kCmdRedo)->setEnabled(haveChild && child->Model().CanRedo());
    Action(kCmdRename)->setEnabled(flags.rename);
    // Delete serves two targets. A focused writable field decides by its selection, so with
    // nothing selected the command is off even if the tree could remove a channel; otherwise the
    // tree's flag decides.
    Action(kCmdDelete)->setEnabled(field.widget && field.writable ? field.hasSelection : flags.remove);
    // Cut, Copy and Paste work on edit fields alone. A password field allows none of them, and a
    // read-only field allows only Copy.
    Action(kCmdCut)->setEnabled(field.widget && field.writable && !field.password && field.hasSelection);
    Action(kCmdCopy)->setEnabled(field.widget && !field.password && field.hasSelection);
    Action(kCmdPaste)->setEnabled(field.widget && field.writable && !field.password && ClipboardHasText());

    // Both conditions are needed: m_readEnabled reflects the last cable report, while the
    // orchestrator knows of a transfer started since then. Write needs an open profile as well.
    const bool idle = !m_orchestrator->IsTransferRunning();
    Action(kCmdRead)->setEnabled(m_readEnabled && idle);
    Action(kCmdReset)->setEnabled(m_readEnabled && idle);
    Action(kCmdFactoryReset)->setEnabled(m_readEnabled && idle);
    Action(kCmdWrite)->setEnabled(haveChild && m_readEnabled && idle);

    // Background windows are refreshed too, not just the active one.
    for (ChildFrame* frame : Children())
        frame->RefreshTitle();
    QString title = QString::fromUtf8(config::kProductName);
    if (child)
        title += QStringLiteral(" - ") + child->Title() + (child->Document().IsModified() ? QStringLiteral("*") : QString());
    // Set only when it differs, since this runs several times a second.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void MainFrame::OnEditCommand(int id)
{
    const EditFieldState field = FocusedEditField();
    // A focused field comes before the tree, so the Del key removes text there and not a channel.
    // Add and Rename go to the tree even while a field has the focus.
    if (field.widget && (id == kCmdCut || id == kCmdCopy || id == kCmdPaste || id == kCmdDelete)) {
        RunEditFieldCommand(field, id);
        return;
    }
    ChildFrame* child = ActiveChild();
    if (!child)
        return;
    // The tree adds, deletes and renames channels (the Channels page reaches it through the
    // same commands).
    pages::CZantTrelkTreeView& tree = child->Model().Tree();
    // Cut, Copy and Paste get here only when no field has the focus, and then do nothing.
    try {
        if (id == kCmdAdd)
            tree.OnAdd();
        else if (id == kCmdDelete)
            tree.OnDelete();
        else if (id == kCmdRename)
            tree.OnRename();
    } catch (const CZantTrelkException& e) {
        ShowMessageId(e.MessageId(), kPromptOk | kPromptError);
    }
    UpdateCommandUi();
}

// Turns a monitor report into the pane's text and m_readEnabled. During a transfer reading stays
// off and the pane keeps its transfer text; the first report of a usable cable after it turns
// reading on again.
void MainFrame::OnCableState(bool usable, int cableCount)
{
    if (cableCount > 1 && !m_cableWarningShown) {
        // One warning at a time: the monitor goes on reporting while it is open.
        m_cableWarningShown = true;
        CurrentPrompt().Show(text::FormatMessage(kMsgSeveralCables, cableCount), kPromptOk | kPromptWarning,
                             kMsgSeveralCables);
        // Cleared once the prompt is answered, so the warning comes back with the next report that
        // still counts more than one cable.
        m_cableWarningShown = false;
    }
    // Asked only after the prompt has closed, so that the rest works with the current transfer
    // state.
    const bool transfer = m_orchestrator->IsTransferRunning();
    if (!usable) {
        m_readEnabled = false;
        if (!transfer)
            m_cablePane->setText(Msg(kMsgCableNotConnected));
    } else if (transfer) {
        m_readEnabled = false;
    } else {
        m_readEnabled = true;
        m_cablePane->setText(Msg(kMsgCableConnected));
    }
    UpdateCommandUi();
}

// --- events --------------------------------------------------------------------------------

bool MainFrame::event(QEvent* event)
{
    // Both event types get their numbers at run time, so they are compared one after the other; a
    // switch would need constants. The number also proves the class, which makes the static_cast
    // valid.
    if (event->type() == TransferEvent::EventType()) {
        auto* message = static_cast<TransferEvent*>(event);
        m_orchestrator->OnTransferMessage(message->wParam, message->lParam);
        UpdateCommandUi();
        return true;
    }
    if (event->type() == CableStateEvent::EventType()) {
        auto* state = static_cast<CableStateEvent*>(event);
        OnCableState(state->usable, state->count);
        return true;
    }
    return QMainWindow::event(event);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    // The transfer is checked first, so no save question is asked when the window has to stay open
    // anyway.
    if (m_orchestrator->IsTransferRunning() || !CloseAllDocuments()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag with URLs is accepted here; dropEvent sorts out which of them are local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Opened once the drop has finished, so that questions are not asked inside it.
    QStringList files;
    // URLs that are not local files are passed over without a message.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files << url.toLocalFile();
    // The list is captured by value, because the event and its data no longer exist when the timer
    // fires.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& file : files)
            OpenDocumentFile(file);
    });
}

// --- documents ----------------------------------------------------------------------------

int MainFrame::CountOpenDocuments() const
{
    return static_cast<int>(Children().size());
}

// Lists the profile windows in the order they were created, passing over subwindows with other
// content. The result is a separate list, so callers may close windows while they go through it.
QList<ChildFrame*> MainFrame::Children() const
{
    QList<ChildFrame*> children;
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* child = qobject_cast<ChildFrame*>(window->widget()))
            children << child;
    return children;
}

ChildFrame* MainFrame::ActiveChild() const
{
    QMdiSubWindow* window = m_mdi->activeSubWindow();
    if (!window) {
        // With the main window inactive (a dialog is up) the area reports none.
        const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        // The activation history ends with the window activated last, which is the one the user
        // was working in before the dialog came up.
        window = windows.isEmpty() ? nullptr : windows.last();
    }
    return window ? qobject_cast<ChildFrame*>(window->widget()) : nullptr;
}

// Compares addresses and not paths, since a document that was never saved has no path to tell it
// by. Null when no window shows the document.
ChildFrame* MainFrame::FindChild(const ProfileDocument& document) const
{
    for (ChildFrame* child : Children())
        if (&child->Document() == &document)
            return child;
    return nullptr;
}

QString MainFrame::NextUntitledName()
{
    // Counts up before use, so the first name is Profile1. AddChild draws a name for documents
    // opened from a file too, so the numbers of untitled profiles can have gaps.
    return QStringLiteral("Profile%1").arg(++m_untitledCount);
}

// Takes over the document and gives it a window; new, opened and radio-read profiles all come
// through here. On failure it returns null and the document is destroyed with the attempt.
ChildFrame* MainFrame::AddChild(std::unique_ptr<ProfileDocument> document)
{
    // The first window opens maximised and later ones follow the active window. This is worked out
    // before addSubWindow, which changes the list it looks at.
    const bool maximise = m_mdi->subWindowList().isEmpty() ||
                          (m_mdi->activeSubWindow() && m_mdi->activeSubWindow()->isMaximized());
    ChildFrame* child = nullptr;
    try {
        child = new ChildFrame(std::move(document), NextUntitledName(), m_helpPaneFlag);
    } catch (const CZantTrelkException& e) {
        // A page that cannot be built: no window, the message of its error.
        ShowMessageId(e.MessageId(), kPromptOk | kPromptError);
        return nullptr;
    }
    // The frame asks this guard whether it may close. CloseAllDocuments puts the same question
    // itself before it calls CloseUnchecked.
    child->SetCloseGuard([this](ChildFrame& frame) { return SaveModified(frame); });
    connect(child, &ChildFrame::helpPaneToggled, this, [this](bool shown) { m_helpPaneFlag = shown; });
    QMdiSubWindow* window = m_mdi->addSubWindow(child);
    // A subwindow that is only hidden on closing would stay in the area's list and go on counting
    // as an open document; the destroyed handler below would not run either.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(windowIcon());
    connect(window, &QObject::destroyed, this, [this] {
        // The signal comes while the window is still being destroyed, so the count is taken only
        // once control is back in the event loop. With this as the context, the call is dropped if
        // the main window itself is gone by then.
        QTimer::singleShot(0, this, [this] {
            AdjustMenusToDocuments();
            UpdateCommandUi();
            emit documentsChanged();
        });
    });
    // Four fifths of the area, so 1000 by 700 gives 800 by 560. A maximised window returns to this
    // size when it is restored.
    window->resize(m_mdi->size() * 0.8);
    if (maximise)
        window->showMaximized();
    else
        window->show();
    m_mdi->setActiveSubWindow(window);
    AdjustMenusToDocuments();
    UpdateCommandUi();
    emit documentsChanged();
    return child;
}

// Returns false when the user cancels, when the template is refused or cannot be loaded, and when
// its window cannot be built.
bool MainFrame::NewDocument()
{
    const QString path = NewProfileDialog::ChooseTemplate(this);
    if (path.isEmpty())
        return false;
    // Stored before the template is loaded, so the choice is remembered even if loading fails.
    CurrentProductSettings().SetNewTemplatePath(FromQt(path));
    // Override cursors are stacked, so each needs its own restore. The result is therefore kept in
    // ok and tested only after the cursor is back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto document = std::make_unique<ProfileDocument>();
    // The compatibility check comes first, and a template it refuses is not loaded at all.
    const bool ok = CheckProfileCompatibility(FromQt(path), CurrentPrompt()) && document->NewFromTemplate(FromQt(path));
    QApplication::restoreOverrideCursor();
    if (!ok)
        return false;
    return AddChild(std::move(document)) != nullptr;
}

// Returns the window of the file, whether it was opened now or was open already, or null when the
// file cannot be shown.
ChildFrame* MainFrame::OpenDocumentFile(const QString& path)
{
    // Open and Save are handed absolute paths, so the path is made absolute before the comparison;
    // otherwise a relative name would open the same file a second time.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (ChildFrame* child : Children()) {
        if (ToQt(child->Document().Path()) == absolute) {
            // addSubWindow has wrapped the frame in a QMdiSubWindow, which is therefore its parent
            // widget.
            m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
            return child;
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto document = std::make_unique<ProfileDocument>();
    const bool ok = CheckProfileCompatibility(FromQt(absolute), CurrentPrompt()) && document->Open(FromQt(absolute));
    QApplication::restoreOverrideCursor();
    if (!ok)
        return nullptr;
    ChildFrame* child = AddChild(std::move(document));
    // Only a file whose window really came up enters the recent list.
    if (child) {
        m_recentFiles.Add(FromQt(absolute));
        RebuildRecentFileMenu();
    }
    return child;
}

void MainFrame::OnOpen()
{
    const QString path = ChooseFile(false, QString());
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

// An entry leaves the list when its file is gone or unreadable, which has a message of its own,
// and also when opening it fails.
void MainFrame::OpenRecentFile(const QString& path)
{
    QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        m_recentFiles.Remove(FromQt(path));
        RebuildRecentFileMenu();
        // The temporary string lives until the whole statement has finished, so its c_str() stays
        // valid while the message is formatted.
        CurrentPrompt().Show(text::FormatMessage(kMsgRecentFileGone, FromQt(QDir::toNativeSeparators(path)).c_str()),
                             kPromptOk | kPromptError, kMsgRecentFileGone);
        return;
    }
    if (!OpenDocumentFile(path)) {
        m_recentFiles.Remove(FromQt(path));
        RebuildRecentFileMenu();
    }
}

// Returns an empty string when the user cancels. An installed chooser replaces the dialog
// completely and gets the same two arguments.
QString MainFrame::ChooseFile(bool save, const QString& proposed)
{
    if (FileChooserSlot())
        return FileChooserSlot()(save, proposed);
    QFileDialog dialog(this);
    dialog.setNameFilter(FileFilters());
    dialog.setNameFilters(FileFilters().split(QStringLiteral(";;")));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets one: "fleet" becomes "fleet.ky0".
        dialog.setDefaultSuffix(QStringLiteral("ky0"));
        dialog.selectFile(proposed);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Works in a fixed order: the frame prepares, the frequencies are checked, the path is settled,
// the file is written. False means the profile was not saved, whether by error or by cancelling,
// and SaveModified passes that on so that the window stays open.
bool MainFrame::SaveDocument(ChildFrame& frame, bool saveAs)
{
    ProfileDocument& document = frame.Document();
    // The frame may refuse, and it does so before the user is asked for a file name.
    if (!frame.PrepareForCommand())
        return false;
    try {
        if (!AreChannelFrequenciesInRange(document.Root())) {
            ShowMessageId(kMsgFrequencyOutOfRange);
            return false;
        }
    } catch (const CZantTrelkException& e) {
        ShowMessageId(e.MessageId(), kPromptOk | kPromptError);
        return false;
    }
    QString path = ToQt(document.Path());
    if (saveAs || path.isEmpty()) {
        QString proposed = path;
        if (proposed.isEmpty()) {
            // The title up to its first ':', '/' or '\', with the profile extension.
            proposed = frame.Title();
            const qsizetype cut = proposed.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
            // The title "Site: North" has its colon at index 4 and is cut to "Site", which makes
            // the proposal "Site.ky0". A title without these characters is kept whole.
            if (cut >= 0)
                proposed.truncate(cut);
            proposed += QStringLiteral(".ky0");
        }
        path = ChooseFile(true, proposed);
        if (path.isEmpty())
            return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = document.Save(FromQt(QFileInfo(path).absoluteFilePath()));
    QApplication::restoreOverrideCursor();
    if (!saved)
        return false;
    // Done only after a successful save, since the path may be new: title, recent list and menu
    // then follow the document's current path.
    frame.SetPathTitle();
    m_recentFiles.Add(document.Path());
    RebuildRecentFileMenu();
    UpdateCommandUi();
    return true;
}

// Tells whether the frame may close: true when nothing was changed, when the user declines to
// save, or when saving succeeded.
bool MainFrame::SaveModified(ChildFrame& frame)
{
    if (!frame.Document().IsModified())
        return true;
    const std::string title = FromQt(frame.Title());
    switch (CurrentPrompt().Show(text::FormatMessage(kMsgSaveChanges, title.c_str()), kPromptYesNoCancel | kPromptQuestion,
                                kMsgSaveChanges)) {
    case PromptAnswer::No:
        return true;
    case PromptAnswer::Yes:
        return SaveDocument(frame, false);
    // Cancel, or any answer other than Yes and No, keeps the window open.
    default:
        return false;
    }
}

// Each profile is closed before the next one is asked about. A Cancel midway therefore stops the
// exit but leaves the earlier profiles closed.
bool MainFrame::CloseAllDocuments()
{
    for (ChildFrame* child : Children()) {
        // Brought to the front first, so that the user sees which profile the question is about.
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
        if (!SaveModified(*child))
            return false;
        child->CloseUnchecked();
    }
    return true;
}

// --- other commands ----------------------------------------------------------------------

void MainFrame::OnLanguage(const std::string& key)
{
    // Read before the new key is stored; the restart message appears only when the two differ, as
    // the texts already on screen are not changed here.
    const std::string previous = config::GetCurrentLanguage();
    config::SetCurrentLanguage(key);
    m_selectedLanguage = key;
    if (previous != key)
        ShowMessageId(kMsgRestartForLanguage, kPromptOk | kPromptInformation);
    // FindLanguage is tested for null because the key may be unknown; id 0 then stands for no
    // command.
    if (QAction* action = Action(config::FindLanguage(key) ? config::FindLanguage(key)->command : 0))
        action->setChecked(true);
}

void MainFrame::OnHelpContents()
{
    HelpViewer::ShowContents(this);
}

void MainFrame::OnAbout()
{
    // Stays empty when the version cannot be read; the box opens all the same.
    std::string version;
    try {
        version = CurrentProductSettings().GetProductVersion();
    } catch (const CZantTrelkException&) {
    }
    const QString product = QString::fromUtf8(config::kProductName);
    // The body is rich text for the bold name and the line breaks, so the product name and the
    // version text are escaped before they go in.
    QMessageBox box(QMessageBox::Information, Msg(297) + QLatin1Char(' ') + product,
                    QStringLiteral("<b>%1</b><br>%2<br><br>%3")
                        .arg(product.toHtmlEscaped(), ToQt(text::FormatMessage(275, version.c_str())).toHtmlEscaped(),
                             QStringLiteral("Reads, edits and writes the configuration<br>"
                                            "of business two-way radios.")),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    box.exec();
}

// Does nothing, without a message, when no profile is active, when the frame refuses, or when no
// handler is installed.
void MainFrame::OnReport()
{
    ChildFrame* child = ActiveChild();
    if (!child || !child->PrepareForCommand())
        return;
    if (!ReportHandlerSlot())
        return;
    try {
        ReportHandlerSlot()(*this, *child);
    } catch (const CZantTrelkException& e) {
        ShowMessageId(e.MessageId(), kPromptOk | kPromptError);
    }
}

// An empty handler is allowed and makes the Report command do nothing.
void MainFrame::SetReportHandler(ReportHandler handler)
{
    ReportHandlerSlot() = std::move(handler);
}

// An empty chooser brings the ordinary file dialog back.
void MainFrame::SetFileChooser(FileChooser chooser)
{
    FileChooserSlot() = std::move(chooser);
}

void MainFrame::OnToggleHelpPane()
{
    if (ChildFrame* child = ActiveChild())
        child->ToggleHelpPane();
    // A checkable action flips its own tick when chosen; this sets it again from what the profile
    // window really shows.
    UpdateCommandUi();
}

// Sets view and tick together; it does not store the choice, which only the menu command does.
void MainFrame::SetTabbedWindows(bool tabbed)
{
    m_mdi->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    Action(kCmdTabbedWindows)->setChecked(tabbed);
}

// --- ITransferUi ---------------------------------------------------------------------------

IPrompt& MainFrame::Prompt()
{
    return CurrentPrompt();
}

// The pointer belongs to the profile window and is valid only as long as that window is open.
ProfileDocument* MainFrame::ActiveDocument()
{
    ChildFrame* child = ActiveChild();
    return child ? &child->Document() : nullptr;
}

// With no profile open there is nothing to validate, so the answer is true.
bool MainFrame::ValidateShownPage()
{
    ChildFrame* child = ActiveChild();
    return !child || child->PrepareForCommand();
}

// The caller's string is written only when the dialog is accepted; after a cancel it is unchanged.
bool MainFrame::AskPassword(std::string& typed)
{
    PasswordDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    typed = FromQt(dialog.Password());
    return true;
}

bool MainFrame::RunProgressDialog(ReadWriteSession& session)
{
    // This text stays for the whole transfer, because OnCableState leaves the pane alone while one
    // is running.
    m_cablePane->setText(Msg(kMsgTransferring));
    ReadWriteDialog dialog(session, this);
    return dialog.Run();
}

// Gives a radio image the same kind of window as an opened file; false when the document cannot be
// made from it or the window cannot be built.
bool MainFrame::CreateDocumentFromImage(VirtualCP& image)
{
    auto document = std::make_unique<ProfileDocument>();
    if (!document->NewFromImage(image))
        return false;
    return AddChild(std::move(document)) != nullptr;
}

// A document whose window is no longer there is passed over.
void MainFrame::RefreshPages(ProfileDocument& document)
{
    if (ChildFrame* child = FindChild(document))
        child->RebuildPanes();
}

void MainFrame::TransferStateChanged(bool running)
{
    // Reading is switched off at the start but not on again at the end: the next cable report does
    // that, so Read stays disabled until the monitor has confirmed the cable.
    if (running)
        m_readEnabled = false;
    else
        statusBar()->clearMessage();
    UpdateCommandUi();
}

void MainFrame::WaitingForOtherTransfer()
{
    // No timeout is given, so the message stays until another replaces it or
    // TransferStateChanged(false) clears it.
    statusBar()->showMessage(Msg(kMsgWaitingForRadioLink));
}

} // namespace trelk::app
