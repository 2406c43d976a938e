#pragma once

#include "pages/Form.h"
#include "pages/LayoutTable.h"

#include <vector>

namespace trelk::pages::layout {

// Gaps and margins of a page, in page pixels.
inline constexpr int kMargin = 15;      // page edge to title, and the gap a hidden run leaves
inline constexpr int kTitleHeight = 28; // the title band's height after centring
inline constexpr int kScrollExtra = 58; // below the controls in the scroll height

// The entries that count: up to (not including) the first entry whose id is 0.
LayoutTable Entries(LayoutTable table);
// The page title: the first entry's id (0 for an empty table).
ControlId TitleOf(LayoutTable table);
// Every id of the table once, in table order (run breaks add nothing).
std::vector<ControlId> TableOrder(LayoutTable table);

// Closes the gaps that hidden controls leave (the table's runs and two-column sections):
// the title goes to 15 pixels below the page top, a hidden control's place is taken by the
// next control of its run, a hidden last control moves the following runs up by its height
// plus 15, a two-column section shrinks by the smallest loss of its columns and its group
// frames' bottom edges rise by as much.
void Collapse(Form& form, LayoutTable table);

// Hides every control that lies inside a hidden group frame of the table.
void HideInsideHiddenFrames(Form& form, LayoutTable table);

// The union of the visible controls listed after the title.
Rect VisibleUnion(const Form& form, LayoutTable table);

// Centres the controls under a title band as wide as the page (less 15 on each side) or as
// the controls plus 30, whichever is wider; the title goes to (15, 15), 28 high.
void Centre(Form& form, LayoutTable table, int pageWidth);

// The scroll area the page needs: width of the union + 30; height from the higher of the
// union's top and the title's bottom to the union's bottom, + 58.
Size ScrollSizeFor(const Form& form, LayoutTable table);

} // namespace trelk::pages::layout
