/*
 * Turns the frequency table into the lines of a selection list and keeps the way back from table
 * index to line. Build makes one pass over the table and fills three vectors together: entries and
 * 2 W marks go by list position, m_positionOf goes by table index. The lookups read those vectors
 * and not the profile, so a changed table needs a new Build.
 */
#include "pages/ChannelFrequencyList.h"

#include "model/CDataItem.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "pages/FrequencyText.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

namespace trelk {

ChannelFrequencyList ChannelFrequencyList::Build(const CDataItem& root, std::int64_t low, std::int64_t high,
                                                 bool rangeCheck, const std::string& decimalSeparator)
{
    ChannelFrequencyList list;
    const bool markTwoWatt = channel_rules::PowerClass(root) == '4';
    const std::string marker = " (" + text::Message(kMsgTwoWattLimit) + ")";
    CDataItem frequencies = root.GetChildByName(format::element::kFrequencies);
    const int count = frequencies.GetChildCount();
    // One slot per table entry, -1 until it is listed. If the middle one of three entries is out
    // of range, this ends as 0, -1, 1.
    list.m_positionOf.assign(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        CDataItem entry = frequencies.GetChildByIndex(i);
        const std::int64_t hertz = entry.GetAttributeNumber(format::attr::kFreq);
        if (rangeCheck && (hertz < low || hertz > high))
            continue;
        const bool twoWatt = markTwoWatt && Is2WFrequency(static_cast<std::uint64_t>(hertz));
        // The number shown comes from the table index, so a left-out entry leaves a gap in the
        // numbering.
        std::string text = std::to_string(i + 1) + " - " +
                           frequency_text::Megahertz(static_cast<std::uint32_t>(hertz), decimalSeparator);
        if (twoWatt)
            text += marker;
        // Taken before the push_back, the size is the position the new entry gets.
        list.m_positionOf[static_cast<std::size_t>(i)] = static_cast<int>(list.m_entries.size());
        list.m_entries.push_back({std::move(text), i});
        list.m_twoWatt.push_back(twoWatt);
    }
    return list;
}

std::vector<std::string> ChannelFrequencyList::Texts() const
{
    std::vector<std::string> texts;
    texts.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        texts.push_back(entry.text);
    return texts;
}

int ChannelFrequencyList::PositionOf(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_positionOf.size())
        return -1;
    return m_positionOf[static_cast<std::size_t>(index)];
}

bool ChannelFrequencyList::IsTwoWattLimited(int position) const
{
    return position >= 0 && static_cast<std::size_t>(position) < m_twoWatt.size() &&
           m_twoWatt[static_cast<std::size_t>(position)];
}

} // namespace trelk
