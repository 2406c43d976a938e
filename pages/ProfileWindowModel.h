#pragma once

#include "model/EditSession.h"
#include "pages/CBaseView.h"
#include "pages/CZantTrelkTreeView.h"
#include "pages/PageSite.h"
#include "pages/ProfileUndo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trelk {
class ProductSettings;
}

namespace trelk::pages {

// A profile window without its widgets: the navigation tree, the page shown beside it, the
// edit session every change goes through, the Edit command flags, the help pane seam and the
// undo history. The desktop program's profile window owns one, binds the tree and the current
// page's form to widgets, and calls DeliverPosted from its event loop; tests drive it as is.
class ProfileWindowModel : public IPageSite {
public:
    // What the window needs of its open document.
    class IDocument {
    public:
        virtual ~IDocument() = default;
        virtual const CDataItem& Root() const = 0;
        virtual bool IsModified() const = 0;
        virtual void SetModified(bool modified) = 0;
        // The profile's text as it stands (for undo) and a profile text put back in its place;
        // false when the text could not be loaded (the profile stays as it was).
        virtual std::string ProfileXml() const = 0;
        virtual bool RestoreProfileXml(const std::string& xml) = 0;
    };

    ProfileWindowModel(IDocument& document, IPrompt& prompt, const ProductSettings& settings,
                       std::string helpFilePath);
    ~ProfileWindowModel() override;

    // Builds the tree, which shows the Radio Information page; the undo history starts from
    // the profile as it is then.
    void Open();
    CZantTrelkTreeView& Tree() noexcept { return m_tree; }

    // Told after every page switch with the new page (null when building it failed); the old
    // page is still alive during the call and goes at the next DeliverPosted.
    using PageListener = std::function<void(CBaseView* page)>;
    void SetPageListener(PageListener listener) { m_pageListener = std::move(listener); }
    // Called whenever something was posted (a focus request, a retired page), so that the
    // event loop calls DeliverPosted soon.
    void SetPostHook(std::function<void()> hook) { m_postHook = std::move(hook); }
    // Delivers the posted focus requests to the shown page and frees retired pages.
    void DeliverPosted();

    // Makes the pages (MakePage unless replaced, e.g. by a test's own page).
    using PageFactory = std::function<std::unique_ptr<CBaseView>(PageKind)>;
    void SetPageFactory(PageFactory factory) { m_pageFactory = std::move(factory); }

    // The help pane while it is shown (null hides it).
    void SetHelpPane(IHelpPane* pane) noexcept { m_helpPane = pane; }
    // The page area's size; every page gets it at its switch and on change.
    void SetPageSize(int width, int height);

    // Undo and redo of accepted changes (pages and tree alike). After either, the tree is
    // built again and the page of the same item is shown.
    bool CanUndo() const noexcept { return m_undo.CanUndo(); }
    bool CanRedo() const noexcept { return m_undo.CanRedo(); }
    bool Undo() { return m_undo.Undo(m_tree, *this); }
    bool Redo() { return m_undo.Redo(m_tree, *this); }
    // The document was saved: undoing back to here clears the modified mark.
    void MarkSaved() { m_undo.MarkSaved(); }

    // Before Save, Write and Report: the pending tree label is committed, then the shown
    // page validates. False cancels the command.
    bool PrepareForCommand();

    // IPageSite.
    const CDataItem& RootItem() const override;
    EditSession& Session() override { return m_session; }
    IPrompt& Prompt() override { return m_prompt; }
    const ProductSettings& Settings() const override { return m_settings; }
    IHelpPane* HelpPane() override { return m_helpPane; }
    std::string HelpFilePath() const override { return m_helpFilePath; }
    void SetModified() override;
    void NotifyPageUpdate(const void* sender, std::uint32_t hint) override;
    bool SwitchPage(std::uint32_t itemData) override;
    CBaseView* CurrentPage() override { return m_page.get(); }
    bool ValidateCurrentPage() override;
    int ChannelIndex() const override { return m_channelIndex; }
    EditCommandFlags& EditCommands() override { return m_editCommands; }
    void RefreshChannelIcons() override { m_tree.RefreshChannelIcons(); }
    void PostFocusRequest(int message, int argument) override;

private:
    void Posted();

    IDocument& m_document;
    IPrompt& m_prompt;
    const ProductSettings& m_settings;
    std::string m_helpFilePath;
    EditSession m_session;
    CZantTrelkTreeView m_tree;
    std::unique_ptr<CBaseView> m_page;
    std::vector<std::unique_ptr<CBaseView>> m_retired;
    std::vector<std::pair<int, int>> m_posted;
    PageListener m_pageListener;
    PageFactory m_pageFactory;
    std::function<void()> m_postHook;
    IHelpPane* m_helpPane = nullptr;
    EditCommandFlags m_editCommands;
    ProfileUndo m_undo;
    int m_channelIndex = 0;
    Size m_pageSize;
};

} // namespace trelk::pages
