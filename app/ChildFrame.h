#pragma once

#include "app/PageSeam.h"
#include "pages/ProfileWindowModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QSplitter;

namespace trelk {
class ProfileDocument;
} // namespace trelk

namespace trelk::app {

class HelpView;

// The profile window: one open profile with the navigation tree in a 200 pixel column on the
// left and the page of the selected tree item on the right, optionally above a help pane
// (150 pixels at first; the height the user drags it to is kept for later toggles and
// resizes). It owns the document and the toolkit-free window model (tree, page shown, edit
// session), shows them through the page factory's views and is their site.
class ChildFrame final : public QWidget, public IPageHost {
    Q_OBJECT
public:
    // The navigation pane opens as wide as its widest label needs, from kTreeWidth up to
    // kMaxTreeWidth (translated labels are longer); the user may drag it either way.
    static constexpr int kTreeWidth = 200;
    static constexpr int kMaxTreeWidth = 320;
    static constexpr int kInitialHelpHeight = 150;

    // title: the document's title while it has no path ("Profile1").
    ChildFrame(std::unique_ptr<ProfileDocument> document, const QString& title, bool showHelpPane,
               QWidget* parent = nullptr);
    ~ChildFrame() override;

    // The document's title: its file name, or the untitled name.
    QString Title() const;
    // The file's path changed (after a save).
    void SetPathTitle();
    // Asked before the window closes; false keeps it open.
    void SetCloseGuard(std::function<bool(ChildFrame&)> guard) { m_closeGuard = std::move(guard); }
    // Closes without asking (the question was answered already).
    void CloseUnchecked();
    // Before Save, Write and Report: the tree's pending label, then the page's values.
    bool PrepareForCommand() { return m_model->PrepareForCommand(); }

    bool IsHelpPaneShown() const { return m_helpSplitter != nullptr; }
    void ToggleHelpPane();
    int HelpPaneHeight() const { return m_helpHeight; }
    HelpView* HelpPaneView() const { return m_helpView; }
    IPaneView* TreeView() const { return m_tree; }
    int CurrentPageKind() const;

    // The title and its modified mark from the document.
    void RefreshTitle();

    // IPageHost
    pages::ProfileWindowModel& Model() override { return *m_model; }
    ProfileDocument& Document() override { return *m_document; }
    IPageView* GetCurrentPage() override { return m_page; }
    void RebuildPanes() override;
    void ActivatePagePane() override;

    // pages::IPageSite, delegated to the model.
    const CDataItem& RootItem() const override { return m_model->RootItem(); }
    EditSession& Session() override { return m_model->Session(); }
    IPrompt& Prompt() override { return m_model->Prompt(); }
    const ProductSettings& Settings() const override { return m_model->Settings(); }
    pages::IHelpPane* HelpPane() override { return m_model->HelpPane(); }
    std::string HelpFilePath() const override { return m_model->HelpFilePath(); }
    void SetModified() override;
    void NotifyPageUpdate(const void* sender, std::uint32_t hint) override;
    bool SwitchPage(std::uint32_t itemData) override { return m_model->SwitchPage(itemData); }
    pages::CBaseView* CurrentPage() override { return m_model->CurrentPage(); }
    bool ValidateCurrentPage() override { return m_model->ValidateCurrentPage(); }
    int ChannelIndex() const override { return m_model->ChannelIndex(); }
    pages::EditCommandFlags& EditCommands() override { return m_model->EditCommands(); }
    void RefreshChannelIcons() override { m_model->RefreshChannelIcons(); }
    void PostFocusRequest(int message, int argument) override { m_model->PostFocusRequest(message, argument); }
    pages::FrequencyPageMemory& FrequencyPosition() override { return m_model->FrequencyPosition(); }

signals:
    // The help pane was shown or hidden by the user.
    void helpPaneToggled(bool shown);
    void modifiedChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class DocumentAccess;

    // The model switched pages: the view of the new page (null when none) replaces the old.
    void ShowPage(pages::CBaseView* page);
    void PlacePageView(pages::CBaseView* page);
    void RetirePageView();
    void CreateHelpSplitter();
    int FittingTreeWidth() const;
    void RememberHelpHeight();
    void KeepHelpHeight();
    // Widgets leave their pane at once and are deleted from the event loop: a view may be
    // running the handler that led to its replacement.
    void RetireWidget(QWidget* widget);
    void FlushRetired();
    void SchedulePosted();

    std::unique_ptr<ProfileDocument> m_document;
    std::unique_ptr<DocumentAccess> m_access;
    std::unique_ptr<pages::ProfileWindowModel> m_model;
    QString m_untitled;
    std::function<bool(ChildFrame&)> m_closeGuard;
    bool m_closeUnchecked = false;
    QSplitter* m_mainSplitter = nullptr;
    QSplitter* m_helpSplitter = nullptr;
    HelpView* m_helpView = nullptr;
    IPaneView* m_tree = nullptr;
    IPageView* m_page = nullptr;
    QWidget* m_pageWidget = nullptr;
    int m_helpHeight = kInitialHelpHeight;
    bool m_flushScheduled = false;
    QList<QPointer<QWidget>> m_retired;
};

} // namespace trelk::app
