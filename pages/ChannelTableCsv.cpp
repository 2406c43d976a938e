#include "pages/ChannelTableCsv.h"

#include "model/CDataItem.h"
#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "pages/CsvReader.h"
#include "pages/CsvWriter.h"
#include "pages/FrequencyText.h"
#include "pages/SquelchCodes.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

namespace trelk {
namespace {

namespace el = format::element;
namespace at = format::attr;

// Every number in the file uses the point; the reader takes the language's separator too.
constexpr const char* kPoint = ".";

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameText(const std::string& a, const std::string& b)
{
    return Lower(Trimmed(a)) == Lower(Trimmed(b));
}

// Megahertz with the point or a comma as the decimal separator: a comma inside a number
// is a decimal comma in any file (in a comma-separated one the field had to be quoted).
std::optional<std::uint32_t> ParseHertz(const std::string& text)
{
    if (auto hertz = frequency_text::ParseMegahertz(Trimmed(text), kPoint))
        return hertz;
    return frequency_text::ParseMegahertz(Trimmed(text), ",");
}

// A decimal number in the same way ("88.5", "88,5"); nothing for anything else.
std::optional<double> ParseDecimal(std::string text)
{
    text = Trimmed(text);
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(value > 0) || value > 1000 ||
        text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    return value;
}

std::optional<long> WholeNumber(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::strtol(t.c_str(), nullptr, 10);
}

// What a squelch code stands for on the air, so that codes of the same meaning (a standard
// tone and a customized one of the same value) compare equal.
struct CodeMeaning {
    enum class Kind { None, Tone, Dpl } kind = Kind::None;
    int value = 0;        // tone in tenths of a hertz, DPL code as its octal digits read in base 8
    bool inverted = false;
    bool operator==(const CodeMeaning&) const = default;
};

CodeMeaning MeaningOf(int code, const CDataItem& setting)
{
    using Kind = CodeMeaning::Kind;
    if (code <= squelch::kNoCode || code > squelch::kMaxCode)
        return {};
    if (squelch::IsCustomPl(code))
        return {Kind::Tone, static_cast<int>(setting.GetAttributeNumber(squelch::CustomAttributeName(code))), false};
    if (squelch::IsCustomDpl(code))
        return {Kind::Dpl, static_cast<int>(setting.GetAttributeNumber(squelch::CustomAttributeName(code))), false};
    if (int normal = squelch::InvertedOf(code)) {
        CodeMeaning m = MeaningOf(normal, setting);
        m.inverted = true;
        return m;
    }
    const std::string table = squelch::TableText(code);
    if (table.rfind("DPL ", 0) == 0)
        return {Kind::Dpl, static_cast<int>(std::strtol(table.c_str() + 4, nullptr, 8)), false};
    return {Kind::Tone, static_cast<int>(std::lround(std::strtod(table.c_str(), nullptr) * 10)), false};
}

std::string ToneText(int tenths)
{
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string DplText(int value)
{
    return text::Format("%03o", static_cast<unsigned>(value));
}

// The profile as the import and export read it.
class Profile {
public:
    explicit Profile(const CDataItem& root)
        : root(root), limit(root.GetChildByName(el::kLimit)), setting(root.GetChildByName(el::kSetting)),
          channels(root.GetChildByName(el::kChannels)), frequencies(root.GetChildByName(el::kFrequencies))
    {
        low = limit.GetAttributeNumber(at::kStartFreq);
        high = limit.GetAttributeNumber(at::kEndFreq);
        maxCodes = std::min<std::int64_t>(limit.GetAttributeNumber(at::kMaxCodes), squelch::kMaxCode);
        maxChannels = std::min<int>(static_cast<int>(limit.GetAttributeNumber(at::kMaxChannels)),
                                    channels.GetChildCount());
        inUse = std::min(channel_rules::ChannelsInUse(root), channels.GetChildCount());
    }

    CDataItem Channel(int c) const { return channels.GetChildByIndex(c); }
    std::int64_t Number(int c, const char* name) const { return Channel(c).GetAttributeNumber(name); }
    std::uint32_t Hertz(std::int64_t index) const
    {
        CDataItem entry = frequencies.GetChildByIndex(static_cast<int>(index));
        return entry.IsBound() ? static_cast<std::uint32_t>(entry.GetAttributeNumber(at::kFreq)) : 0;
    }
    std::string Megahertz(std::int64_t index) const { return frequency_text::Megahertz(Hertz(index), kPoint); }
    bool Flag(const char* name) const { return limit.GetAttributeNumber(name) != 0; }

    // The squelch code of the same meaning: the stored one when it has it, otherwise the
    // lowest code the radio offers; nothing when it offers none.
    std::optional<int> CodeFor(const CodeMeaning& wanted, int stored) const
    {
        if (stored >= 0 && stored <= maxCodes && MeaningOf(stored, setting) == wanted)
            return stored;
        for (int code = 0; code <= maxCodes; ++code)
            if (MeaningOf(code, setting) == wanted)
                return code;
        return std::nullopt;
    }

    CDataItem root, limit, setting, channels, frequencies;
    std::int64_t low = 0, high = 0, maxCodes = 0;
    int maxChannels = 0;
    // Channels in use when the import starts; a slot after them gets fresh values when it is
    // added, so what it holds now does not count.
    int inUse = 0;
};

// One row of the file as settings of one channel.
struct PlannedChannel {
    int row = 0;
    int channel = 0;
    struct Value {
        const char* attribute;
        std::int64_t value;
        std::string column;
    };
    std::vector<Value> values;
    std::optional<std::string> name;
    std::string nameColumn;

    std::optional<std::int64_t> Get(const char* attribute) const
    {
        for (const Value& v : values)
            if (std::string_view(v.attribute) == attribute)
                return v.value;
        return std::nullopt;
    }
    void Set(const char* attribute, std::int64_t value, const std::string& column)
    {
        for (Value& v : values)
            if (std::string_view(v.attribute) == attribute) {
                v.value = value;
                v.column = column;
                return;
            }
        values.push_back({attribute, value, column});
    }
};

using Problems = std::vector<ChannelTableCsv::Problem>;

// The frequency index of a text in megahertz: the stored index when it has that frequency,
// otherwise the first table entry with it. Problems: not a frequency, outside the band, not
// in the table.
std::optional<std::int64_t> FrequencyIndex(const Profile& p, const std::string& cell, std::int64_t stored,
                                           std::string& problem)
{
    const std::optional<std::uint32_t> hertz = ParseHertz(cell);
    if (!hertz) {
        problem = text::FormatMessage(kMsgCsvNotAFrequency, Trimmed(cell).c_str());
        return std::nullopt;
    }
    return [&]() -> std::optional<std::int64_t> {
        if (stored >= 0 && p.Hertz(stored) == *hertz && p.frequencies.GetChildByIndex(static_cast<int>(stored)).IsBound())
            return stored;
        const std::string mhz = frequency_text::Megahertz(*hertz, kPoint);
        if (*hertz < p.low || *hertz > p.high) {
            problem = text::FormatMessage(kMsgCsvOutsideBand, mhz.c_str(),
                                          frequency_text::Megahertz(static_cast<std::uint32_t>(p.low), kPoint).c_str(),
                                          frequency_text::Megahertz(static_cast<std::uint32_t>(p.high), kPoint).c_str());
            return std::nullopt;
        }
        const int count = p.frequencies.GetChildCount();
        for (int i = 0; i < count; ++i)
            if (p.Hertz(i) == *hertz)
                return i;
        problem = text::FormatMessage(kMsgCsvNotInFrequencyTable, mhz.c_str());
        return std::nullopt;
    }();
}

// A value out of a fixed list of texts (any case); the position in the list.
std::optional<int> Choice(const std::string& cell, const std::vector<std::vector<std::string>>& choices,
                          std::string& problem)
{
    for (std::size_t i = 0; i < choices.size(); ++i)
        for (const std::string& text : choices[i])
            if (SameText(cell, text))
                return static_cast<int>(i);
    std::string offered;
    for (const auto& texts : choices)
        offered += (offered.empty() ? "" : ", ") + texts.front();
    problem = text::FormatMessage(kMsgCsvNotAChoice, Trimmed(cell).c_str(), offered.c_str());
    return std::nullopt;
}

std::vector<std::vector<std::string>> YesNo()
{
    return {{"no", "0", "false", "off", "n"}, {"yes", "1", "true", "on", "y", "x"}};
}

// ---------------------------------------------------------------------------------------
// The Trelk layout

struct TrelkColumn {
    const char* heading;
    const char* attribute; // null: the channel number
};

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

std::vector<std::vector<std::string>> PowerChoices()
{
    return {{text::Message(kMsgPowerLow), "low", "0"}, {text::Message(kMsgPowerHigh), "high", "1"}};
}
std::vector<std::vector<std::string>> BandwidthChoices()
{
    return {{frequency_text::BandwidthValue(false, kPoint), frequency_text::BandwidthValue(false, ",")},
            {frequency_text::BandwidthValue(true, kPoint)}};
}
std::vector<std::vector<std::string>> ScrambleChoices()
{
    std::vector<std::vector<std::string>> choices;
    for (int i = 0; i < 4; ++i)
        choices.push_back({text::Message(kMsgScrambleOff + i), text::EnglishMessage(kMsgScrambleOff + i),
                           std::to_string(i)});
    return choices;
}

std::string TrelkCell(const Profile& p, int c, const TrelkColumn& column)
{
    const std::string_view a = column.attribute ? column.attribute : "";
    if (!column.attribute)
        return std::to_string(c + 1);
    if (a == at::kName)
        return p.Channel(c).GetAttributeText(at::kName);
    const std::int64_t v = p.Number(c, column.attribute);
    if (a == at::kRxFreqNdx || a == at::kTxFreqNdx)
        return p.Megahertz(v);
    if (a == at::kRxCode || a == at::kTxCode)
        return FormatSquelchCode(static_cast<int>(v), p.root, kPoint);
    if (a == at::kRxBw || a == at::kTxBw)
        return frequency_text::BandwidthValue(v != 0, kPoint);
    if (a == at::kTalkaroundPower || a == at::kRepeaterPower)
        return text::Message(v != 0 ? kMsgPowerHigh : kMsgPowerLow);
    if (a == at::kScrambleCode)
        return v >= 0 && v <= 3 ? text::Message(kMsgScrambleOff + static_cast<int>(v)) : std::to_string(v);
    return v != 0 ? "yes" : "no";
}

// A code cell: the code number, the code list's text ("12 - 100.0 Hz", checked against
// the number it starts with) or the text after the number ("100.0 Hz", "DPL 023").
std::optional<int> CodeCell(const Profile& p, const std::string& cell, std::string& problem)
{
    const std::string t = Trimmed(cell);
    if (auto number = WholeNumber(t)) {
        if (*number <= p.maxCodes)
            return static_cast<int>(*number);
    } else {
        const auto dash = t.find(" - ");
        for (int code = 0; code <= p.maxCodes; ++code) {
            for (const char* s : {kPoint, ","}) {
                const std::string shown = FormatSquelchCode(code, p.root, s);
                if (SameText(t, shown))
                    return code;
                const auto shownDash = shown.find(" - ");
                if (dash == std::string::npos && shownDash != std::string::npos &&
                    SameText(t, shown.substr(shownDash + 3)))
                    return code;
            }
        }
    }
    problem = text::FormatMessage(kMsgCsvNoSuchCode, t.c_str());
    return std::nullopt;
}

void PlanTrelkRow(const Profile& p, const std::vector<std::string>& headings, const CsvReader::Record& record,
                  int row, PlannedChannel& plan, Problems& problems)
{
    auto cellProblem = [&](std::size_t i, const std::string& message) {
        problems.push_back({row, headings[i], message});
    };
    for (std::size_t i = 0; i < record.fields.size() && i < headings.size(); ++i) {
        const std::string& cell = record.fields[i];
        const TrelkColumn* column = nullptr;
        for (const TrelkColumn& c : kTrelkColumns)
            if (SameText(headings[i], c.heading))
                column = &c;
        if (!column || !column->attribute || Trimmed(cell).empty())
            continue;
        const std::string_view a = column->attribute;
        std::string problem;
        std::optional<std::int64_t> value;
        if (a == at::kName) {
            plan.name = Trimmed(cell);
            plan.nameColumn = headings[i];
            continue;
        }
        if (a == at::kRxFreqNdx || a == at::kTxFreqNdx) {
            const std::int64_t stored = plan.channel < p.inUse ? p.Number(plan.channel, column->attribute) : -1;
            value = FrequencyIndex(p, cell, stored, problem);
        } else if (a == at::kRxCode || a == at::kTxCode) {
            value = CodeCell(p, cell, problem);
        } else if (a == at::kRxBw || a == at::kTxBw) {
            value = Choice(cell, BandwidthChoices(), problem);
        } else if (a == at::kTalkaroundPower || a == at::kRepeaterPower) {
            value = Choice(cell, PowerChoices(), problem);
        } else if (a == at::kScrambleCode) {
            value = Choice(cell, ScrambleChoices(), problem);
        } else {
            value = Choice(cell, YesNo(), problem);
        }
        if (value)
            plan.Set(column->attribute, *value, headings[i]);
        else
            cellProblem(i, problem);
    }
}

// ---------------------------------------------------------------------------------------
// The channel-plan layout of the amateur tools

constexpr std::array<const char*, 21> kChirpColumns{
    "Location", "Name",  "Frequency", "Duplex",  "Offset",   "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",     "Power", "Comment",   "URCALL",  "RPT1CALL", "RPT2CALL", "DVCODE"};

constexpr int kDefaultTone = 885;
constexpr int kDefaultDpl = 023;

// The codes a channel sends and listens for; in talkaround the transmitter uses the
// receive settings.
struct ChirpTones {
    std::string mode, rTone, cTone, dtcs, polarity, rxDtcs, cross;
};

ChirpTones TonesOf(const CodeMeaning& tx, const CodeMeaning& rx)
{
    using Kind = CodeMeaning::Kind;
    ChirpTones t{"", ToneText(kDefaultTone), ToneText(kDefaultTone), DplText(kDefaultDpl), "NN",
                 DplText(kDefaultDpl), "Tone->Tone"};
    if (tx.kind == Kind::Tone)
        t.rTone = ToneText(tx.value);
    if (rx.kind == Kind::Tone)
        t.cTone = ToneText(rx.value);
    if (tx.kind == Kind::Dpl)
        t.dtcs = DplText(tx.value);
    if (rx.kind == Kind::Dpl)
        t.rxDtcs = DplText(rx.value);
    t.polarity = std::string(tx.inverted ? "R" : "N") + (rx.inverted ? "R" : "N");
    if (tx.kind == Kind::None && rx.kind == Kind::None)
        return t;
    if (tx.kind == Kind::Tone && rx.kind == Kind::None) {
        t.mode = "Tone";
    } else if (tx.kind == Kind::Tone && rx == tx) {
        t.mode = "TSQL";
        t.cTone = t.rTone;
    } else if (tx.kind == Kind::Dpl && rx.kind == Kind::Dpl && rx.value == tx.value) {
        t.mode = "DTCS";
    } else {
        auto side = [](const CodeMeaning& m) {
            return m.kind == Kind::Tone ? "Tone" : m.kind == Kind::Dpl ? "DTCS" : "";
        };
        t.mode = "Cross";
        t.cross = std::string(side(tx)) + "->" + side(rx);
    }
    return t;
}

std::vector<std::string> ChirpRow(const Profile& p, int c)
{
    const bool repeater = p.Number(c, at::kRepeater) != 0;
    const std::int64_t rx = p.Number(c, at::kRxFreqNdx);
    const std::int64_t tx = repeater ? p.Number(c, at::kTxFreqNdx) : rx;
    std::string duplex, offset = "0.000000";
    if (repeater) {
        const std::int64_t shift = static_cast<std::int64_t>(p.Hertz(tx)) - p.Hertz(rx);
        if (shift == 0) {
            // A repeater channel on two entries of the same frequency: kept as a split.
            duplex = "split";
            offset = p.Megahertz(tx);
        } else {
            duplex = shift > 0 ? "+" : "-";
            offset = frequency_text::Megahertz(static_cast<std::uint32_t>(std::llabs(shift)), kPoint);
        }
    }
    const CodeMeaning rxCode = MeaningOf(static_cast<int>(p.Number(c, at::kRxCode)), p.setting);
    const CodeMeaning txCode =
        repeater ? MeaningOf(static_cast<int>(p.Number(c, at::kTxCode)), p.setting) : rxCode;
    const ChirpTones t = TonesOf(txCode, rxCode);
    const bool wide = p.Number(c, at::kRxBw) != 0;
    const bool high = p.Number(c, repeater ? at::kRepeaterPower : at::kTalkaroundPower) != 0;
    return {std::to_string(c + 1),
            p.Channel(c).GetAttributeText(at::kName),
            p.Megahertz(rx),
            duplex,
            offset,
            t.mode,
            t.rTone,
            t.cTone,
            t.dtcs,
            t.polarity,
            t.rxDtcs,
            t.cross,
            wide ? "FM" : "NFM",
            wide ? "25.00" : "12.50",
            p.Number(c, at::kInScanlist) != 0 ? "" : "S",
            high ? "High" : "Low",
            "",
            "",
            "",
            "",
            ""};
}

void PlanChirpRow(const Profile& p, const std::vector<std::string>& headings, const CsvReader::Record& record,
                  int row, PlannedChannel& plan, Problems& problems)
{
    std::map<std::string, std::pair<std::string, std::string>> cells; // lower name -> heading, cell
    for (std::size_t i = 0; i < record.fields.size() && i < headings.size(); ++i)
        cells[Lower(Trimmed(headings[i]))] = {headings[i], Trimmed(record.fields[i])};
    auto cell = [&](const char* name) { return cells.count(Lower(name)) ? cells[Lower(name)].second : ""; };
    auto heading = [&](const char* name) { return cells.count(Lower(name)) ? cells[Lower(name)].first : name; };
    auto fail = [&](const char* column, const std::string& message) {
        problems.push_back({row, heading(column), message});
    };
    const int c = plan.channel;
    const bool existing = c < p.inUse;
    auto stored = [&](const char* attribute) { return existing ? p.Number(c, attribute) : -1; };

    if (!cell("Name").empty()) {
        plan.name = cell("Name");
        plan.nameColumn = heading("Name");
    }
    std::string problem;
    const std::optional<std::int64_t> rx = FrequencyIndex(p, cell("Frequency"), stored(at::kRxFreqNdx), problem);
    if (!rx) {
        fail("Frequency", problem);
        return;
    }
    plan.Set(at::kRxFreqNdx, *rx, heading("Frequency"));

    // Transmit frequency.
    const std::string duplex = Lower(cell("Duplex"));
    bool repeater = false;
    if (duplex == "+" || duplex == "-" || duplex == "split") {
        const std::optional<std::uint32_t> offset = ParseHertz(cell("Offset"));
        if (!offset) {
            fail("Offset", text::FormatMessage(kMsgCsvNotAFrequency, cell("Offset").c_str()));
            return;
        }
        std::int64_t hertz = duplex == "split" ? *offset
                             : duplex == "+"   ? std::int64_t(p.Hertz(*rx)) + *offset
                                               : std::int64_t(p.Hertz(*rx)) - *offset;
        if (p.Flag(at::kDisableRepeaterFeature)) {
            fail("Duplex", text::Message(kMsgCsvNoRepeater));
            return;
        }
        if (hertz < 0 || hertz > UINT32_MAX) {
            fail("Offset", text::FormatMessage(kMsgCsvNotAFrequency, cell("Offset").c_str()));
            return;
        }
        const std::int64_t storedTx = stored(at::kTxFreqNdx);
        const std::optional<std::int64_t> tx = FrequencyIndex(
            p, frequency_text::Megahertz(static_cast<std::uint32_t>(hertz), kPoint), storedTx, problem);
        if (!tx) {
            fail(duplex == "split" ? "Offset" : "Duplex", problem);
            return;
        }
        repeater = true;
        plan.Set(at::kTxFreqNdx, *tx, heading("Duplex"));
    } else if (!duplex.empty()) {
        fail("Duplex", text::FormatMessage(kMsgCsvNotAChoice, cell("Duplex").c_str(), "+, -, split"));
        return;
    }
    plan.Set(at::kRepeater, repeater ? 1 : 0, heading("Duplex"));

    // Codes.
    using Kind = CodeMeaning::Kind;
    auto tone = [&](const char* column, CodeMeaning& out) {
        const std::string t = cell(column).empty() ? ToneText(kDefaultTone) : cell(column);
        const std::optional<double> hz = ParseDecimal(t);
        if (!hz) {
            fail(column, text::FormatMessage(kMsgCsvNoSuchCode, t.c_str()));
            return false;
        }
        out = {Kind::Tone, static_cast<int>(std::lround(*hz * 10)), false};
        return true;
    };
    auto dpl = [&](const char* column, bool inverted, CodeMeaning& out) {
        const std::string t = cell(column).empty() ? DplText(kDefaultDpl) : cell(column);
        if (t.empty() || t.size() > 3 || t.find_first_not_of("01234567") != std::string::npos) {
            fail(column, text::FormatMessage(kMsgCsvNoSuchCode, t.c_str()));
            return false;
        }
        out = {Kind::Dpl, static_cast<int>(std::strtol(t.c_str(), nullptr, 8)), inverted};
        return true;
    };
    const std::string polarity = cell("DtcsPolarity").empty() ? "NN" : cell("DtcsPolarity");
    if (polarity.size() != 2 || polarity.find_first_not_of("NRnr") != std::string::npos) {
        fail("DtcsPolarity", text::FormatMessage(kMsgCsvNotAChoice, polarity.c_str(), "NN, NR, RN, RR"));
        return;
    }
    const bool txInverted = std::toupper(polarity[0]) == 'R';
    const bool rxInverted = std::toupper(polarity[1]) == 'R';
    CodeMeaning txCode, rxCode;
    const std::string mode = Lower(cell("Tone"));
    bool ok = true;
    if (mode == "tone") {
        ok = tone("rToneFreq", txCode);
    } else if (mode == "tsql") {
        ok = tone("cToneFreq", txCode);
        rxCode = txCode;
    } else if (mode == "dtcs") {
        ok = dpl("DtcsCode", txInverted, txCode) && dpl("DtcsCode", rxInverted, rxCode);
    } else if (mode == "cross") {
        const std::string cross = Lower(cell("CrossMode"));
        const auto arrow = cross.find("->");
        if (arrow == std::string::npos) {
            fail("CrossMode", text::FormatMessage(kMsgCsvNotAChoice, cell("CrossMode").c_str(),
                                                  "Tone->Tone, DTCS->, ->DTCS, Tone->DTCS, DTCS->Tone, ->Tone, "
                                                  "DTCS->DTCS, Tone->"));
            return;
        }
        const std::string send = cross.substr(0, arrow), listen = cross.substr(arrow + 2);
        if (send == "tone")
            ok = tone("rToneFreq", txCode);
        else if (send == "dtcs")
            ok = dpl("DtcsCode", txInverted, txCode);
        if (ok && listen == "tone")
            ok = tone("cToneFreq", rxCode);
        else if (ok && listen == "dtcs")
            ok = dpl("RxDtcsCode", rxInverted, rxCode);
        if ((!send.empty() && send != "tone" && send != "dtcs") ||
            (!listen.empty() && listen != "tone" && listen != "dtcs")) {
            fail("CrossMode", text::FormatMessage(kMsgCsvNotAChoice, cell("CrossMode").c_str(), "Tone, DTCS"));
            return;
        }
    } else if (!mode.empty()) {
        fail("Tone", text::FormatMessage(kMsgCsvNotAChoice, cell("Tone").c_str(), "Tone, TSQL, DTCS, Cross"));
        return;
    }
    if (!ok)
        return;
    auto codeColumn = [&](const CodeMeaning& m, bool transmit) -> const char* {
        if (m.kind == Kind::Tone)
            return transmit || mode == "tsql" ? (mode == "tsql" ? "cToneFreq" : "rToneFreq") : "cToneFreq";
        if (m.kind == Kind::Dpl)
            return transmit || mode == "dtcs" ? "DtcsCode" : "RxDtcsCode";
        return "Tone";
    };
    auto describe = [](const CodeMeaning& m) {
        const std::string what = m.kind == Kind::Tone
                                     ? ToneText(m.value) + " " + text::Message(kMsgHertz)
                                     : text::Message(m.inverted ? kMsgInvertedDpl : kMsgDplText) + " " + DplText(m.value);
        return text::FormatMessage(kMsgCsvNoSuchCode, what.c_str());
    };
    const std::optional<int> rxNumber = p.CodeFor(rxCode, static_cast<int>(stored(at::kRxCode)));
    if (!rxNumber) {
        fail(codeColumn(rxCode, false), describe(rxCode));
        return;
    }
    plan.Set(at::kRxCode, *rxNumber, heading(codeColumn(rxCode, false)));
    if (repeater) {
        const std::optional<int> txNumber = p.CodeFor(txCode, static_cast<int>(stored(at::kTxCode)));
        if (!txNumber) {
            fail(codeColumn(txCode, true), describe(txCode));
            return;
        }
        plan.Set(at::kTxCode, *txNumber, heading(codeColumn(txCode, true)));
    } else if (!(txCode == rxCode)) {
        // In talkaround the radio sends with the receive code: a different one cannot be held.
        fail("Tone", text::Message(kMsgCsvTalkaroundCodes));
        return;
    }

    // Bandwidth, power, scan.
    const std::string bandwidth = Lower(cell("Mode"));
    if (bandwidth == "fm" || bandwidth == "nfm") {
        const int wide = bandwidth == "fm" ? 1 : 0;
        plan.Set(at::kRxBw, wide, heading("Mode"));
        // The layout has one bandwidth for both sides: a repeater channel whose receive
        // bandwidth stays keeps its own transmit bandwidth.
        if (repeater && stored(at::kRxBw) != wide)
            plan.Set(at::kTxBw, wide, heading("Mode"));
    } else if (!bandwidth.empty()) {
        fail("Mode", text::FormatMessage(kMsgCsvNotAChoice, cell("Mode").c_str(), "FM, NFM"));
        return;
    }
    const std::string power = Lower(cell("Power"));
    if (power == "high" || power == "low")
        plan.Set(repeater ? at::kRepeaterPower : at::kTalkaroundPower, power == "high" ? 1 : 0, heading("Power"));
    else if (!power.empty()) {
        fail("Power", text::FormatMessage(kMsgCsvNotAChoice, cell("Power").c_str(), "High, Low"));
        return;
    }
    const std::string skip = Lower(cell("Skip"));
    if (skip.empty() || skip == "s")
        plan.Set(at::kInScanlist, skip.empty() ? 1 : 0, heading("Skip"));
    else
        fail("Skip", text::FormatMessage(kMsgCsvNotAChoice, cell("Skip").c_str(), "S, (empty)"));
}

// ---------------------------------------------------------------------------------------
// Checks of a planned channel against its frequency entries, before anything is written

// A changed frequency brings its entry's bandwidth and power with it, as choosing it on the
// channel page does, unless the row gives them.
void FollowFrequencyEntries(const Profile& p, PlannedChannel& plan)
{
    const int c = plan.channel;
    const bool existing = c < p.inUse;
    const bool twoWattClass = channel_rules::PowerClass(p.root) == '4';
    struct Side {
        const char* frequency;
        const char* bandwidth;
        const char* power;
    };
    for (const Side& side : {Side{at::kRxFreqNdx, at::kRxBw, at::kTalkaroundPower},
                             Side{at::kTxFreqNdx, at::kTxBw, at::kRepeaterPower}}) {
        const std::optional<std::int64_t> index = plan.Get(side.frequency);
        if (!index || (existing && *index == p.Number(c, side.frequency)))
            continue;
        CDataItem entry = p.frequencies.GetChildByIndex(static_cast<int>(*index));
        if (!entry.IsBound())
            continue;
        std::string column;
        for (const auto& v : plan.values)
            if (std::string_view(v.attribute) == side.frequency)
                column = v.column;
        if (!plan.Get(side.bandwidth))
            if (auto rule = frequency_text::ListRuleOf(entry.GetAttributeNumber(at::kBandwidth)))
                plan.Set(side.bandwidth, rule->selection, column);
        if (!plan.Get(side.power)) {
            if (twoWattClass && Is2WFrequency(entry.GetAttributeNumber(at::kFreq)))
                plan.Set(side.power, 0, column);
            else if (auto rule = frequency_text::ListRuleOf(entry.GetAttributeNumber(at::kPowerLevel)))
                plan.Set(side.power, rule->selection, column);
        }
    }
}

void CheckAgainstFrequencies(const Profile& p, const PlannedChannel& plan, Problems& problems)
{
    const int c = plan.channel;
    const bool existing = c < p.inUse;
    auto final = [&](const char* attribute) -> std::int64_t {
        if (auto v = plan.Get(attribute))
            return *v;
        return existing ? p.Number(c, attribute) : 0;
    };
    const bool repeater = final(at::kRepeater) != 0;
    if (repeater && final(at::kRxFreqNdx) == final(at::kTxFreqNdx) && (plan.Get(at::kRepeater) || plan.Get(at::kRxFreqNdx) || plan.Get(at::kTxFreqNdx))) {
        const auto& column = plan.Get(at::kTxFreqNdx) ? at::kTxFreqNdx : at::kRepeater;
        for (const auto& v : plan.values)
            if (std::string_view(v.attribute) == column)
                problems.push_back({plan.row, v.column, text::Message(kMsgCsvRepeaterSameFrequency)});
    }
    // Without repeater operation the radio transmits with the receive settings (a save copies
    // them over): a transmit setting that changes to something else cannot be held.
    if (p.Flag(at::kDisableRepeaterFeature))
        for (auto [transmit, receive] : {std::pair{at::kTxFreqNdx, at::kRxFreqNdx}, std::pair{at::kTxCode, at::kRxCode},
                                         std::pair{at::kTxBw, at::kRxBw},
                                         std::pair{at::kRepeaterPower, at::kTalkaroundPower}})
            for (const auto& v : plan.values)
                if (std::string_view(v.attribute) == transmit && v.value != final(receive) &&
                    !(existing && v.value == p.Number(c, transmit)))
                    problems.push_back({plan.row, v.column, text::Message(kMsgCsvNoRepeater)});
    const bool twoWattClass = channel_rules::PowerClass(p.root) == '4';
    struct Side {
        const char* frequency;
        const char* bandwidth;
        const char* power;
    };
    for (const Side& side : {Side{at::kRxFreqNdx, at::kRxBw, at::kTalkaroundPower},
                             Side{at::kTxFreqNdx, at::kTxBw, at::kRepeaterPower}}) {
        if (side.frequency == at::kTxFreqNdx && !repeater)
            continue;
        CDataItem entry = p.frequencies.GetChildByIndex(static_cast<int>(final(side.frequency)));
        if (!entry.IsBound())
            continue;
        const auto check = [&](const char* attribute, std::int64_t code, bool twoWatt) {
            const std::optional<std::int64_t> wanted = plan.Get(attribute);
            if (!wanted || (existing && *wanted == p.Number(c, attribute) && !plan.Get(side.frequency)))
                return;
            auto rule = frequency_text::ListRuleOf(code);
            const bool forcedLow = twoWatt && *wanted != 0;
            if (!forcedLow && (!rule || rule->enabled || rule->selection == *wanted))
                return;
            std::string column;
            for (const auto& v : plan.values)
                if (std::string_view(v.attribute) == attribute)
                    column = v.column;
            const std::string mhz = p.Megahertz(final(side.frequency));
            std::string allowed;
            if (attribute == side.bandwidth)
                allowed = frequency_text::BandwidthText(code, kPoint);
            else
                allowed = forcedLow ? text::Message(kMsgLowPowerOnly) : frequency_text::PowerLevelText(code);
            problems.push_back({plan.row, column, text::FormatMessage(kMsgCsvFrequencyAllows, mhz.c_str(), allowed.c_str())});
        };
        check(side.bandwidth, entry.GetAttributeNumber(at::kBandwidth), false);
        if (p.Flag(at::kPowerCntrlEnabled) || plan.Get(side.power))
            check(side.power, entry.GetAttributeNumber(at::kPowerLevel),
                  twoWattClass && Is2WFrequency(entry.GetAttributeNumber(at::kFreq)));
    }
}

// ---------------------------------------------------------------------------------------
// Writing

std::string RefusalText(const EditResult& result)
{
    return result.messageId != 0 ? text::Message(result.messageId) : text::Message(kMsgCsvRefused);
}

void Record(ChannelTableCsv::ImportResult& out, int row, const std::string& column, const EditResult& result)
{
    if (result.Cancelled()) {
        out.cancelled = true;
        out.problems.push_back({row, column, text::Message(kMsgCsvNotAnswered)});
    } else if (result.Refused()) {
        out.problems.push_back({row, column, RefusalText(result)});
    }
}

void Apply(const Profile& p, std::vector<PlannedChannel>& plans, EditSession& session,
           ChannelTableCsv::ImportResult& out)
{
    // New channels first, in slot order, through the channel list's own hook.
    int inUse = channel_rules::ChannelsInUse(p.root);
    int needed = 0;
    for (const PlannedChannel& plan : plans)
        needed = std::max(needed, plan.channel + 1);
    for (int c = inUse; c < needed; ++c) {
        auto planned = std::find_if(plans.begin(), plans.end(), [c](const PlannedChannel& pl) { return pl.channel == c; });
        if (planned == plans.end()) {
            out.problems.push_back({0, "", text::FormatMessage(kMsgCsvChannelGap, c + 1, inUse)});
            return;
        }
        if (!session.AddNewChild(p.channels).IsBound()) {
            out.problems.push_back({planned->row, "", text::FormatMessage(kMsgCsvTooManyChannels, p.maxChannels)});
            return;
        }
    }
    for (const PlannedChannel& plan : plans)
        for (const PlannedChannel::Value& v : plan.values) {
            if (std::string_view(v.attribute) == at::kDisableChannel)
                continue;
            CDataItem channel = p.Channel(plan.channel);
            if (channel.GetAttributeNumber(v.attribute) == v.value)
                continue;
            Record(out, plan.row, v.column,
                   session.SetAttributeValue(channel, v.attribute, xml::TypedValue(static_cast<std::int32_t>(v.value))));
        }

    // Names: a name another channel still carries is tried again after the other renames,
    // so that names may move between channels.
    std::vector<const PlannedChannel*> names;
    for (const PlannedChannel& plan : plans)
        if (plan.name && *plan.name != p.Channel(plan.channel).GetAttributeText(at::kName))
            names.push_back(&plan);
    for (bool progress = true; progress && !names.empty();) {
        progress = false;
        std::vector<const PlannedChannel*> left;
        std::vector<EditResult> refusals;
        for (const PlannedChannel* plan : names) {
            EditResult result = session.SetAttributeValue(p.Channel(plan->channel), at::kName, xml::TypedValue(*plan->name));
            if (result.Accepted()) {
                progress = true;
            } else if (result.Cancelled()) {
                Record(out, plan->row, plan->nameColumn, result);
            } else {
                left.push_back(plan);
                refusals.push_back(result);
            }
        }
        if (!progress)
            for (std::size_t i = 0; i < left.size(); ++i)
                Record(out, left[i]->row, left[i]->nameColumn, refusals[i]);
        names = progress ? left : std::vector<const PlannedChannel*>{};
    }

    // Channels enabled before channels disabled, so that the last enabled channel may move.
    for (int wanted : {0, 1})
        for (const PlannedChannel& plan : plans) {
            const std::optional<std::int64_t> v = plan.Get(at::kDisableChannel);
            if (!v || *v != wanted || p.Number(plan.channel, at::kDisableChannel) == wanted)
                continue;
            std::string column;
            for (const auto& value : plan.values)
                if (std::string_view(value.attribute) == at::kDisableChannel)
                    column = value.column;
            const int presetState = wanted ? channel_rules::PresetState(p.root, plan.channel) : 0;
            if (presetState == 2 &&
                text::ShowMessage(session.Prompt(), kMsgPresetChannelQuestion, kPromptYesNo | kPromptQuestion) !=
                    PromptAnswer::Yes) {
                Record(out, plan.row, column, EditResult::Cancel());
                continue;
            }
            const EditResult result = session.SetAttributeValue(p.Channel(plan.channel), at::kDisableChannel,
                                                                xml::TypedValue(static_cast<std::int32_t>(wanted)));
            Record(out, plan.row, column, result);
            if (result.Accepted() && presetState >= 1)
                channel_rules::ReassignPresets(session, p.root, plan.channel);
        }
}

} // namespace

std::string ChannelTableCsv::Problem::Text() const
{
    if (row == 0)
        return message;
    if (column.empty())
        return text::FormatMessage(kMsgCsvRowProblem, row, message.c_str());
    return text::FormatMessage(kMsgCsvCellProblem, row, column.c_str(), message.c_str());
}

std::string ChannelTableCsv::Export(const CDataItem& root, Layout layout)
{
    const Profile p(root);
    const int inUse = p.inUse;
    CsvWriter csv(layout == Layout::Trelk);
    if (layout == Layout::Trelk) {
        std::vector<std::string> headings;
        for (const TrelkColumn& column : kTrelkColumns)
            headings.emplace_back(column.heading);
        csv.AddRecord(headings);
        for (int c = 0; c < inUse; ++c) {
            std::vector<std::string> cells;
            for (const TrelkColumn& column : kTrelkColumns)
                cells.push_back(TrelkCell(p, c, column));
            csv.AddRecord(cells);
        }
    } else {
        csv.AddRecord(std::vector<std::string>(kChirpColumns.begin(), kChirpColumns.end()));
        for (int c = 0; c < inUse; ++c)
            csv.AddRecord(ChirpRow(p, c));
    }
    return csv.Text();
}

ChannelTableCsv::ImportResult ChannelTableCsv::Import(const std::string& text, Layout layout, EditSession& session,
                                                      const CDataItem& root)
{
    ImportResult out;
    CsvReader reader;
    if (!reader.Read(text)) {
        out.problems.push_back({0, "", reader.Error()});
        return out;
    }
    const auto& records = reader.Records();
    auto blank = [](const CsvReader::Record& r) {
        return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return Trimmed(f).empty(); });
    };
    if (records.empty() || blank(records.front())) {
        out.problems.push_back({0, "", text::FormatMessage(kMsgCsvMissingColumn, layout == Layout::Trelk ? "Channel" : "Frequency")});
        return out;
    }
    const std::vector<std::string>& headings = records.front().fields;
    auto column = [&](const char* name) -> int {
        for (std::size_t i = 0; i < headings.size(); ++i)
            if (SameText(headings[i], name))
                return static_cast<int>(i);
        return -1;
    };
    // The column that names a row's channel (Trelk) or must be there (the plan layout).
    const char* key = layout == Layout::Trelk ? "Channel" : "Frequency";
    const int keyColumn = column(key);
    if (keyColumn < 0) {
        out.problems.push_back({1, "", text::FormatMessage(kMsgCsvMissingColumn, key)});
        return out;
    }
    if (layout == Layout::Trelk)
        for (const std::string& heading : headings)
            if (!Trimmed(heading).empty() &&
                std::none_of(kTrelkColumns.begin(), kTrelkColumns.end(),
                             [&](const TrelkColumn& c) { return SameText(heading, c.heading); }))
                out.problems.push_back({1, heading, text::Message(kMsgCsvUnknownColumn)});

