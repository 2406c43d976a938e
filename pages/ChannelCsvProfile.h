#pragma once

#include "model/CDataItem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace trelk::channel_csv {

// What a squelch code stands for on the air, so that codes of the same meaning (a standard
// tone and a customized one of the same value) compare equal.
struct CodeMeaning {
    enum class Kind { None, Tone, Dpl } kind = Kind::None;
    int value = 0; // tone in tenths of a hertz, DPL code as its octal digits read in base 8
    bool inverted = false;
    bool operator==(const CodeMeaning&) const = default;
};

// The parts of a profile a channel-table file is read against and written from, through the
// root data item. Data-layer failures pass on.
class ChannelCsvProfile {
public:
    explicit ChannelCsvProfile(const CDataItem& root);

    CDataItem Channel(int c) const { return channels.GetChildByIndex(c); }
    std::int64_t Number(int c, const char* name) const { return Channel(c).GetAttributeNumber(name); }
    // The frequency of a table entry, 0 when there is none.
    std::uint32_t Hertz(std::int64_t index) const;
    std::string Megahertz(std::int64_t index) const;
    bool Flag(const char* limitName) const { return limit.GetAttributeNumber(limitName) != 0; }

    CodeMeaning MeaningOf(int code) const;
    // The squelch code of the same meaning: the stored one when it has it, otherwise the
    // lowest code the radio offers; nothing when it offers none.
    std::optional<int> CodeFor(const CodeMeaning& wanted, int stored) const;
    // The frequency index of a cell in megahertz: the stored index when it has that
    // frequency, otherwise the first table entry with it. Nothing, with the problem, for a
    // cell that is no frequency, lies outside the band or is not in the table.
    std::optional<std::int64_t> FrequencyIndex(const std::string& cell, std::int64_t stored,
                                               std::string& problem) const;

    CDataItem root, limit, setting, channels, frequencies;
    std::int64_t low = 0, high = 0, maxCodes = 0;
    int maxChannels = 0;
    // Channels in use when the import starts; a slot after them gets fresh values when it is
    // added, so what it holds now does not count.
    int inUse = 0;
};

} // namespace trelk::channel_csv
