/*
 * Shows six octal codes in the fields of the page and turns an edited field back into a number for
 * the profile. The base class drives the page: it calls FilterTyped while the user types,
 * CommitCode when a changed field is to be written, and Format when a stored value is shown. The
 * tables tie each label and field to its attribute, and the page keeps no state of its own.
 */
#include "pages/CCustomizedDPLView.h"

#include "pages/FilterNumericText.h"
#include "pages/SettingRows.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

namespace trelk::pages {

namespace {

using C = CCustomizedDPLView;

using setting_rows::CodeField;
using setting_rows::Label;

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, setting_rows::kTitle, kStyleNone, kMsgCustomizedDplCode},
    {C::LabelId(0), ControlKind::Label, Label(0), kAlignRight, kMsgDplCode214},
    {C::FieldId(0), ControlKind::Edit, CodeField(0), kNumeric, 0},
    {C::LabelId(1), ControlKind::Label, Label(1), kAlignRight, kMsgDplCode215},
    {C::FieldId(1), ControlKind::Edit, CodeField(1), kNumeric, 0},
    {C::LabelId(2), ControlKind::Label, Label(2), kAlignRight, kMsgDplCode216},
    {C::FieldId(2), ControlKind::Edit, CodeField(2), kNumeric, 0},
    {C::LabelId(3), ControlKind::Label, Label(3), kAlignRight, kMsgDplCode217},
    {C::FieldId(3), ControlKind::Edit, CodeField(3), kNumeric, 0},
    {C::LabelId(4), ControlKind::Label, Label(4), kAlignRight, kMsgDplCode218},
    {C::FieldId(4), ControlKind::Edit, CodeField(4), kNumeric, 0},
    {C::LabelId(5), ControlKind::Label, Label(5), kAlignRight, kMsgDplCode219},
    {C::FieldId(5), ControlKind::Edit, CodeField(5), kNumeric, 0},
};

constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {C::LabelId(0)},
    {C::FieldId(0)},
    {C::LabelId(1)},
    {C::FieldId(1)},
    {C::LabelId(2)},
    {C::FieldId(2)},
    {C::LabelId(3)},
    {C::FieldId(3)},
    {C::LabelId(4)},
    {C::FieldId(4)},
    {C::LabelId(5)},
    {C::FieldId(5)},
    {0},
};

// The base class holds this table by reference, so it has to outlive the page. The attributes
// start with PLcode here too; only the numbers 214 to 219 keep them apart from those of the PL
// page.
const CCustomizedCodeView::Codes kCodes = {
    {{
        {C::LabelId(0), C::FieldId(0), "PLcode214"},
        {C::LabelId(1), C::FieldId(1), "PLcode215"},
        {C::LabelId(2), C::FieldId(2), "PLcode216"},
        {C::LabelId(3), C::FieldId(3), "PLcode217"},
        {C::LabelId(4), C::FieldId(4), "PLcode218"},
        {C::LabelId(5), C::FieldId(5), "PLcode219"},
    }},
    C::kMaxLength,
    kMsgCustomDplInvalid,
};

} // namespace

CCustomizedDPLView::CCustomizedDPLView()
    : CCustomizedCodeView(PageKind::CustomizedDPL, kControls, kLayout, kCodes)
{
}

std::string CCustomizedDPLView::FormatCode(std::int64_t value)
{
    // Three is a minimum width: 19 gives "023", and 512 would give "1000". The cast is there
    // because %llo takes an unsigned argument.
    return text::Format("%03llo", static_cast<unsigned long long>(value));
}

std::string CCustomizedDPLView::Format(std::int64_t value) const
{
    return FormatCode(value);
}

void CCustomizedDPLView::FilterTyped(ControlId field)
{
    FilterNumericText(GetForm(), field, false, NumericClass::Octal, "");
}

bool CCustomizedDPLView::CommitCode(ControlId field, const char* attribute)
{
    // An empty field is refused here without asking the rule script, since the loop below would
    // otherwise turn it into code 0.
    const std::string& text = GetForm().Text(field);
    if (text.empty())
        return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '7')
            break;
        // Each digit shifts the value by one octal place: "023" goes 0, 2, 19. Three digits reach
        // at most 511.
        value = value * 8 + (c - '0');
    }
    if (!WriteValue(attribute, value))
        return false;
    // "7" is shown as "007" and no longer counts as changed.
    ShowValue(field, value);
    return true;
}

} // namespace trelk::pages
