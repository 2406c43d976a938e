/*
 * Turns stored channels into rows of a fixed 21-column CSV layout, and such rows back into planned
 * settings. For writing, Row reads a channel's attributes and TonesOf folds its transmit and
 * receive codes into the tone columns. For reading, PlanRow finds cells by heading, so the column
 * order is free, and works through frequency, duplex, codes, bandwidth, power and scan. That order
 * matters: the receive frequency feeds the offset sum, and the duplex decides which code and power
 * settings are written. The profile is only read; results go to the plan and the problem list.
 */
#include "pages/ChirpChannelLayout.h"

#include "model/ProfileFormat.h"
#include "pages/ChannelCsvProfile.h"
#include "pages/ChannelCsvText.h"
#include "pages/FrequencyText.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace trelk::channel_csv {
namespace {

namespace at = format::attr;

// Row returns its values in exactly this order, so a column added or moved here must be added or
// moved there too.
constexpr std::array<const char*, 21> kChirpColumns{
    "Location", "Name",  "Frequency", "Duplex",  "Offset",   "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",     "Power", "Comment",   "URCALL",  "RPT1CALL", "RPT2CALL", "DVCODE"};

// Tones are counted in tenths of a hertz, so 885 is 88.5 Hz.
constexpr int kDefaultTone = 885;
// The leading zero makes this an octal literal: code 023 is held as the number 19, which is also
// what the base-8 parse in PlanRow yields.
constexpr int kDefaultDpl = 023;

// The codes a channel sends and listens for; in talkaround the transmitter uses the
// receive settings.
struct ChirpTones {
    std::string mode, rTone, cTone, dtcs, polarity, rxDtcs, cross;
};

ChirpTones TonesOf(const CodeMeaning& tx, const CodeMeaning& rx)
{
    using Kind = CodeMeaning::Kind;
    // Columns the chosen mode does not use keep a default instead of a blank, even in a row
    // without any codes.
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
        // Only the values have to match, because the polarity letters already carry an inversion
        // that differs between the sides.
        t.mode = "DTCS";
    } else {
        // A side without a code is an empty word, so a channel that only listens for a tone
        // becomes ->Tone.
        auto side = [](const CodeMeaning& m) {
            return m.kind == Kind::Tone ? "Tone" : m.kind == Kind::Dpl ? "DTCS" : "";
        };
        t.mode = "Cross";
        t.cross = std::string(side(tx)) + "->" + side(rx);
    }
    return t;
}

} // namespace

std::vector<std::string> ChirpChannelLayout::Headings()
{
    return {kChirpColumns.begin(), kChirpColumns.end()};
}

