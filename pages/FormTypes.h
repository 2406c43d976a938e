#pragma once

#include <algorithm>
#include <cstdint>

namespace trelk::pages {

// A control's numeric id: the key by which the visibility settings, the help map and the
// page's layout table name it.
using ControlId = std::uint32_t;

// Page coordinates are pixels of a 96 dpi screen with the default font; the binder scales
// them for the real screen.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Left() const noexcept { return x; }
    int Top() const noexcept { return y; }
    int Right() const noexcept { return x + width; }
    int Bottom() const noexcept { return y + height; }
    bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }
    bool Contains(const Rect& other) const noexcept
    {
        return other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
    }
    // The smallest rectangle holding both (an empty one adds nothing).
    Rect United(const Rect& other) const noexcept
    {
        if (IsEmpty())
            return other;
        if (other.IsEmpty())
            return *this;
        const int left = std::min(x, other.x);
        const int top = std::min(y, other.y);
        return {left, top, std::max(Right(), other.Right()) - left, std::max(Bottom(), other.Bottom()) - top};
    }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

// What a control is; the binder makes one widget of the matching kind.
enum class ControlKind {
    Label,       // static text
    Edit,        // single-line text field
    List,        // drop-down list (or a list box with kListBox)
    CheckBox,    // check box (its text usually stands in a label beside it)
    Button,      // push button
    GroupFrame,  // a box around other controls
    HeadingBand, // a title or section band (heading colours)
    Table,       // report-style list with column headings, one row per entry
    Picture,     // an image from the installation
};

// Fixed properties given when the control is made (a bit set).
enum ControlStyle : unsigned {
    kStyleNone = 0,
    kAlignRight = 1u << 0,    // text right-aligned (labels beside their fields)
    kAlignCentre = 1u << 1,   // text centred
    kListBox = 1u << 2,       // List: an open list box instead of a drop-down
    kMultiSelect = 1u << 3,   // List (list box) and Table: several entries may be selected
    kPassword = 1u << 4,      // Edit: characters shown as dots
    kNoPaste = 1u << 5,       // Edit: paste refused (keyboard, menu, drag and drop)
    kNoContextMenu = 1u << 6, // no context menu on the control
    kRepeaterOnly = 1u << 7,  // shown only for repeater models, whatever the settings say
    kTemplateOnly = 1u << 8,  // reads attributes only templates carry: optional for radio profiles
    kWarningText = 1u << 9,   // Label: red text (notes and warnings)
    kNumeric = 1u << 10,      // Edit: the page filters the text to digits (a hint for input methods)
};

// The fonts a page uses: the default one, the heading font (weight 700, 12 pt) for the
// title and section headings, the sub-heading font (weight 600, 10.8 pt).
enum class FontRole { Normal, Heading, SubHeading };

// The page's colours.
inline constexpr Colour kPageBackground{255, 255, 255};
inline constexpr Colour kHeadingBandFill{192, 192, 255};
inline constexpr Colour kHeadingBandText{255, 255, 255};
inline constexpr Colour kWarningTextColour{255, 0, 0};

// The sizes of the two page fonts.
inline constexpr int kHeadingFontWeight = 700;
inline constexpr double kHeadingFontPoints = 12.0;
inline constexpr int kSubHeadingFontWeight = 600;
inline constexpr double kSubHeadingFontPoints = 10.8;

} // namespace trelk::pages
