#pragma once

#include "pages/Form.h"
#include "pages/FormTypes.h"
#include "platform/text/StringTable.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace trelk::pages::setting_rows {

// The row layout of the radio setting pages: one setting per row, a right-aligned label
// and its control 30 pixels apart below the title band. Label and control share their top
// so that a hidden row collapses as one.
inline constexpr int kRowTop = 60;
inline constexpr int kRowStep = 30;
inline constexpr int kLabelX = 20;
inline constexpr int kLabelWidth = 250;
inline constexpr int kFieldX = 280;
inline constexpr int kFieldWidth = 160;

constexpr int Top(int row)
{
    return kRowTop + row * kRowStep;
}
constexpr Rect Label(int row)
{
    return {kLabelX, Top(row), kLabelWidth, 20};
}
// An edit field or a drop-down list (a little taller than the label, centred on its row).
constexpr Rect Field(int row, int width = kFieldWidth)
{
    return {kFieldX, Top(row) - 2, width, 22};
}
// The field of a customized code (a few digits).
constexpr Rect CodeField(int row)
{
    return Field(row, 100);
}
constexpr Rect Box(int row)
{
    return {kFieldX, Top(row), 20, 20};
}
// The title band above the rows.
inline constexpr Rect kTitle{15, 15, 440, 28};

// Fills a list with the string-table texts, in order.
inline void SetListTexts(Form& form, ControlId list, std::initializer_list<int> messageIds)
{
    std::vector<std::string> items;
    for (int id : messageIds)
        items.push_back(text::Message(id));
    form.SetItems(list, std::move(items));
}

} // namespace trelk::pages::setting_rows
