#pragma once

#include "app/PageSeam.h"

namespace trelk::app {

// The views shown until the page framework installs its factory: a tree listing the page
// kinds and a page that names its kind. They use the seam exactly as the real views do.
class PlaceholderPageFactory final : public IPageFactory {
public:
    IPaneView* CreateTree(IPageHost& host, QWidget* parent) override;
    IPageView* CreatePage(pages::CBaseView& page, IPageHost& host, QWidget* parent) override;
};

// The name of a page kind, for titles and the placeholders ("" outside 0 to 9).
const char* PageKindName(int pageKind);

} // namespace trelk::app
