#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trelk {

class CDataItem;

// The entries of a channel's receive or transmit frequency list: the profile's frequency
// table, optionally limited to the channel frequency range, each entry "%d - %.6f" (index
// + 1, megahertz) with " (2W limit)" on a power class 4 profile's 2 W frequencies. An entry
// carries the frequency index it stands for; PositionOf maps an index back to its entry.
class ChannelFrequencyList {
public:
    struct Entry {
        std::string text;
        int index;
    };

    // Reads the frequency table through the root item. With rangeCheck, frequencies below
    // low or above high are left out.
    static ChannelFrequencyList Build(const CDataItem& root, std::int64_t low, std::int64_t high,
                                      bool rangeCheck, const std::string& decimalSeparator);

    const std::vector<Entry>& Entries() const noexcept { return m_entries; }
    std::vector<std::string> Texts() const;
    // The list position of a frequency index; -1 when it is not listed (out of range, or
    // no such entry in the table).
    int PositionOf(int index) const;
    // Whether the listed entry at that position is one of the 2 W frequencies.
    bool IsTwoWattLimited(int position) const;

private:
    std::vector<Entry> m_entries;
    std::vector<int> m_positionOf;
    std::vector<bool> m_twoWatt;
};

} // namespace trelk
