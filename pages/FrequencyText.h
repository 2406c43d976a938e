#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace trelk {

class CDataItem;

// How frequencies and the codes of a frequency entry read on the pages, with the current
// language's decimal separator (passed in, so reports and tests may choose another).
namespace frequency_text {

// Codes of an entry's bandwidth and power_level attributes.
inline constexpr int kNarrowOnly = 0;       // 12.5 kHz only / low power only
inline constexpr int kWideOnly = 1;         // 25 kHz only / high power only
inline constexpr int kSelectableNarrow = 2; // selectable, 12.5 kHz / low by default
inline constexpr int kSelectableWide = 3;   // selectable, 25 kHz / high by default
// compander_lle_mode
inline constexpr int kCompanderOn = 2;
inline constexpr int kCompanderOff = 3;

// Hertz as megahertz with six decimals: 462762500 -> "462.762500".
std::string Megahertz(std::uint32_t hertz, const std::string& decimalSeparator);
// The reverse, for a text such as "462.762500" or "462,7625" (the separator read as the
// point); rounded to whole hertz. Nothing for text that is not a plain non-negative decimal
// number or does not fit 32 bits.
std::optional<std::uint32_t> ParseMegahertz(const std::string& text, const std::string& decimalSeparator);

// The bandwidth list texts: "12.5" and "25" with the separator.
std::string BandwidthValue(bool wide, const std::string& decimalSeparator);
// Column texts of the frequency table; "N/A" for codes outside their tables.
std::string BandwidthText(std::int64_t code, const std::string& decimalSeparator);
std::string PowerLevelText(std::int64_t code);
std::string CompanderText(std::int64_t mode);

// What a bandwidth or power-level code does to the channel list of that side: which entry
// is selected (0 first, 1 second) and whether the user may change it.
struct ListRule {
    int selection;
    bool enabled;
};
// Nothing for a code outside 0 to 3: the list is left as it is.
std::optional<ListRule> ListRuleOf(std::int64_t code);

} // namespace frequency_text

} // namespace trelk