    const Profile p(root);
    std::vector<PlannedChannel> plans;
    std::map<int, int> rowOfChannel;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvReader::Record& record = records[r];
        if (blank(record))
            continue;
        PlannedChannel plan;
        plan.row = static_cast<int>(r) + 1;
        if (layout == Layout::Trelk) {
            const std::string cell =
                keyColumn < static_cast<int>(record.fields.size()) ? record.fields[static_cast<std::size_t>(keyColumn)] : "";
            const std::optional<long> number = WholeNumber(cell);
            if (!number || *number < 1 || *number > p.maxChannels) {
                out.problems.push_back({plan.row, headings[static_cast<std::size_t>(keyColumn)],
                                        text::FormatMessage(kMsgCsvNoSuchChannel, Trimmed(cell).c_str(), p.maxChannels)});
                continue;
            }
            plan.channel = static_cast<int>(*number) - 1;
        } else {
            plan.channel = static_cast<int>(plans.size());
            if (plan.channel >= p.maxChannels) {
                out.problems.push_back({plan.row, "", text::FormatMessage(kMsgCsvTooManyChannels, p.maxChannels)});
                continue;
            }
        }
        if (auto [at, added] = rowOfChannel.emplace(plan.channel, plan.row); !added) {
            out.problems.push_back({plan.row, headings[static_cast<std::size_t>(keyColumn)],
                                    text::FormatMessage(kMsgCsvChannelTwice, plan.channel + 1, at->second)});
            continue;
        }
        const std::size_t before = out.problems.size();
        if (layout == Layout::Trelk)
            PlanTrelkRow(p, headings, record, plan.row, plan, out.problems);
        else
            PlanChirpRow(p, headings, record, plan.row, plan, out.problems);
        if (out.problems.size() == before) {
            CheckAgainstFrequencies(p, plan, out.problems);
            FollowFrequencyEntries(p, plan);
        }
        plans.push_back(std::move(plan));
    }
    if (!out.problems.empty())
        return out;
    Apply(p, plans, session, out);
    out.channels = static_cast<int>(plans.size());
    out.channelsInUse = channel_rules::ChannelsInUse(root);
    return out;
}

} // namespace trelk
