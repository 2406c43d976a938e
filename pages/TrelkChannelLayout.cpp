/*
 * Converts channels to and from the rows of a text table, with one column table driving both
 * directions. Headings and Row walk that table in order, so the headings line up with the cells.
 * PlanRow goes the other way: it finds each column by its heading, parses the cell by the kind of
 * attribute and stores the result in the plan, not in the profile. Cell and PlanRow branch on the
 * same attributes, so a new kind of column needs a branch in both.
 */
#include "pages/TrelkChannelLayout.h"

#include "model/ProfileFormat.h"
#include "pages/ChannelCsvProfile.h"
#include "pages/ChannelCsvText.h"
#include "pages/FrequencyText.h"
#include "pages/SquelchCodes.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace trelk::channel_csv {
namespace {

namespace at = format::attr;

struct TrelkColumn {
    const char* heading;
    const char* attribute; // null: the channel number
};

// The order here is the column order of the written table. Reading does not depend on it.
constexpr std::array<TrelkColumn, 16> kTrelkColumns{{
    {"Channel", nullptr},
    {"Name", at::kName},
    {"Receive frequency (MHz)", at::kRxFreqNdx},
    {"Transmit frequency (MHz)", at::kTxFreqNdx},
    {"Receive code", at::kRxCode},
    {"Transmit code", at::kTxCode},
    {"Receive bandwidth (kHz)", at::kRxBw},
    {"Transmit bandwidth (kHz)", at::kTxBw},
    {"Talkaround power", at::kTalkaroundPower},
    {"Repeater power", at::kRepeaterPower},
    {"Repeater", at::kRepeater},
    {"Scramble", at::kScrambleCode},
    {"Scan list", at::kInScanlist},
    {"Auto scan", at::kAutoScan},
    {"Talkaround scan", at::kTalkaroundScan},
    {"Disabled", at::kDisableChannel},
}};

// Each inner list holds the accepted spellings of one value and stands at the position equal to
// that value: low is 0, high is 1. Reordering them would change what is stored.
std::vector<std::vector<std::string>> PowerChoices()
{
    return {{text::Message(kMsgPowerLow), "low", "0"}, {text::Message(kMsgPowerHigh), "high", "1"}};
}
// Bandwidths are numbers of the file, in kHz with the point, whatever the language's list
// texts; the list texts of the language are taken too.
constexpr const char* kNarrow = "12.5";
// Cell writes these same two constants that BandwidthChoices accepts, so a written bandwidth can
// be read back under another language.
constexpr const char* kWide = "25";

std::vector<std::vector<std::string>> BandwidthChoices()
{
    // Narrow must come first, matching Cell, where 0 is narrow and anything else wide. The comma
    // spelling is listed because a cell may have been typed that way.
    return {{kNarrow, "12,5", frequency_text::BandwidthValue(false, kPoint)},
            {kWide, frequency_text::BandwidthValue(true, kPoint)}};
}
std::vector<std::vector<std::string>> ScrambleChoices()
{
    std::vector<std::vector<std::string>> choices;
    // The four texts are found by adding the value to the first message number, so those messages
    // must stay consecutive.
    for (int i = 0; i < 4; ++i)
        choices.push_back({text::Message(kMsgScrambleOff + i), text::EnglishMessage(kMsgScrambleOff + i),
                           std::to_string(i)});
    return choices;
}

std::string Cell(const ChannelCsvProfile& p, int c, const TrelkColumn& column)
{
    // A string_view must not be built from a null pointer, hence the empty text for the channel
    // number column. Comparing views compares the characters, not the addresses.
    const std::string_view a = column.attribute ? column.attribute : "";
    if (!column.attribute)
        return std::to_string(c + 1);
    // Name is the one text attribute and must be dealt with before the numeric read below.
    if (a == at::kName)
        return p.Channel(c).GetAttributeText(at::kName);
    const std::int64_t v = p.Number(c, column.attribute);
    if (a == at::kRxFreqNdx || a == at::kTxFreqNdx)
        return p.Megahertz(v);
    // The decimal point is fixed here, so the cell does not follow the separator of the current
    // language.
    if (a == at::kRxCode || a == at::kTxCode)
        return FormatSquelchCode(static_cast<int>(v), p.root, kPoint);
    if (a == at::kRxBw || a == at::kTxBw)
        return v != 0 ? kWide : kNarrow;
    if (a == at::kTalkaroundPower || a == at::kRepeaterPower)
        return text::Message(v != 0 ? kMsgPowerHigh : kMsgPowerLow);
    // A value outside 0 to 3 is written as its number, since adding it to the first message number
    // would pick an unrelated text.
    if (a == at::kScrambleCode)
        return v >= 0 && v <= 3 ? text::Message(kMsgScrambleOff + static_cast<int>(v)) : std::to_string(v);
    // What remains are the flag columns. Their words are fixed and not translated.
    return v != 0 ? "yes" : "no";
}

// A code cell: the code number, the code list's text ("12 - 100.0 Hz", checked against
// the number it starts with) or the text after the number ("100.0 Hz", "DPL 023").
std::optional<int> CodeCell(const ChannelCsvProfile& p, const std::string& cell, std::string& problem)
{
    // The code a code-list text names, whole ("12 - 100.0 Hz", "No PL/DPL code") or after its
    // number ("100.0 Hz", "DPL 023"), with either decimal separator.
    auto named = [&](const std::string& text) -> std::optional<int> {
        // Codes are tried in rising order and the first match wins. Every try formats the text
        // anew, up to twice per code. "DPL 023" matches the part behind the dash of "39 - DPL
        // 023"; code 0 has no dash and matches only as a whole.
        for (int code = 0; code <= p.maxCodes; ++code)
            for (const char* separator : {kPoint, ","}) {
                const std::string shown = FormatSquelchCode(code, p.root, separator);
                const auto dash = shown.find(" - ");
                if (SameText(text, shown) || (dash != std::string::npos && SameText(text, shown.substr(dash + 3))))
                    return code;
            }
        return std::nullopt;
    };
    const std::string t = Trimmed(cell);
    const auto dash = t.find(" - ");
    // Without a dash the whole cell must be the number, as in "12"; with one, only the part before
    // it, as in "12 - 100.0 Hz".
    const std::optional<long> number = WholeNumber(dash == std::string::npos ? t : t.substr(0, dash));
    if (number && *number <= p.maxCodes) {
        // The number decides, as long as the text after it names no other code: the list
        // text of another language is not known here and is taken by its number.
        const std::optional<int> text = dash == std::string::npos ? std::nullopt : named(t.substr(dash + 3));
        // "12 - 67.0 Hz" is turned down because that text names code 1. A text that names no code
        // at all leaves 12 standing.
        if (!text || *text == *number)
            return static_cast<int>(*number);
    } else if (!number) {
        // Reached only when the cell has no leading number. A number above maxCodes goes straight
        // to the problem and is not looked up as text.
        if (const std::optional<int> code = named(t))
            return code;
    }
    problem = text::FormatMessage(kMsgCsvNoSuchCode, t.c_str());
    return std::nullopt;
}

} // namespace

