/*
 * Turns squelch code numbers into display texts and builds the code list from them.
 * FormatSquelchCode tries the code ranges in turn: no code, fixed table, customized tone,
 * customized DPL, inverted DPL, and last the bare number. Only the customized ranges go to the
 * profile for a value. The list functions call it for each code from 0 upward, and the overloads
 * without a separator take it from the current product settings.
 */
#include "pages/SquelchCodes.h"

#include "model/CDataItem.h"
#include "model/ProductSettings.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <array>
#include <cstdint>

namespace trelk {

namespace squelch {

namespace {

// Texts of codes 1 to 123, indexed by code - 1.
constexpr std::array<const char*, kDplCode645> kTable = {
    // 1-38: the standard PL tones
    "67.0 Hz",
    "71.9 Hz",
    "74.4 Hz",
    "77.0 Hz",
    "79.7 Hz",
    "82.5 Hz",
    "85.4 Hz",
    "88.5 Hz",
    "91.5 Hz",
    "94.8 Hz",
    "97.4 Hz",
    "100.0 Hz",
    "103.5 Hz",
    "107.2 Hz",
    "110.9 Hz",
    "114.8 Hz",
    "118.8 Hz",
    "123.0 Hz",
    "127.3 Hz",
    "131.8 Hz",
    "136.5 Hz",
    "141.3 Hz",
    "146.2 Hz",
    "151.4 Hz",
    "156.7 Hz",
    "162.2 Hz",
    "167.9 Hz",
    "173.8 Hz",
    "179.9 Hz",
    "186.2 Hz",
    "192.8 Hz",
    "203.5 Hz",
    "210.7 Hz",
    "218.1 Hz",
    "225.7 Hz",
    "233.6 Hz",
    "241.8 Hz",
    "250.3 Hz",
    // 39-121: the standard DPL codes
    "DPL 023",
    "DPL 025",
    "DPL 026",
    "DPL 031",
    "DPL 032",
    "DPL 043",
    "DPL 047",
    "DPL 051",
    "DPL 054",
    "DPL 065",
    "DPL 071",
    "DPL 072",
    "DPL 073",
    "DPL 074",
    "DPL 114",
    "DPL 115",
    "DPL 116",
    "DPL 125",
    "DPL 131",
    "DPL 132",
    "DPL 134",
    "DPL 143",
    "DPL 152",
    "DPL 155",
    "DPL 156",
    "DPL 162",
    "DPL 165",
    "DPL 172",
    "DPL 174",
    "DPL 205",
    "DPL 223",
    "DPL 226",
    "DPL 243",
    "DPL 244",
    "DPL 245",
    "DPL 251",
    "DPL 261",
    "DPL 263",
    "DPL 265",
    "DPL 271",
    "DPL 306",
    "DPL 311",
    "DPL 315",
    "DPL 331",
    "DPL 343",
    "DPL 346",
    "DPL 351",
    "DPL 364",
    "DPL 365",
    "DPL 371",
    "DPL 411",
    "DPL 412",
    "DPL 413",
    "DPL 423",
    "DPL 431",
    "DPL 432",
    "DPL 445",
    "DPL 464",
    "DPL 465",
    "DPL 466",
    "DPL 503",
    "DPL 506",
    "DPL 516",
    "DPL 532",
    "DPL 546",
    "DPL 565",
    "DPL 606",
    "DPL 612",
    "DPL 624",
    "DPL 627",
    "DPL 631",
    "DPL 632",
    "DPL 654",
    "DPL 662",
    "DPL 664",
    "DPL 703",
    "DPL 712",
    "DPL 723",
    "DPL 731",
    "DPL 732",
    "DPL 734",
    "DPL 743",
    "DPL 754",
    // 122: a tone added after the others; its text has always carried two decimals
    "69.30 Hz",
    // 123
    "DPL 645",
};

} // namespace

const char* TableText(int code)
{
    // Code 0 has no table entry, so the range starts at 1 and the index is one less than the code:
    // 122 reads entry 121, "69.30 Hz".
    if (code < kFirstPlTone || code > kDplCode645)
        return nullptr;
    return kTable[static_cast<std::size_t>(code - 1)];
}

bool IsCustomPl(int code)
{
    return code >= kFirstCustomPl && code <= kLastCustomPl;
}

bool IsCustomDpl(int code)
{
    return code >= kFirstCustomDpl && code <= kLastCustomDpl;
}

std::string CustomAttributeName(int code)
{
    // Checked first because only these two ranges have an attribute; code 124 gives "PLcode124".
    if (!IsCustomPl(code) && !IsCustomDpl(code))
        return {};
    return "PLcode" + std::to_string(code);
}

int InvertedOf(int code)
{
    // Must be handled apart from the offset: 213 - 91 would be 122, which is a PL tone and not a
    // DPL code.
    if (code == kInvertedDpl645)
        return kDplCode645;
    // The offset maps the range ends 130 and 212 to 39 and 121, the first and last standard DPL
    // codes.
    if (code >= kFirstInvertedDpl && code <= kLastInvertedDpl)
        return code - kInversionOffset;
    return 0;
}

} // namespace squelch

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so replacing "." by "." ends instead of finding
    // the same place forever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// "%d - %s" and its relatives, with the code in front.
std::string Numbered(int code, const std::string& text)
{
    return std::to_string(code) + " - " + text;
}

std::int64_t CustomValue(int code, const CDataItem& root)
{
    // The code must be a customized one; for others the attribute name would be empty.
    return root.GetChildByName("setting").GetAttributeNumber(squelch::CustomAttributeName(code));
}

} // namespace

