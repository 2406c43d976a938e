#pragma once

#include "app/QtTransferSink.h"
#include "link/TransferOrchestrator.h"
#include "platform/config/RecentFileList.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace trelk {
class CableMonitor;
class ProfileDocument;
namespace ipc {
class SharedWords;
}
} // namespace trelk

namespace trelk::app {

class ChildFrame;

// The main window: menus, toolbar and status bar around the area that holds the profile
// windows (tabbed or as windows, as the user picks in the Window menu). It routes the
// commands, decides which are enabled, runs the cable monitor and drives the radio commands
// through the transfer orchestration, answering its questions (ITransferUi). It shows and
// forwards; the document, the orchestration and the monitor decide.
class MainFrame final : public QMainWindow, public ITransferUi {
    Q_OBJECT
public:
    // startMonitor: start the cable monitor threads (tests of the menus leave them off).
    explicit MainFrame(bool startMonitor = true, QWidget* parent = nullptr);
    ~MainFrame() override;

    // --- documents ----------------------------------------------------------------------
    // The New command: the new-profile dialog, the compatibility check, the document.
    bool NewDocument();
    // Opens a profile file after the compatibility check; an open document of that path is
    // brought to the front instead. Null when nothing was opened (the reason was shown).
    ChildFrame* OpenDocumentFile(const QString& path);
    // Save (saveAs false) or Save As of a profile window.
    bool SaveDocument(ChildFrame& frame, bool saveAs);
    // The question before a modified document closes: false keeps it open.
    bool SaveModified(ChildFrame& frame);
    // Closes every profile window, asking for each modified one; false when one stays.
    bool CloseAllDocuments();
    int CountOpenDocuments() const;
    ChildFrame* ActiveChild() const;
    QList<ChildFrame*> Children() const;
    const config::RecentFileList& RecentFiles() const { return m_recentFiles; }

    // --- commands -------------------------------------------------------------------------
    QAction* Action(int commandId) const;
    // Runs a command as the menu would (when it is enabled).
    void Trigger(int commandId);
    // Refreshes the enabled and checked state of every command and the titles.
    void UpdateCommandUi();
    QMenu* LanguageMenu() const { return m_languageMenu; }
    // The Report item of the menu bar (shown only while a profile is open).
    QAction* ReportMenuItem() const { return m_reportMenuItem; }
    QLabel* CablePane() const { return m_cablePane; }
    QMdiArea* MdiArea() const { return m_mdi; }
    TransferOrchestrator& Orchestrator() { return *m_orchestrator; }
    // The cable monitor (null when the window was made without it).
    const CableMonitor* Monitor() const { return m_monitor.get(); }
    bool ReadEnabled() const { return m_readEnabled; }
    // The selected language (changed by the language menu).
    const std::string& SelectedLanguage() const { return m_selectedLanguage; }
    // The help pane flag new profile windows start with.
    bool HelpPaneFlag() const { return m_helpPaneFlag; }

    // The cable-state message of the monitor (also posted by tests).
    void OnCableState(bool usable, int cableCount);

    // The Report command's handler, installed by the report windows; without one the
    // command does nothing. Data-layer exceptions it raises are shown.
    using ReportHandler = std::function<void(MainFrame& frame, ChildFrame& child)>;
    static void SetReportHandler(ReportHandler handler);

    // Chooses file names instead of the file dialogs when set (tests): save is true for Save
    // As, proposed the name the dialog would propose; an empty answer is Cancel.
    using FileChooser = std::function<QString(bool save, const QString& proposed)>;
    static void SetFileChooser(FileChooser chooser);

    // --- ITransferUi ------------------------------------------------------------------------
    IPrompt& Prompt() override;
    ITransferSink& MainWindowSink() override { return m_mainSink; }
    ProfileDocument* ActiveDocument() override;
    bool ValidateShownPage() override;
    bool AskPassword(std::string& typed) override;
    bool RunProgressDialog(ReadWriteSession& session) override;
    bool CreateDocumentFromImage(VirtualCP& image) override;
    void RefreshPages(ProfileDocument& document) override;
    void TransferStateChanged(bool running) override;
    void WaitingForOtherTransfer() override;

signals:
    // A profile window was added or closed.
    void documentsChanged();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void RebuildRecentFileMenu();
    void RebuildWindowMenu();
    // The menus that exist only while a profile is open, and the captions that depend on it.
    void AdjustMenusToDocuments();
    QAction* AddCommand(int id, int captionId, const QKeySequence& shortcut = QKeySequence());
    ChildFrame* AddChild(std::unique_ptr<ProfileDocument> document);
    ChildFrame* FindChild(const ProfileDocument& document) const;
    QString NextUntitledName();
    QString ChooseFile(bool save, const QString& proposed);
    void OpenRecentFile(const QString& path);
    void OnOpen();
    void OnEditCommand(int id);
    void OnLanguage(const std::string& key);
    void OnHelpContents();
    void OnAbout();
    void OnReport();
    void OnToggleHelpPane();
    void SetTabbedWindows(bool tabbed);

    QMdiArea* m_mdi = nullptr;
    std::map<int, QAction*> m_actions;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_deviceMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QAction* m_reportMenuItem = nullptr;
    QAction* m_recentSeparator = nullptr;
    QList<QAction*> m_recentActions;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_cablePane = nullptr;
    QtTransferSink m_mainSink;
    std::unique_ptr<ipc::SharedWords> m_sharedWords;
    std::unique_ptr<TransferOrchestrator> m_orchestrator;
    std::unique_ptr<CableMonitor> m_monitor;
    config::RecentFileList m_recentFiles;
    std::string m_selectedLanguage;
    bool m_helpPaneFlag = true;
    bool m_readEnabled = false;
    bool m_cableWarningShown = false;
    int m_untitledCount = 0;
};

} // namespace trelk::app