std::vector<std::string> TrelkChannelLayout::Headings()
{
    std::vector<std::string> headings;
    for (const TrelkColumn& column : kTrelkColumns)
        headings.emplace_back(column.heading);
    return headings;
}

bool TrelkChannelLayout::IsHeading(const std::string& heading)
{
    // Uses the same SameText comparison as PlanRow, so a heading recognized here is also found
    // there.
    return std::any_of(kTrelkColumns.begin(), kTrelkColumns.end(),
                       [&](const TrelkColumn& c) { return SameText(heading, c.heading); });
}

std::vector<std::string> TrelkChannelLayout::Row(const ChannelCsvProfile& p, int channel)
{
    std::vector<std::string> cells;
    for (const TrelkColumn& column : kTrelkColumns)
        cells.push_back(Cell(p, channel, column));
    return cells;
}

void TrelkChannelLayout::PlanRow(const ChannelCsvProfile& p, const std::vector<std::string>& headings,
                                 const CsvReader::Record& record, PlannedChannel& plan, Problems& problems)
{
    const int row = plan.row;
    auto cellProblem = [&](std::size_t i, const std::string& message) {
        problems.push_back({row, headings[i], message});
    };
    // Bounded by both lengths: a short record leaves its missing columns unset, and fields beyond
    // the last heading are ignored.
    for (std::size_t i = 0; i < record.fields.size() && i < headings.size(); ++i) {
        const std::string& cell = record.fields[i];
        const TrelkColumn* column = nullptr;
        for (const TrelkColumn& c : kTrelkColumns)
            if (SameText(headings[i], c.heading))
                column = &c;
        // Unknown headings are passed over without a problem. So is the channel number, because
        // plan.channel is already set by the caller.
        if (!column || !column->attribute || Trimmed(cell).empty())
            continue;
        const std::string_view a = column->attribute;
        std::string problem;
        std::optional<std::int64_t> value;
        if (a == at::kName) {
            // The name has its own place in the plan, along with the heading it came from, because
            // Set is used here for numbers only.
            plan.name = Trimmed(cell);
            plan.nameColumn = headings[i];
            continue;
        }
        if (a == at::kRxFreqNdx || a == at::kTxFreqNdx) {
            // A channel beyond those in use has no stored frequency to read, so -1 is passed in
            // its place.
            const std::int64_t stored = plan.channel < p.inUse ? p.Number(plan.channel, column->attribute) : -1;
            value = p.FrequencyIndex(cell, stored, problem);
        } else if (a == at::kRxCode || a == at::kTxCode) {
            value = CodeCell(p, cell, problem);
        } else if (a == at::kRxBw || a == at::kTxBw) {
            value = Choice(cell, BandwidthChoices(), problem);
        } else if (a == at::kTalkaroundPower || a == at::kRepeaterPower) {
            value = Choice(cell, PowerChoices(), problem);
        } else if (a == at::kScrambleCode) {
            value = Choice(cell, ScrambleChoices(), problem);
        } else {
            // The remaining attributes are the yes/no flags, the same ones that reach the last
            // line of Cell.
            value = Choice(cell, YesNo(), problem);
        }
        // A cell that cannot be read adds a problem and the loop goes on, so one pass reports all
        // the bad cells of the row while the good ones are still planned.
        if (value)
            plan.Set(column->attribute, *value, headings[i]);
        else
            cellProblem(i, problem);
    }
}

} // namespace trelk::channel_csv
