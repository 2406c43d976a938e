#pragma once

#include "pages/PageSite.h"

#include <cstdint>

class QWidget;

namespace trelk {
class ProfileDocument;
}
namespace trelk::pages {
class CBaseView;
}

namespace trelk::app {

// The seam between the profile window (CChildFrame) and what it shows: the navigation tree on
// the left and the page of the selected tree item on the right. The profile window owns the
// splitters and the help pane; a page factory makes the views. Until the page framework
// installs its factory, placeholders are shown.

// The views get the profile window as their pages::IPageSite: a page of the page framework
// runs OnInitialUpdate(host) with it.

// Item data of a tree item and the argument of SwitchPage: the low 16 bits are the page kind
// (0 Radio Information ... 9 Customized DPL), the high 16 bits the channel position.
constexpr std::uint32_t MakeItemData(int pageKind, int channel)
{
    return static_cast<std::uint32_t>(pageKind & 0xFFFF) | (static_cast<std::uint32_t>(channel & 0xFFFF) << 16);
}
constexpr int kPageKindCount = 10;
constexpr int kRadioInfoPage = 0;

// Commands the main window routes to the views of the active profile window.
enum class EditCommand { Add, Delete, Rename };

// What the profile window offers its views: everything a page or the tree reaches outside
// itself (pages::IPageSite: the profile, the edit session, the prompt, the settings, the help
// pane, the page switch, the Edit command flags) and, for the Qt views, the document, the view
// shown and the panes. Every call acts on this profile window.
class IPageHost : public pages::IPageSite {
public:
    virtual ProfileDocument& Document() = 0;
    // The Qt view of the page shown (null while there is none).
    virtual class IPageView* GetCurrentPage() = 0;
    // Builds the tree and the Radio Information page anew (after the profile was replaced).
    virtual void RebuildPanes() = 0;
    // Makes the page pane the active one (a page taking the focus back after refused input).
    virtual void ActivatePagePane() = 0;
};

// A view of the profile window: the tree or a page.
class IPaneView {
public:
    virtual ~IPaneView() = default;
    virtual QWidget* Widget() = 0;
    // Called once after the view was placed in its pane.
    virtual void InitialUpdate() {}
    // The document update broadcast of IPageSite::NotifyPageUpdate (sender: the view that
    // sent it, as it passed itself).
    virtual void OnDocumentUpdate(const void* /*sender*/, std::uint32_t /*hint*/) {}
    // IPageSite::RefreshChannelIcons reaches the tree here.
    virtual void RefreshChannelIcons() {}
    // Add, Delete, Rename from the Edit menu, the toolbar or the accelerators; true when the
    // view handled it.
    virtual bool OnEditCommand(EditCommand /*command*/) { return false; }
};

// The page of one page kind.
class IPageView : public IPaneView {
public:
    virtual int PageKind() const = 0;
    // The toolkit-free page behind the view, when there is one (focus requests reach it).
    virtual pages::CBaseView* Page() { return nullptr; }
    // Takes the values of the page's fields; false (after telling the user why) when one is
    // not acceptable.
    virtual bool ValidatePage() { return true; }
};

// Makes the views. The profile window owns what it gets (it deletes the widget, whose
// destruction must delete the view object as well: make the view the widget itself or a
// child object of it).
class IPageFactory {
public:
    virtual ~IPageFactory() = default;
    virtual IPaneView* CreateTree(IPageHost& host, QWidget* parent) = 0;
    // Null for a page kind outside 0 to 9.
    virtual IPageView* CreatePage(int pageKind, IPageHost& host, QWidget* parent) = 0;
};

// The factory the profile windows use; the placeholder factory until one is installed. The
// factory is not owned and must outlive every profile window.
IPageFactory& CurrentPageFactory();
void SetPageFactory(IPageFactory* factory);

// The enabling of Add, Delete and Rename, computed by the tree for its selected item and
// cleared by the pages and the help pane; read by the Edit menu, the toolbar and the tree's
// context menu. One set for the process. UI thread only.
pages::EditCommandFlags& SharedEditCommandFlags();

} // namespace trelk::app