std::string FormatSquelchCode(int code, const CDataItem& root, const std::string& decimalSeparator)
{
    using namespace squelch;
    // This text carries no number in front, unlike the other named codes, so whoever splits an
    // entry at " - " must allow for it.
    if (code == kNoCode)
        return text::Message(kMsgNoSquelchCode);

    if (const char* table = TableText(code)) {
        std::string shown = table;
        // The separator goes first, while the text is still the table's own. Done later, it would
        // also change points in the translated DPL and hertz texts.
        ReplaceAll(shown, ".", decimalSeparator);
        ReplaceAll(shown, "DPL", text::Message(kMsgDplText));
        ReplaceAll(shown, "Hz", text::Message(kMsgHertz));
        return Numbered(code, shown);
    }

    if (IsCustomPl(code)) {
        // Tenths of a hertz, shown with one decimal: integer arithmetic gives exactly what
        // printing value * 0.1 with one decimal gives, without the rounding doubt.
        const std::int64_t tenths = CustomValue(code, root);
        // The sign is taken off before dividing because -5 / 10 is 0 and would lose it; -5 shows
        // as "-0.5" and 1000 as "100.0".
        const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
        std::string tone = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + decimalSeparator +
                           std::to_string(magnitude % 10) + " " + text::Message(kMsgHertz);
        return Numbered(code, text::Message(kMsgCustomizedPlCode) + " (" + tone + ")");
    }

    if (IsCustomDpl(code)) {
        // The stored number is printed in octal with at least three digits, so 19 shows as "023".
        const auto value = static_cast<std::uint32_t>(CustomValue(code, root));
        return Numbered(code, text::Message(kMsgCustomizedDplCode) + text::Format(" (%03o)", value));
    }

    // 0 means "not inverted" and can serve as false, since no inverted code stands for code 0. The
    // number shown is the normal code's number, not its octal digits: 130 names 39.
    if (int normal = InvertedOf(code))
        return Numbered(code, text::Message(kMsgInvertedDpl) + " " + std::to_string(normal));

    return std::to_string(code);
}

std::string FormatSquelchCode(int code, const CDataItem& root)
{
    return FormatSquelchCode(code, root, CurrentProductSettings().DecimalSeparator());
}

std::vector<std::string> SquelchCodeListItems(const CDataItem& root, const std::string& decimalSeparator)
{
    std::int64_t maxCodes = root.GetChildByName("limit").GetAttributeNumber("maxCodes");
    if (maxCodes > squelch::kMaxCode)
        maxCodes = squelch::kMaxCode;
    std::vector<std::string> items;
    // Left before the reserve, where a negative limit would turn into a huge size.
    if (maxCodes < 0)
        return items;
    items.reserve(static_cast<std::size_t>(maxCodes) + 1);
    // Code 0 is included, so a limit of 219 gives 220 entries. Once the limit reaches 124 the
    // customized values are read too, and one that cannot be read fails the whole list.
    for (int code = 0; code <= maxCodes; ++code)
        items.push_back(FormatSquelchCode(code, root, decimalSeparator));
    return items;
}

std::vector<std::string> SquelchCodeListItems(const CDataItem& root)
{
    return SquelchCodeListItems(root, CurrentProductSettings().DecimalSeparator());
}

} // namespace trelk
