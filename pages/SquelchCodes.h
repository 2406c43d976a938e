#pragma once

#include <string>
#include <vector>

namespace trelk {

class CDataItem;

// Squelch code numbers, as a channel's rx_code and tx_code hold them:
//
//   0          no code
//   1-38       standard PL tones, rising
//   39-121     standard DPL codes, normal polarity, rising octal order
//   122        PL tone 69.3 Hz (added after the original 38, hence out of order)
//   123        DPL 645, normal polarity
//   124-129    customized PL tones 1-6 (values in the profile's setting element)
//   130-212    inverted DPL codes: code n inverts code n - 91
//   213        inverted DPL 645 (inverts 123)
//   214-219    customized DPL codes 1-6 (values in the profile's setting element)
namespace squelch {

inline constexpr int kNoCode = 0;
inline constexpr int kFirstPlTone = 1;
inline constexpr int kLastPlTone = 38;
inline constexpr int kFirstDplCode = 39;
inline constexpr int kLastDplCode = 121;
inline constexpr int kPlTone693 = 122;
inline constexpr int kDplCode645 = 123;
inline constexpr int kFirstCustomPl = 124;
inline constexpr int kLastCustomPl = 129;
inline constexpr int kFirstInvertedDpl = 130;
inline constexpr int kLastInvertedDpl = 212;
inline constexpr int kInvertedDpl645 = 213;
inline constexpr int kFirstCustomDpl = 214;
inline constexpr int kLastCustomDpl = 219;
// The highest code with a meaning; lists never offer more.
inline constexpr int kMaxCode = 219;
// Inverted code n stands for normal code n - kInversionOffset.
inline constexpr int kInversionOffset = 91;

// The table text of a standard code (1 to 123) in its source form: "." as the decimal point,
// "DPL" and "Hz" untranslated ("67.0 Hz", "DPL 023", "69.30 Hz"). Null for any other code.
const char* TableText(int code);

// The profile attribute of the setting element that holds a customized code's value
// ("PLcode124" ... "PLcode129", "PLcode214" ... "PLcode219"); empty for other codes.
std::string CustomAttributeName(int code);
bool IsCustomPl(int code);
bool IsCustomDpl(int code);
// The normal code an inverted code (130 to 213) stands for; 0 for other codes.
int InvertedOf(int code);

} // namespace squelch

// The display text of one squelch code in the current language, with its decimal separator:
// "0" -> "No PL/DPL code", "1 - 67.0 Hz", "124 - Customized PL (100.0 Hz)",
// "130 - Inverted DPL 39", "214 - Customized DPL (023)". Only customized codes read the
// profile (through the root item's setting element); a missing setting element or
// attribute raises the data layer's error. A code with no meaning (below 0, above 219)
// shows as its bare number.
std::string FormatSquelchCode(int code, const CDataItem& root);
// The same with a given decimal separator (the reports and tests choose the language).
std::string FormatSquelchCode(int code, const CDataItem& root, const std::string& decimalSeparator);

// The entries of a squelch code list: the texts of codes 0 to the profile's limit maxCodes
// inclusive, so that an entry's position is its code number. maxCodes above 219 is held to
// 219 (no code beyond has a meaning); a negative one gives an empty list.
std::vector<std::string> SquelchCodeListItems(const CDataItem& root);
std::vector<std::string> SquelchCodeListItems(const CDataItem& root, const std::string& decimalSeparator);

} // namespace trelk
