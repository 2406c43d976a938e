#pragma once

#include "pages/PageSite.h"

#include <cstdint>

class QWidget;

namespace trelk {
class ProfileDocument;
}
namespace trelk::pages {
class CBaseView;
class ProfileWindowModel;
} // namespace trelk::pages

namespace trelk::app {

// The seam between the profile window (CChildFrame) and what it shows: the navigation tree on
// the left and the page of the selected tree item on the right. The profile window owns the
// splitters and the help pane; a page factory makes the views. Until the page framework
// installs its factory, placeholders are shown. The main window sends Add, Delete and Rename
// to Model().Tree() (OnAdd, OnDelete, OnRename) and reads their enabling from EditCommands().

// What the profile window offers its views. It is the pages' site (pages::IPageSite, every
// call delegated to the window's pages::ProfileWindowModel, which holds the tree model, the
// page shown and the edit session) and, for the Qt views, the model, the document, the view
// shown and the panes. Every call acts on this profile window.
class IPageHost : public pages::IPageSite {
public:
    virtual pages::ProfileWindowModel& Model() = 0;
    virtual ProfileDocument& Document() = 0;
    // The Qt view of the page shown (null while there is none).
    virtual class IPageView* GetCurrentPage() = 0;
    // Builds the tree and the Radio Information page anew (after the profile was replaced).
    virtual void RebuildPanes() = 0;
    // Makes the page pane the active one (a page taking the focus back after refused input).
    virtual void ActivatePagePane() = 0;
};

// A view of the profile window: the tree or a page. The widget must delete the view object
// with itself (make the view the widget, or a child object of it).
class IPaneView {
public:
    virtual ~IPaneView() = default;
    virtual QWidget* Widget() = 0;
};

// The Qt view of one page (a pages::CBaseView shown by the window's model).
class IPageView : public IPaneView {
public:
    virtual pages::CBaseView& Page() = 0;
};

// Makes the Qt views. The profile window owns what it gets. The tree view shows
// host.Model().Tree() and follows it (pages::ITreeObserver); a page view shows the form of
// the page the model has just switched to and sends the user's events to it. The page view
// goes (and is deleted) before its page.
class IPageFactory {
public:
    virtual ~IPageFactory() = default;
    virtual IPaneView* CreateTree(IPageHost& host, QWidget* parent) = 0;
    virtual IPageView* CreatePage(pages::CBaseView& page, IPageHost& host, QWidget* parent) = 0;
};

// The factory the profile windows use; the placeholder factory until one is installed. The
// factory is not owned and must outlive every profile window.
IPageFactory& CurrentPageFactory();
void SetPageFactory(IPageFactory* factory);

} // namespace trelk::app
