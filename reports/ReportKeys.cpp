/*
 * Turns the "$#" keys in a report's HTML into texts of the current language. The static tables
 * pair each key with a message number, whose sign selects how the text is built; ReportKeyTable
 * resolves them into finished strings, and TranslateKeys scans the HTML once and puts them in. The
 * order of the rows matters from start to end: matching takes the first row that fits, so a longer
 * key must stand before a shorter one that is its beginning.
 */
#include "reports/ReportKeys.h"

#include "platform/text/MessageIds.h"
#include "reports/ReportText.h"

#include "platform/text/StringTable.h"

#include <string_view>

namespace trelk::reports {

namespace {

// A positive id is the message to use as it is. What a negative id means depends on the table: a
// format message to fill in kDetailedKeys, a message marked as default in kHandoutKeys. A new row
// must go above any row whose key is its beginning, as "Preset 1 Channel" stands above "Preset 1";
// otherwise "$#Preset 1 Channel" would become the text of "Preset 1" followed by " Channel".
struct KeyId {
    const char* key; // without "$#"
    int id;
};

// The Detailed Report's keys: each becomes the message whose English text it mostly is.
constexpr KeyId kDetailedKeys[] = {
    {"Accessory Microphone Gain", 174}, {"After conversation", 495}, {"Alkaline", 226},
    {"Alternate Battery Selection", 210}, {"Audio Settings", 172}, {"Auto Scan", 239},
    {"Available Channels", 187}, {"Back Light (Sec.)", 205}, {"Backlight", 423}, {"Bandwidth", 244},
    {"Buttons", 158}, {"Call Tone", 207}, {"Channel #", 428}, {"Channels", 229}, {"Codeplug Version", 155},
    {"Customized PL", 471}, {"Compander", 537}, {"Customized DPL", 525}, {"Detailed Report", 322},
    {"Disable All LEDs", 202}, {"Disable Battery Save", 211}, {"Disable Restore Factory Default", 204},
    {"Disable Channel", 528}, {"Disable", 414}, {"Enable Courtesy Over Beep", 488},
    {"Enable Programming Mode", 240}, {"Enable", 415}, {"English", 541}, {"Firmware Version", 154},
    {"Frequency Range (MHz)", 156}, {"Frequency(Index)", 431}, {"Frequency", 426}, {"General Settings", 198},
    {"High Power only", 389}, {"High", 192}, {"iVOX Level", 176}, {"Index", 293}, {"Keypad Beep", 178},
    {"Keypad Lock", 203}, {"Low power only", 388}, {"Low", 191}, {"Maximum Channel", 157}, {"Medium", 182},
    {"MHz", 432}, {"Microphone Gain", 173}, {"Monitor", 416}, {"Name", 429}, {"Nickel/LiIon", 227},
    {"No Operation", 422}, {"No PL/DPL code", 435}, {"None", 427}, {"On Battery Alert Tone", 487},
    {"ON/OFF", 341}, {"OFF", 220}, {"Out of range", 510}, {"ON", 539}, {"PL Code 124 (Hz)", 472},
    {"PL Code 125 (Hz)", 473}, {"PL Code 126 (Hz)", 474}, {"PL Code 127 (Hz)", 475}, {"PL Code 128 (Hz)", 476},
    {"PL Code 129 (Hz)", 477}, {"PL Reverse Burst", 208}, {"PL/DPL Code", 235}, {"Power Level", 245},
    {"Power Up Text", 201}, {"Preset 1 Channel", 165}, {"Preset 1", 424}, {"Preset 2 Channel", 166},
    {"Preset 2", 425}, {"Prog 1 (URB)", 162}, {"Prog 2 (LLB)", 163}, {"Prog 3 (LRB)", 164},
    {"PL Code 214", 518}, {"PL Code 215", 519}, {"PL Code 216", 520}, {"PL Code 217", 521},
    {"PL Code 218", 522}, {"PL Code 219", 523}, {"Radio Information", 151}, {"Receive/Transmit", 430},
    {"Receive", 232}, {"Regional Code", 152}, {"Repeater ID Mode", 485}, {"Repeater Power", 241},
    {"Repeater Station ID", 484}, {"Repeater/Talkaround", 421}, {"Repeater", 238}, {"Roger Beep Tone", 177},
    {"Rx Frequency Range (MHz)", 490}, {"Scan List Member", 188}, {"Scan List", 184},
    {"Scan/Nuisance Channel Delete", 417}, {"Scramble Button", 339}, {"Scramble code 1", 194},
    {"Scramble code 2", 195}, {"Scramble code 3", 196}, {"Scramble", 237}, {"Selectable", 340},
    {"Serial Number", 153}, {"Side Button 1", 160}, {"Side Button 2", 161}, {"Talkaround Scan", 529},
    {"Talkaround Power", 398}, {"Transmit Power", 447}, {"Transmit Timeout Timer (Sec.)", 206},
    {"Transmit", 236}, {"Tx Frequency Range (MHz)", 489}, {"Tx Hangtime (Sec.)", 486},
    {"Tx Low Battery (Min.)", 505}, {"Tx Power Selection", 419},
    // Rows with a negative id are formatted: -format id, filled with the number message.
    {"User selectable with 12.5 KHz as default", -289}, {"User selectable with 25 KHz as default", -290},
    {"User Selectable with high power as default", 295}, {"User selectable with low power as default", 294},
    {"VOX Level", 175}, {"Voice Language", 527}, {"12.5 KHz only", -386}, {"12.5KHz", -433},
    {"15 min", 496}, {"15", 493}, {"25 KHz only", -387}, {"25KHz", -434}, {"30 min", 497}, {"30", 494},
    {"45 min", 498}, {"60 min", 499},
};

// The number each formatted row's format message is filled with: 189 "12.5" or 190 "25".
int FormattedNumberId(int formatId)
{
    // A format id not listed here is filled with message 190, so a new row for 12.5 needs its own
    // case; 290, 387 and 434 rely on the default.
    switch (formatId) {
    case 289:
    case 386:
    case 433:
        return 189;
    default:
        return 190;
    }
}

// The Customer Handout's keys; a negative id is that message followed by " (default)".
constexpr KeyId kHandoutKeys[] = {
    {"Call Tone (default)", -221}, {"Call Tone", 221}, {"Monitor (default)", -416}, {"Monitor", 416},
    {"Preset 1 (default)", -424}, {"Preset 1", 424}, {"Preset 2 (default)", -425}, {"Preset 2", 425},
    {"Scan/Nuisance Channel Delete (default)", -417}, {"Scan/Nuisance Channel Delete", 417},
    {"No Operation (default)", -422}, {"No Operation", 422}, {"Tx Power Selection (default)", -419},
    {"Tx Power Selection", 419}, {"Backlight", 423}, {"Repeater/Talkaround", 421}, {"Scramble", 237},
    {"Accessory Jack", 455}, {"Channel Selector", 445}, {"HW270", 441}, {"Customer Handout", 323},
    {"Down Button:", 318}, {"Li-Ion Battery Pack", 456}, {"Menu Button:", 443}, {"Menu Mode", 444},
    {"Microphone", 453}, {"Model Number", 452}, {"Model", 436}, {"Power/Volume Knob", 446},
    {"Prog 1 (URB)", 162}, {"Prog 2 (LLB)", 163}, {"Prog 3 (LRB)", 164}, {"Push-to-Talk (PTT)", 442},
    {"Kyt", 437}, {"Scroll down the menu items/change channel", 448},
    {"Scroll up the menu items/change channel", 450}, {"Serial Number", 153}, {"LQ300", 438},
    {"Side Button 1 (SB1)", 160}, {"Side Button 2 (SB2)", 161}, {"Spring Action Belt Clip", 454},
    {"Tri-Color LED", 451}, {"Up Button:", 449}, {"Vuno", 413}, {"Tesk", 509},
};

// Takes the id of a kDetailedKeys row. For -386 the format is message 386 and its number is
// message 189: with "," as separator, "12.5" becomes "12,5" before it is filled in. The separator
// touches only that number, so a decimal point inside a message with a positive id stays as the
// string table has it.
std::string DetailedText(int id, const std::string& decimalSeparator)
{
    if (id > 0)
        return text::Message(id);
    const int formatId = -id;
    std::string number = text::Message(FormattedNumberId(formatId));
    ReplaceAll(number, ".", decimalSeparator);
    return text::FormatMessage(formatId, number.c_str());
}

// For -221 this gives message 221, a blank and the default mark, so "$#Call Tone (default)" needs
// no message of its own.
std::string HandoutText(int id)
{
    if (id > 0)
        return text::Message(id);
    return text::Message(-id) + " " + text::Message(kMsgDefaultMark);
}

} // namespace

std::vector<KeyRow> ReportKeyTable(ReportKind kind, const std::string& decimalSeparator)
{
    // The texts are looked up anew on each call, so a table built earlier keeps the language it
    // was built with.
    std::vector<KeyRow> table;
    if (kind == ReportKind::Detailed) {
        // The prefix added here makes each key non-empty; the scan in TranslateKeys moves forward
        // by the length of the key and relies on that.
        for (const KeyId& row : kDetailedKeys)
            table.emplace_back(std::string("$#") + row.key, DetailedText(row.id, decimalSeparator));
    } else {
        for (const KeyId& row : kHandoutKeys)
            table.emplace_back(std::string("$#") + row.key, HandoutText(row.id));
    }
    return table;
}

std::string TranslateKeys(const std::string& html, const std::vector<KeyRow>& table)
{
    // One scan: at every "$#" the first key of the table that matches there wins, which is
    // what replacing the keys one after the other in table order gives (no key holds a
    // second "$#"), except that a translation is never searched for keys again.
    std::vector<std::string> escaped;
    // Escaped once per row rather than at each hit; the row index is shared with the table, so
    // both must keep the same order.
    escaped.reserve(table.size());
    for (const KeyRow& row : table)
        escaped.push_back(EscapeHtml(row.second));

    std::string out;
    out.reserve(html.size() + html.size() / 8);
    size_t start = 0;
    for (size_t at = html.find("$#"); at != std::string::npos; at = html.find("$#", start)) {
        out.append(html, start, at - start);
        // A view, so testing the rows copies nothing; it stays valid because html is not changed
        // here.
        const std::string_view rest(html.data() + at, html.size() - at);
        size_t row = 0;
        while (row < table.size() && !rest.starts_with(table[row].first))
            ++row;
        if (row == table.size()) {
            // An unknown key keeps its marker and the scan resumes right behind it, so in
            // "$#$#Name" the first marker stays and "$#Name" is translated.
            out.append("$#");
            start = at + 2;
        } else {
            out.append(escaped[row]);
            start = at + table[row].first.size();
        }
    }
    // Adds what follows the last marker, or the whole text when there was none.
    out.append(html, start, std::string::npos);
    return out;
}

std::string TranslateKeys(const std::string& html, ReportKind kind, const std::string& decimalSeparator)
{
    return TranslateKeys(html, ReportKeyTable(kind, decimalSeparator));
}

} // namespace trelk::reports
