#pragma once

#include "pages/CBaseView.h"

#include <memory>

namespace trelk::pages {

// Makes the page of a kind (the page switch's table). A kind whose page is not built yet
// gets a page that shows only its title, so the tree works for every item.
std::unique_ptr<CBaseView> MakePage(PageKind kind);

// The page shown for a kind that has no page of its own yet: its title band alone.
class CPlaceholderView : public CBaseView {
public:
    explicit CPlaceholderView(PageKind kind);
};

} // namespace trelk::pages
