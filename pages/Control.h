#pragma once

#include "pages/FormTypes.h"

#include <string>
#include <vector>

namespace trelk::pages {

// One column of a Table control.
struct TableColumn {
    std::string heading;
    int width = 0; // page pixels; 0 = the rest of the table's width
    bool alignRight = false;
    bool operator==(const TableColumn&) const = default;
};

// The state of one control of a form. Pages change it only through the Form, which tells the
// binder; the binder changes it only through the Form's user events.
struct Control {
    ControlId id = 0;
    ControlKind kind = ControlKind::Label;
    unsigned style = kStyleNone; // ControlStyle bits

    // Label, Edit, Button, CheckBox, GroupFrame, HeadingBand: the text shown. In Label,
    // Button and CheckBox texts "&" marks the mnemonic letter ("&&" is an ampersand).
    std::string text;
    // List: its entries. Table: the rows, each a list of cells (one per column).
    std::vector<std::string> items;
    std::vector<TableColumn> columns;
    std::vector<std::vector<std::string>> rows;
    // List and Table: the current entry (-1: none). With kMultiSelect the selected entries
    // are `selections` (kept in rising order) and `selection` is the entry with the focus.
    int selection = -1;
    std::vector<int> selections;
    // Table: the first row shown (its scroll position).
    int topRow = 0;
    // CheckBox.
    bool checked = false;

    bool enabled = true;
    bool visible = true;
    bool readOnly = false; // Edit: text cannot be changed (it can be selected and copied)
    int maxLength = 0;     // Edit: most characters accepted, 0 = no limit

    Rect rect;
    FontRole font = FontRole::Normal;
    bool band = false; // drawn as a heading band (fill kHeadingBandFill, text kHeadingBandText)

    // The name screen readers and automation find the control by: the text of its label.
    std::string accessibleName;
    // Picture: the image file, relative to the installation's lib directory.
    std::string picture;

    bool HasStyle(unsigned bits) const noexcept { return (style & bits) == bits; }
    // Whether the user can reach the control with the keyboard right now.
    bool IsFocusable() const noexcept
    {
        if (!visible || !enabled)
            return false;
        switch (kind) {
        case ControlKind::Edit:
        case ControlKind::List:
        case ControlKind::CheckBox:
        case ControlKind::Button:
        case ControlKind::Table:
            return true;
        default:
            return false;
        }
    }
};

// Bits telling an observer what changed on a control.
inline constexpr unsigned kChangedText = 1u << 0;
inline constexpr unsigned kChangedItems = 1u << 1;     // items, columns or rows
inline constexpr unsigned kChangedSelection = 1u << 2; // selection, selections or topRow
inline constexpr unsigned kChangedChecked = 1u << 3;
inline constexpr unsigned kChangedEnabled = 1u << 4;
inline constexpr unsigned kChangedVisible = 1u << 5;
inline constexpr unsigned kChangedReadOnly = 1u << 6;
inline constexpr unsigned kChangedRect = 1u << 7;
inline constexpr unsigned kChangedFont = 1u << 8; // font or band
inline constexpr unsigned kChangedAccessible = 1u << 9;
inline constexpr unsigned kChangedStyle = 1u << 10; // style bits or maxLength
inline constexpr unsigned kChangedPicture = 1u << 11;
inline constexpr unsigned kChangedAll = 0xFFFu;

} // namespace trelk::pages
