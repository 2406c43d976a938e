/*
 * Translates between what a profile stores for a channel, namely frequency table indexes and
 * squelch code numbers, and the values written in table cells. The constructor reads the limits
 * once, and the lookups afterwards search within them. MeaningOf turns a code into a comparable
 * tone or DPL value, and CodeFor searches for the code with a given meaning. Both reverse lookups
 * try the stored value first, so a cell that still means the same keeps its number.
 */
#include "pages/ChannelCsvProfile.h"

#include "model/ProfileFormat.h"
#include "pages/ChannelCsvText.h"
#include "pages/ChannelRules.h"
#include "pages/FrequencyText.h"
#include "pages/SquelchCodes.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace trelk::channel_csv {

namespace el = format::element;
namespace at = format::attr;

ChannelCsvProfile::ChannelCsvProfile(const CDataItem& root)
    : root(root), limit(root.GetChildByName(el::kLimit)), setting(root.GetChildByName(el::kSetting)),
      channels(root.GetChildByName(el::kChannels)), frequencies(root.GetChildByName(el::kFrequencies))
{
    low = limit.GetAttributeNumber(at::kStartFreq);
    high = limit.GetAttributeNumber(at::kEndFreq);
    maxCodes = std::min<std::int64_t>(limit.GetAttributeNumber(at::kMaxCodes), squelch::kMaxCode);
    // Both channel counts are capped by the entries really present, so positions below them can be
    // used as indexes.
    maxChannels = std::min<int>(static_cast<int>(limit.GetAttributeNumber(at::kMaxChannels)), channels.GetChildCount());
    inUse = std::min(channel_rules::ChannelsInUse(root), channels.GetChildCount());
}

std::uint32_t ChannelCsvProfile::Hertz(std::int64_t index) const
{
    CDataItem entry = frequencies.GetChildByIndex(static_cast<int>(index));
    // A missing table entry reads as 0 Hz.
    return entry.IsBound() ? static_cast<std::uint32_t>(entry.GetAttributeNumber(at::kFreq)) : 0;
}

std::string ChannelCsvProfile::Megahertz(std::int64_t index) const
{
    return frequency_text::Megahertz(Hertz(index), kPoint);
}

// Reduces a code to its kind, number and inversion, so that different codes with the same effect
// compare equal. Codes outside the valid range give the default meaning.
CodeMeaning ChannelCsvProfile::MeaningOf(int code) const
{
    using Kind = CodeMeaning::Kind;
    if (code <= squelch::kNoCode || code > squelch::kMaxCode)
        return {};
    // Customized codes carry no fixed value; their number is read from the profile's settings and
    // used as it stands.
    if (squelch::IsCustomPl(code))
        return {Kind::Tone, static_cast<int>(setting.GetAttributeNumber(squelch::CustomAttributeName(code))), false};
    if (squelch::IsCustomDpl(code))
        return {Kind::Dpl, static_cast<int>(setting.GetAttributeNumber(squelch::CustomAttributeName(code))), false};
    if (int normal = squelch::InvertedOf(code)) {
        // An inverted code takes its number from its normal partner and differs only in the flag.
        CodeMeaning m = MeaningOf(normal);
        m.inverted = true;
        return m;
    }
    const std::string table = squelch::TableText(code);
    if (table.rfind("DPL ", 0) == 0)
        return {Kind::Dpl, static_cast<int>(std::strtol(table.c_str() + 4, nullptr, 8)), false};
    // Tones are held in tenths, so "67.0" becomes 670. Rounding keeps a product just below a whole
    // number from being cut to the one beneath.
    return {Kind::Tone, static_cast<int>(std::lround(std::strtod(table.c_str(), nullptr) * 10)), false};
}

std::optional<int> ChannelCsvProfile::CodeFor(const CodeMeaning& wanted, int stored) const
{
    // Several codes can share a meaning, for instance a customized tone equal to a standard one;
    // the stored code wins over the lowest match.
    if (stored >= 0 && stored <= maxCodes && MeaningOf(stored) == wanted)
        return stored;
    for (int code = 0; code <= maxCodes; ++code)
        if (MeaningOf(code) == wanted)
            return code;
    return std::nullopt;
}

std::optional<std::int64_t> ChannelCsvProfile::FrequencyIndex(const std::string& cell, std::int64_t stored,
                                                              std::string& problem) const
{
    const std::optional<std::uint32_t> hertz = ParseHertz(cell);
    if (!hertz) {
        problem = text::FormatMessage(kMsgCsvNotAFrequency, Trimmed(cell).c_str());
        return std::nullopt;
    }
    // Tested before the band limits, so an unchanged frequency is accepted even outside them. The
    // IsBound test keeps a missing entry, which reads as 0, from matching a cell of 0.
    if (stored >= 0 && frequencies.GetChildByIndex(static_cast<int>(stored)).IsBound() && Hertz(stored) == *hertz)
        return stored;
    const std::string mhz = frequency_text::Megahertz(*hertz, kPoint);
    // Both band limits themselves are allowed.
    if (*hertz < low || *hertz > high) {
        problem = text::FormatMessage(kMsgCsvOutsideBand, mhz.c_str(),
                                      frequency_text::Megahertz(static_cast<std::uint32_t>(low), kPoint).c_str(),
                                      frequency_text::Megahertz(static_cast<std::uint32_t>(high), kPoint).c_str());
        return std::nullopt;
    }
    const int count = frequencies.GetChildCount();
    // Only an exact match counts, with no rounding to a neighbouring entry; among equal entries
    // the lowest index is returned.
    for (int i = 0; i < count; ++i)
        if (Hertz(i) == *hertz)
            return i;
    problem = text::FormatMessage(kMsgCsvNotInFrequencyTable, mhz.c_str());
    return std::nullopt;
}

} // namespace trelk::channel_csv