std::vector<std::string> ChirpChannelLayout::Row(const ChannelCsvProfile& p, int c)
{
    const bool repeater = p.Number(c, at::kRepeater) != 0;
    const std::int64_t rx = p.Number(c, at::kRxFreqNdx);
    const std::int64_t tx = repeater ? p.Number(c, at::kTxFreqNdx) : rx;
    std::string duplex, offset = "0.000000";
    if (repeater) {
        // Widened to 64 bits before subtracting so the difference can be negative. Receiving on
        // 442 MHz and sending on 447 MHz gives 5000000, written as + with 5 MHz; the reverse gives
        // - with the same offset.
        const std::int64_t shift = static_cast<std::int64_t>(p.Hertz(tx)) - p.Hertz(rx);
        // PlanRow reads an empty Duplex as talkaround, so a zero shift needs a mark of its own to
        // come back as a repeater channel.
        if (shift == 0) {
            // A repeater channel on two entries of the same frequency: kept as a split.
            duplex = "split";
            offset = p.Megahertz(tx);
        } else {
            duplex = shift > 0 ? "+" : "-";
            offset = frequency_text::Megahertz(static_cast<std::uint32_t>(std::llabs(shift)), kPoint);
        }
    }
    const CodeMeaning rxCode = p.MeaningOf(static_cast<int>(p.Number(c, at::kRxCode)));
    // With the same code on both sides, TonesOf answers TSQL or DTCS for a talkaround channel,
    // which are modes PlanRow accepts without a repeater.
    const CodeMeaning txCode =
        repeater ? p.MeaningOf(static_cast<int>(p.Number(c, at::kTxCode))) : rxCode;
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

// Returns early when a column before Skip is at fault. Settings entered in the plan up to that
// point stay there, so the caller has to look at the problems before using the plan.
void ChirpChannelLayout::PlanRow(const ChannelCsvProfile& p, const std::vector<std::string>& headings,
                                 const CsvReader::Record& record, PlannedChannel& plan, Problems& problems)
{
    const int row = plan.row;
    std::map<std::string, std::pair<std::string, std::string>> cells; // lower name -> heading, cell
    // Headings match regardless of case and surrounding blanks, and the later of two equal ones
    // wins. Fields beyond the headings are dropped, and a short record simply lacks its last
    // columns.
    for (std::size_t i = 0; i < record.fields.size() && i < headings.size(); ++i)
        cells[Lower(Trimmed(headings[i]))] = {headings[i], Trimmed(record.fields[i])};
    // An absent column reads the same as an empty cell.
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
    const std::optional<std::int64_t> rx = p.FrequencyIndex(cell("Frequency"), stored(at::kRxFreqNdx), problem);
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
        // Kept in 64 bits so that a result outside the 32-bit range shows instead of wrapping.
        // Receiving on 442 MHz, - with an offset of 5 gives 437 MHz; split takes the offset itself
        // as the transmit frequency.
        std::int64_t hertz = duplex == "split" ? *offset
                             : duplex == "+"   ? std::int64_t(p.Hertz(*rx)) + *offset
                                               : std::int64_t(p.Hertz(*rx)) - *offset;
        if (p.Flag(at::kDisableRepeaterFeature)) {
            fail("Duplex", text::Message(kMsgCsvNoRepeater));
            return;
        }
        // Has to come before the cast below, where an offset larger than the receive frequency
        // would wrap to a huge positive number.
        if (hertz < 0 || hertz > UINT32_MAX) {
            fail("Offset", text::FormatMessage(kMsgCsvNotAFrequency, cell("Offset").c_str()));
            return;
        }
        const std::int64_t storedTx = stored(at::kTxFreqNdx);
        const std::optional<std::int64_t> tx = p.FrequencyIndex(
            frequency_text::Megahertz(static_cast<std::uint32_t>(hertz), kPoint), storedTx, problem);
        if (!tx) {
            // In a split the Offset cell is the transmit frequency, so the problem belongs there;
            // with + or - the frequency is a sum and Duplex is named.
            fail(duplex == "split" ? "Offset" : "Duplex", problem);
            return;
        }
        repeater = true;
        plan.Set(at::kTxFreqNdx, *tx, heading("Duplex"));
    } else if (!duplex.empty()) {
        fail("Duplex", text::FormatMessage(kMsgCsvNotAChoice, cell("Duplex").c_str(), "+, -, split"));
        return;
    }
    // Written in both cases, so an empty Duplex makes a stored repeater channel a talkaround one.
    // No transmit frequency is planned then.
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
        // Rounded, because many decimal tones have no exact binary form and truncation could land
        // a tenth too low.
        out = {Kind::Tone, static_cast<int>(std::lround(*hz * 10)), false};
        return true;
    };
    // Takes one to three octal digits, so at most 777, which is 511. The digits are checked first
    // because strtol would silently stop at a bad character.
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
        // Only the sending side gets a code, so a talkaround row with this mode is refused further
        // down, where both sides have to agree.
        ok = tone("rToneFreq", txCode);
    } else if (mode == "tsql") {
        // The tone for both sides comes from cToneFreq; rToneFreq is not looked at.
        ok = tone("cToneFreq", txCode);
        rxCode = txCode;
    } else if (mode == "dtcs") {
        // One column serves both sides and only the polarity may differ. The && keeps a bad cell
        // from being reported twice.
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
        // An unknown word has set no code above, so without this check it would pass for a side
        // that has none.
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
    // Names the column a code was read from, so that a code the radio lacks is reported where it
    // was entered. The mode matters: tsql takes both sides from cToneFreq, and dtcs takes both
    // from DtcsCode.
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
        // For a new channel stored answers -1, which differs from both 0 and 1, so a new repeater
        // channel gets its transmit bandwidth here too.
        plan.Set(at::kRxBw, wide, heading("Mode"));
        // The layout has one bandwidth for both sides: a repeater channel whose receive
        // bandwidth stays keeps its own transmit bandwidth.
        if (repeater && stored(at::kRxBw) != wide)
            plan.Set(at::kTxBw, wide, heading("Mode"));
    } else if (!bandwidth.empty()) {
        fail("Mode", text::FormatMessage(kMsgCsvNotAChoice, cell("Mode").c_str(), "FM, NFM"));
        return;
    }
    // Goes to the power setting of the use this row has chosen; the other use keeps its stored
    // level.
    const std::string power = Lower(cell("Power"));
    if (power == "high" || power == "low")
        plan.Set(repeater ? at::kRepeaterPower : at::kTalkaroundPower, power == "high" ? 1 : 0, heading("Power"));
    else if (!power.empty()) {
        fail("Power", text::FormatMessage(kMsgCsvNotAChoice, cell("Power").c_str(), "High, Low"));
        return;
    }
    // Unlike in Mode and Power, an empty cell is a value here: the channel is scanned.
    const std::string skip = Lower(cell("Skip"));
    if (skip.empty() || skip == "s")
        plan.Set(at::kInScanlist, skip.empty() ? 1 : 0, heading("Skip"));
    else
        fail("Skip", text::FormatMessage(kMsgCsvNotAChoice, cell("Skip").c_str(), "S, (empty)"));
}

} // namespace trelk::channel_csv
