#pragma once

#include "pages/FormTypes.h"

#include <span>

namespace trelk::pages {

// The kinds of a layout table entry.
enum class LayoutKind : int {
    Ordinary = 0,
    SubHeading = 1, // sub-heading font, heading band
    Heading = 2,    // heading font, heading band (the page title and section headings)
    GroupFrame = 3, // a box whose bottom edge rises when controls inside it are hidden
    RunBreak = 4,   // repeats an earlier entry's id; only ends the current run
};

// Where an entry stands across the page.
enum class LayoutColumn : int { Full = 0, Left = 1, Right = 2 };

// One entry of a page's control layout table. The table lists the page's controls top to
// bottom, the page title first; Collapse closes the gaps of hidden controls from it and the
// tab order follows it. A table may end with an entry whose id is 0 (nothing after it counts).
struct LayoutEntry {
    ControlId id = 0;
    LayoutKind kind = LayoutKind::Ordinary;
    LayoutColumn column = LayoutColumn::Full;
    bool fixed = false; // neither moves nor passes an offset on when hidden controls collapse
};

using LayoutTable = std::span<const LayoutEntry>;

// One control of a page's template: what it is, where it stands before any collapse, its
// fixed style and the string-table number of its text (0: none, or the page fills it in).
struct ControlTemplate {
    ControlId id = 0;
    ControlKind kind = ControlKind::Label;
    Rect rect;
    unsigned style = kStyleNone; // ControlStyle bits
    int textId = 0;
};

using ControlTemplates = std::span<const ControlTemplate>;

} // namespace trelk::pages
