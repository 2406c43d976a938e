/*
 * Writes the channels in use as comma-separated rows and reads such rows back into a profile.
 * Import works in two stages: each row first becomes a PlannedChannel, checked by its layout and
 * then against the frequency table, and Apply writes the plans through the edit session only if no
 * problem was found. Problems from both stages gather in one ImportResult. Apply keeps a fixed
 * order, because later writes rely on earlier ones: new channels, plain settings, names, then
 * enabling before disabling.
 */
#include "pages/ChannelTableCsv.h"

#include "model/CDataItem.h"
#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelCsvProfile.h"
#include "pages/ChannelCsvText.h"
#include "pages/ChannelRules.h"
#include "pages/ChirpChannelLayout.h"
#include "pages/CsvReader.h"
#include "pages/CsvWriter.h"
#include "pages/FrequencyText.h"
#include "pages/PlannedChannel.h"
#include "pages/TrelkChannelLayout.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

namespace trelk {
namespace {

using namespace channel_csv;
namespace at = format::attr;

// ---------------------------------------------------------------------------------------
// Checks of a planned channel against its frequency entries, before anything is written

// The receive and the transmit side of a channel: its frequency and the two settings its
// frequency entry rules.
struct Side {
    const char* frequency;
    const char* bandwidth;
    const char* power;
};
// The talkaround power belongs to the receive frequency and the repeater power to the transmit
// frequency.
constexpr Side kSides[] = {{at::kRxFreqNdx, at::kRxBw, at::kTalkaroundPower},
                           {at::kTxFreqNdx, at::kTxBw, at::kRepeaterPower}};

// A changed frequency brings its entry's bandwidth and power with it, as choosing it on the
// channel page does, unless the row gives them.
void FollowFrequencyEntries(const ChannelCsvProfile& p, PlannedChannel& plan)
{
    const int c = plan.channel;
    const bool existing = c < p.inUse;
    const bool twoWattClass = channel_rules::PowerClass(p.root) == '4';
    for (const Side& side : kSides) {
        const std::optional<std::int64_t> index = plan.Get(side.frequency);
        // Nothing follows when the row gives no frequency or repeats the stored one. A slot beyond
        // the channels in use is not compared, since its present content does not count.
        if (!index || (existing && *index == p.Number(c, side.frequency)))
            continue;
        CDataItem entry = p.frequencies.GetChildByIndex(static_cast<int>(*index));
        if (!entry.IsBound())
            continue;
        // The derived settings carry the frequency's column, so that a refused write is reported
        // at the cell that caused it.
        const std::string column = plan.ColumnOf(side.frequency);
        if (!plan.Get(side.bandwidth))
            if (auto rule = frequency_text::ListRuleOf(entry.GetAttributeNumber(at::kBandwidth)))
                plan.Set(side.bandwidth, rule->selection, column);
        if (!plan.Get(side.power)) {
            // The 2 W limit comes before the entry's own power level: selection 0 is low power,
            // whatever the entry says.
            if (twoWattClass && Is2WFrequency(entry.GetAttributeNumber(at::kFreq)))
                plan.Set(side.power, 0, column);
            else if (auto rule = frequency_text::ListRuleOf(entry.GetAttributeNumber(at::kPowerLevel)))
                plan.Set(side.power, rule->selection, column);
        }
    }
}

void CheckAgainstFrequencies(const ChannelCsvProfile& p, const PlannedChannel& plan, Problems& problems)
{
    const int c = plan.channel;
    const bool existing = c < p.inUse;
    // The value the channel would end up with: the row's own, else the stored one, else 0 for a
    // channel still to be added.
    auto final = [&](const char* attribute) -> std::int64_t {
        if (auto v = plan.Get(attribute))
            return *v;
        return existing ? p.Number(c, attribute) : 0;
    };
    const bool repeater = final(at::kRepeater) != 0;
    if (repeater && final(at::kRxFreqNdx) == final(at::kTxFreqNdx)) {
        // Named in the column the row changed: transmit, receive or repeater.
        for (const char* attribute : {at::kTxFreqNdx, at::kRxFreqNdx, at::kRepeater})
            if (plan.Get(attribute)) {
                problems.push_back({plan.row, plan.ColumnOf(attribute), text::Message(kMsgCsvRepeaterSameFrequency)});
                break;
            }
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
    for (const Side& side : kSides) {
        // The transmit entry is checked only for a channel that ends up with repeater operation
        // on.
        if (side.frequency == at::kTxFreqNdx && !repeater)
            continue;
        CDataItem entry = p.frequencies.GetChildByIndex(static_cast<int>(final(side.frequency)));
        if (!entry.IsBound())
            continue;
        const auto check = [&](const char* attribute, std::int64_t code, bool twoWatt) {
            const std::optional<std::int64_t> wanted = plan.Get(attribute);
            // Only settings the row gives are judged. One that repeats the stored value passes,
            // unless the row also gives the frequency, because the value then has to suit that
            // entry.
            if (!wanted || (existing && *wanted == p.Number(c, attribute) && !plan.Get(side.frequency)))
                return;
            auto rule = frequency_text::ListRuleOf(code);
            const bool forcedLow = twoWatt && *wanted != 0;
            // A rule that is not enabled fixes its selection: if it fixes 0 and the row wants 1,
            // that is a problem. An enabled rule or none at all leaves the choice free, except
            // where the 2 W limit forces low power.
            if (!forcedLow && (!rule || rule->enabled || rule->selection == *wanted))
                return;
            const std::string column = plan.ColumnOf(attribute);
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
    // A message id of 0 means the refusal brought no text of its own, so a general one stands in.
    return result.messageId != 0 ? text::Message(result.messageId) : text::Message(kMsgCsvRefused);
}

void Record(ChannelTableCsv::ImportResult& out, int row, const std::string& column, const EditResult& result)
{
    // A cancelled edit sets the flag and also adds a problem, so the result names the row where it
    // happened. An accepted edit leaves no trace here.
    if (result.Cancelled()) {
        out.cancelled = true;
        out.problems.push_back({row, column, text::Message(kMsgCsvNotAnswered)});
    } else if (result.Refused()) {
        out.problems.push_back({row, column, RefusalText(result)});
    }
}

void Apply(const ChannelCsvProfile& p, std::vector<PlannedChannel>& plans, EditSession& session,
           ChannelTableCsv::ImportResult& out)
{
    // New channels first, in slot order, through the channel list's own hook.
    int inUse = channel_rules::ChannelsInUse(p.root);
    int needed = 0;
    // Plan channels count from 0, so the highest one plus 1 is the number of channels the profile
    // must have.
    for (const PlannedChannel& plan : plans)
        needed = std::max(needed, plan.channel + 1);
    for (int c = inUse; c < needed; ++c) {
        auto planned = std::find_if(plans.begin(), plans.end(), [c](const PlannedChannel& pl) { return pl.channel == c; });
        // New slots can only be added one after another. With 3 channels in use and a row for
        // channel 5 but none for 4, the loop stops at c = 3 and reports channel 4 as the gap.
        if (planned == plans.end()) {
            out.problems.push_back({0, "", text::FormatMessage(kMsgCsvChannelGap, c + 1, inUse)});
            return;
        }
        // An unbound item means that no channel was added. The later steps would then address
        // channels that do not exist, so the whole run ends here.
        if (!session.AddNewChild(p.channels).IsBound()) {
            out.problems.push_back({planned->row, "", text::FormatMessage(kMsgCsvTooManyChannels, p.maxChannels)});
            return;
        }
    }
    for (const PlannedChannel& plan : plans)
        for (const PlannedChannel::Value& v : plan.values) {
            // Held back for the last loop, where the order of enabling and disabling matters.
            if (std::string_view(v.attribute) == at::kDisableChannel)
                continue;
            CDataItem channel = p.Channel(plan.channel);
            // The comparison uses the value the channel has now, after the writes before it, so a
            // setting that already fits causes no write.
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
    // Each further round needs at least one accepted rename, so the list shrinks and the loop
    // ends. If channel 1 takes the name "B" while channel 2 changes from "B" to "C", the first
    // round refuses channel 1 and renames channel 2, and the second round renames channel 1.
    for (bool progress = true; progress && !names.empty();) {
        progress = false;
        std::vector<const PlannedChannel*> left;
        std::vector<EditResult> refusals;
        for (const PlannedChannel* plan : names) {
            EditResult result = session.SetAttributeValue(p.Channel(plan->channel), at::kName, xml::TypedValue(*plan->name));
            if (result.Accepted()) {
                progress = true;
            } else if (result.Cancelled()) {
                // A cancelled rename is recorded at once and not tried again.
                Record(out, plan->row, plan->nameColumn, result);
            } else {
                left.push_back(plan);
                refusals.push_back(result);
            }
        }
        // Refusals count only when a round got nowhere; before that, another rename may still
        // clear the way. left and refusals run in parallel, so index i pairs a plan with its
        // refusal.
        if (!progress)
            for (std::size_t i = 0; i < left.size(); ++i)
                Record(out, left[i]->row, left[i]->nameColumn, refusals[i]);
        names = progress ? left : std::vector<const PlannedChannel*>{};
    }

    // Channels enabled before channels disabled, so that the last enabled channel may move.
    for (int wanted : {0, 1})
        for (const PlannedChannel& plan : plans) {
            const std::optional<std::int64_t> v = plan.Get(at::kDisableChannel);
            // Each pass takes only the plans for its own value and skips channels already in that
            // state. A file that disables the only enabled channel and enables another therefore
            // succeeds in switching the second on first.
            if (!v || *v != wanted || p.Number(plan.channel, at::kDisableChannel) == wanted)
                continue;
            const std::string column = plan.ColumnOf(at::kDisableChannel);
            // Only disabling touches the presets, so enabling needs no question and no
            // reassignment.
            const int presetState = wanted ? channel_rules::PresetState(p.root, plan.channel) : 0;
            if (presetState == 2 &&
                text::ShowMessage(session.Prompt(), kMsgPresetChannelQuestion, kPromptYesNo | kPromptQuestion) !=
                    PromptAnswer::Yes) {
                // Any answer but Yes leaves this channel enabled and marks the import as
                // cancelled, while the other plans go on.
                Record(out, plan.row, column, EditResult::Cancel());
                continue;
            }
            const EditResult result = session.SetAttributeValue(p.Channel(plan.channel), at::kDisableChannel,
                                                                xml::TypedValue(static_cast<std::int32_t>(wanted)));
            Record(out, plan.row, column, result);
            // Comes after the accepted write, because ReassignPresets looks for enabled channels
            // and must not find this one.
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
    const ChannelCsvProfile p(root);
    CsvWriter csv(layout == Layout::Trelk);
    const bool trelk = layout == Layout::Trelk;
    csv.AddRecord(trelk ? TrelkChannelLayout::Headings() : ChirpChannelLayout::Headings());
    for (int c = 0; c < p.inUse; ++c)
        csv.AddRecord(trelk ? TrelkChannelLayout::Row(p, c) : ChirpChannelLayout::Row(p, c));
    return csv.Text();
}

ChannelTableCsv::ImportResult ChannelTableCsv::Import(const std::string& text, Layout layout, EditSession& session,
                                                      const CDataItem& root)
{
    ImportResult out;
    CsvReader reader;
    // Text the reader cannot split has no usable rows, so its error stands for the whole file as
    // row 0.
    if (!reader.Read(text)) {
        out.problems.push_back({0, "", reader.Error()});
        return out;
    }
    const auto& records = reader.Records();
    auto blank = [](const CsvReader::Record& r) {
        // A record without fields counts as blank too, since all_of is true for an empty range.
        return std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return Trimmed(f).empty(); });
    };
    if (records.empty() || blank(records.front())) {
        out.problems.push_back({0, "", text::FormatMessage(kMsgCsvMissingColumn, layout == Layout::Trelk ? "Channel" : "Frequency")});
        return out;
    }
    const std::vector<std::string>& headings = records.front().fields;
    auto column = [&](const char* name) -> int {
        // When a heading occurs twice, the first column from the left is the one found.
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
    // An unknown heading blocks the import but not the reading, so the problems of the rows are
    // still collected in the same run.
    if (layout == Layout::Trelk)
        for (const std::string& heading : headings)
            if (!Trimmed(heading).empty() && !TrelkChannelLayout::IsHeading(heading))
                out.problems.push_back({1, heading, text::Message(kMsgCsvUnknownColumn)});

    const ChannelCsvProfile p(root);
    std::vector<PlannedChannel> plans;
    // Maps each channel to the first row that claimed it, for the message about a second claim.
    std::map<int, int> rowOfChannel;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvReader::Record& record = records[r];
        if (blank(record))
            continue;
        PlannedChannel plan;
        // The heading is record 0 and row 1, so record 1 is row 2. Skipped blank records still
        // count, which keeps the numbers in step with the file.
        plan.row = static_cast<int>(r) + 1;
        if (layout == Layout::Trelk) {
            // A record may be shorter than the heading row. Its missing cell reads as empty, which
            // WholeNumber turns down, so the row is reported.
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
            // Channels are handed out by the number of plans so far, so blank rows use none up:
            // two rows with a blank one between them fill channels 0 and 1.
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
        // The count shows whether the layout found fault with this row. If it did, the plan may be
        // incomplete and the checks below are skipped, as they could report mere consequences.
        const std::size_t before = out.problems.size();
        if (layout == Layout::Trelk)
            TrelkChannelLayout::PlanRow(p, headings, record, plan, out.problems);
        else
            ChirpChannelLayout::PlanRow(p, headings, record, plan, out.problems);
        if (out.problems.size() == before) {
            // Checked before the frequency entries add their settings, so that only what the row
            // itself gives is judged.
            CheckAgainstFrequencies(p, plan, out.problems);
            FollowFrequencyEntries(p, plan);
        }
        // A plan with problems is kept as well, so that the rows after it get the same channels as
        // they would without the problem.
        plans.push_back(std::move(plan));
    }
    // One problem anywhere stops the import before the first write, and the caller sees all that
    // were collected.
    if (!out.problems.empty())
        return out;
    Apply(p, plans, session, out);
    out.channels = static_cast<int>(plans.size());
    // Read again from the profile, since Apply may have added channels.
    out.channelsInUse = channel_rules::ChannelsInUse(root);
    return out;
}

} // namespace trelk
