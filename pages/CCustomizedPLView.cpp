/*
 * Shows six tones with one decimal and stores them as whole tenths, so 103.5 is held as 1035.
 * FormatTone and ParseTone convert between the two without floating point, using the language's
 * decimal separator. Typed text is filtered and cut to one decimal on the way in, and CommitCode
 * filters once more before it parses and writes the value. The base class decides when these steps
 * run.
 */
#include "pages/CCustomizedPLView.h"

#include "pages/FilterNumericText.h"
#include "pages/SettingRows.h"
#include "platform/text/MessageIds.h"

namespace trelk::pages {

namespace {

using C = CCustomizedPLView;

using setting_rows::CodeField;
using setting_rows::Label;

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, setting_rows::kTitle, kStyleNone, kMsgCustomizedPlCode},
    {1078, ControlKind::Label, Label(0), kAlignRight, kMsgPlCode124},
    {C::FieldId(0), ControlKind::Edit, CodeField(0), kNumeric, 0},
    {1079, ControlKind::Label, Label(1), kAlignRight, kMsgPlCode125},
    {C::FieldId(1), ControlKind::Edit, CodeField(1), kNumeric, 0},
    {1080, ControlKind::Label, Label(2), kAlignRight, kMsgPlCode126},
    {C::FieldId(2), ControlKind::Edit, CodeField(2), kNumeric, 0},
    {1081, ControlKind::Label, Label(3), kAlignRight, kMsgPlCode127},
    {C::FieldId(3), ControlKind::Edit, CodeField(3), kNumeric, 0},
    {1082, ControlKind::Label, Label(4), kAlignRight, kMsgPlCode128},
    {C::FieldId(4), ControlKind::Edit, CodeField(4), kNumeric, 0},
    {1083, ControlKind::Label, Label(5), kAlignRight, kMsgPlCode129},
    {C::FieldId(5), ControlKind::Edit, CodeField(5), kNumeric, 0},
};

constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {1078},
    {C::FieldId(0)},
    {1079},
    {C::FieldId(1)},
    {1080},
    {C::FieldId(2)},
    {1081},
    {C::FieldId(3)},
    {1082},
    {C::FieldId(4)},
    {1083},
    {C::FieldId(5)},
    {0},
};

const CCustomizedCodeView::Codes kCodes = {
    {{
        {1078, C::FieldId(0), "PLcode124"},
        {1079, C::FieldId(1), "PLcode125"},
        {1080, C::FieldId(2), "PLcode126"},
        {1081, C::FieldId(3), "PLcode127"},
        {1082, C::FieldId(4), "PLcode128"},
        {1083, C::FieldId(5), "PLcode129"},
    }},
    C::kMaxLength,
    kMsgCustomPlInvalid,
};

// The text with the language's separator written as ".".
std::string WithPoint(std::string text, const std::string& separator)
{
    // With an empty separator find would match at every position, and with "." there is nothing to
    // replace.
    if (separator.empty() || separator == ".")
        return text;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1))
        text.replace(at, separator.size(), ".");
    return text;
}

} // namespace

CCustomizedPLView::CCustomizedPLView()
    : CCustomizedCodeView(PageKind::CustomizedPL, kControls, kLayout, kCodes)
{
}

std::string CCustomizedPLView::FormatTone(std::int64_t tenths, const std::string& separator)
{
    // Whole-number arithmetic: every stored value shows exactly.
    const char* sign = tenths < 0 ? "-" : "";
    // The sign is taken off first because the whole part alone can lose it: -5 divides to 0, yet
    // has to show as "-0.5".
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    return sign + std::to_string(magnitude / 10) + separator + std::to_string(magnitude % 10);
}

std::int64_t CCustomizedPLView::ParseTone(const std::string& text, const std::string& separator)
{
    // Read as decimal digits: exact, and no locale setting of the process decides what
    // separator a number parser takes.
    const std::string plain = WithPoint(text, separator);
    std::int64_t whole = 0;
    std::size_t at = 0;
    for (; at < plain.size() && plain[at] >= '0' && plain[at] <= '9'; ++at) {
        // Digits past this bound are skipped but still walked over, so the decimal behind them is
        // found. The whole part stays below 1000000000 and cannot overflow, however long the text
        // is.
        if (whole < 100000000)
            whole = whole * 10 + (plain[at] - '0');
    }
    std::int64_t tenth = 0;
    // Only the first decimal counts, and it is cut, not rounded: "67.05" gives 670 and "67" gives
    // 670 as well. A point with no digit after it adds nothing.
    if (at + 1 < plain.size() && plain[at] == '.' && plain[at + 1] >= '0' && plain[at + 1] <= '9')
        tenth = plain[at + 1] - '0';
    return whole * 10 + tenth;
}

std::string CCustomizedPLView::Format(std::int64_t value) const
{
    return FormatTone(value, DecimalSeparator());
}

void CCustomizedPLView::FilterTyped(ControlId field)
{
    const std::string separator = DecimalSeparator();
    FilterNumericText(GetForm(), field, true, NumericClass::Decimal, separator);
    const std::string text = WithPoint(GetForm().Text(field), separator);
    if (text.empty())
        return;
    // One decimal at most: "67.05" becomes "67.0" as it is typed.
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.size() - point - 1 <= 1)
        return;
    // Keeps the text up to the point and one digit, then puts the language's separator back. The
    // replacement comes last because the position was found in the text written with ".".
    std::string cut = text.substr(0, point + 2);
    cut.replace(point, 1, separator);
    SetTypedText(field, cut);
}

bool CCustomizedPLView::CommitCode(ControlId field, const char* attribute)
{
    const std::string separator = DecimalSeparator();
    // Filtering again makes the parsed text hold to the same rules as typed text. An empty field
    // is not refused here as on the DPL page: it parses to 0, and the rule script decides.
    FilterNumericText(GetForm(), field, true, NumericClass::Decimal, separator);
    // Accepted or not, the field keeps the text as typed and still counts as changed.
    return WriteValue(attribute, ParseTone(GetForm().Text(field), separator));
}

} // namespace trelk::pages
