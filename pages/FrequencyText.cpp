/*
 * Converts between stored frequency values or attribute codes and the text shown for them. No
 * state is kept: each function works from its arguments and the string table. Frequencies stay in
 * whole numbers both ways, so with a point or a comma as separator ParseMegahertz returns exactly
 * the hertz that Megahertz printed. An unknown code gives N/A in the text functions but an empty
 * optional in ListRuleOf.
 */
#include "pages/FrequencyText.h"

#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <cmath>
#include <limits>

namespace trelk::frequency_text {

namespace {

constexpr const char* kNotApplicable = "N/A";

// The search resumes behind the inserted separator, so a separator that itself contains a point is
// not replaced again.
std::string WithSeparator(std::string text, const std::string& decimalSeparator)
{
    for (std::size_t at = text.find('.'); at != std::string::npos;
         at = text.find('.', at + decimalSeparator.size()))
        text.replace(at, 1, decimalSeparator);
    return text;
}

} // namespace

// The remainder is padded to six digits: 462000500 splits into 462 and 500 and prints as
// 462.000500. Unpadded it would read as 462.500.
std::string Megahertz(std::uint32_t hertz, const std::string& decimalSeparator)
{
    // Whole-number arithmetic: the same digits as printing hertz / 1e6 with six decimals.
    return std::to_string(hertz / 1000000) + decimalSeparator + text::Format("%06u", hertz % 1000000);
}

std::optional<std::uint32_t> ParseMegahertz(const std::string& text, const std::string& decimalSeparator)
{
    std::string plain = text;
    // Only the first separator becomes a point. With a comma as separator, "1,234.5" turns into
    // "1.234.5" and the loop refuses it at the second point.
    if (!decimalSeparator.empty() && decimalSeparator != ".") {
        const std::size_t at = plain.find(decimalSeparator);
        if (at != std::string::npos)
            plain.replace(at, decimalSeparator.size(), ".");
    }
    // Digits, at most one point, at least one digit; nothing else (no sign, exponent, blank).
    std::uint64_t whole = 0;
    std::uint64_t fraction = 0; // first seven decimals, for rounding to hertz
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (char c : plain) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = true;
        const int digit = c - '0';
        if (!point) {
            whole = whole * 10 + static_cast<std::uint64_t>(digit);
            // Checked after every digit, so a long text cannot overflow the 64-bit value. The
            // bound is 4295, one above the whole megahertz that fit; the exact limit is tested at
            // the end.
            if (whole > std::numeric_limits<std::uint32_t>::max() / 1000000 + 1)
                return std::nullopt;
        } else if (decimals < 7) {
            fraction = fraction * 10 + static_cast<std::uint64_t>(digit);
            ++decimals;
        }
    }
    // Empty text and a lone point end up here, while ".5" and "5." pass.
    if (!digits)
        return std::nullopt;
    // Scales a short fraction to seven decimals: the 7625 of "462.7625" becomes 7625000.
    while (decimals < 7) {
        fraction *= 10;
        ++decimals;
    }
    // Rounds half up on the seventh decimal; later ones were checked as digits but dropped. A
    // carry reaches the megahertz: 0.9999995 gives (9999995 + 5) / 10 = 1000000 hertz.
    const std::uint64_t hertz = whole * 1000000 + (fraction + 5) / 10;
    if (hertz > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(hertz);
}

std::string BandwidthValue(bool wide, const std::string& decimalSeparator)
{
    return WithSeparator(text::Message(wide ? kMsgBandwidthWide : kMsgBandwidthNarrow), decimalSeparator);
}

std::string BandwidthText(std::int64_t code, const std::string& decimalSeparator)
{
    // The temporary string behind c_str() lives until this return expression ends, long enough for
    // the formatting call.
    auto format = [&](int message, bool wide) {
        return text::FormatMessage(message, BandwidthValue(wide, decimalSeparator).c_str());
    };
    switch (code) {
    case kNarrowOnly:
        return format(kMsgNarrowOnly, false);
    case kWideOnly:
        return format(kMsgWideOnly, true);
    case kSelectableNarrow:
        return format(kMsgSelectableNarrow, false);
    case kSelectableWide:
        return format(kMsgSelectableWide, true);
    default:
        return kNotApplicable;
    }
}

std::string PowerLevelText(std::int64_t code)
{
    switch (code) {
    case kNarrowOnly:
        return text::Message(kMsgLowPowerOnly);
    case kWideOnly:
        return text::Message(kMsgHighPowerOnly);
    case kSelectableNarrow:
        return text::Message(kMsgSelectableLow);
    case kSelectableWide:
        return text::Message(kMsgSelectableHigh);
    default:
        return kNotApplicable;
    }
}

std::string CompanderText(std::int64_t mode)
{
    if (mode == kCompanderOn)
        return text::Message(kMsgOn);
    if (mode == kCompanderOff)
        return text::Message(kMsgOff);
    return kNotApplicable;
}

// The selection is the code's low bit and the enabled flag its second bit, so 2 gives the first
// entry, changeable.
std::optional<ListRule> ListRuleOf(std::int64_t code)
{
    switch (code) {
    case kNarrowOnly:
        return ListRule{0, false};
    case kWideOnly:
        return ListRule{1, false};
    case kSelectableNarrow:
        return ListRule{0, true};
    case kSelectableWide:
        return ListRule{1, true};
    default:
        return std::nullopt;
    }
}

} // namespace trelk::frequency_text
