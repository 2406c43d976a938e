/*
 * Keeps a copy of the channel records and moves channels between the two lists by rewriting one
 * attribute in the profile. Available and Members filter the same records, so Read must run before
 * them and before Move. Move writes through the session first and changes the copy only once all
 * writes are accepted.
 */
#include "pages/ScanList.h"

#include "model/CDataItem.h"
#include "model/EditSession.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "platform/base/CZantTrelkException.h"

#include <algorithm>
#include <cstdint>

namespace trelk {

namespace el = format::element;
namespace at = format::attr;

void ScanList::Read(const CDataItem& root)
{
    const int inUse = channel_rules::ChannelsInUse(root);
    CDataItem channels = root.GetChildByName(el::kChannels);
    std::vector<Record> records;
    for (int i = 0; i < inUse; ++i) {
        CDataItem channel = channels.GetChildByIndex(i);
        // Stopping at the gap, not skipping it, keeps record i equal to child i, which Move relies
        // on when it writes by position.
        if (!channel.IsBound())
            break;
        records.push_back({channel.GetAttributeText(at::kName),
                           channel.GetAttributeNumber(at::kInScanlist) != 0,
                           channel.GetAttributeNumber(at::kDisableChannel) != 0});
    }
    // Replaced only at the end, so a read that throws leaves the former records whole.
    m_records = std::move(records);
}

std::vector<std::string> ScanList::Available() const
{
    std::vector<std::string> names;
    for (const Record& record : m_records)
        if (!record.disabled && !record.inScanList)
            names.push_back(record.name);
    return names;
}

std::vector<std::string> ScanList::Members() const
{
    std::vector<std::string> names;
    for (const Record& record : m_records)
        if (!record.disabled && record.inScanList)
            names.push_back(record.name);
    return names;
}

EditResult ScanList::Move(EditSession& session, const CDataItem& root, const std::vector<std::string>& names,
                          bool toScanList)
{
    CDataItem channels = root.GetChildByName(el::kChannels);
    auto write = [&](std::size_t position, bool value) {
        return session.SetAttributeValue(channels.GetChildByIndex(static_cast<int>(position)),
                                         at::kInScanlist,
                                         xml::TypedValue(static_cast<std::int32_t>(value ? 1 : 0)));
    };

    std::vector<std::size_t> written;
    auto rollback = [&] {
        // Undone newest first. The old values come from m_records, which must therefore stay
        // unchanged until the writes are finished.
        for (auto it = written.rbegin(); it != written.rend(); ++it)
            write(*it, m_records[*it].inScanList);
    };
    EditResult result = EditResult::Accept();
    try {
        for (std::size_t i = 0; i < m_records.size() && result.Accepted(); ++i) {
            const Record& record = m_records[i];
            // Matching is by name, so enabled channels sharing a listed name all move. A channel
            // already on the wanted side is not written.
            if (record.disabled || record.inScanList == toScanList ||
                std::find(names.begin(), names.end(), record.name) == names.end())
                continue;
            result = write(i, toScanList);
            if (result.Accepted())
                written.push_back(i);
        }
    } catch (CZantTrelkException&) {
        rollback();
        Read(root);
        throw;
    }
    if (!result.Accepted()) {
        rollback();
        Read(root);
        return result;
    }
    for (std::size_t i : written)
        m_records[i].inScanList = toScanList;
    return result;
}

std::string ScanList::NextSelection(const std::vector<std::string>& list, const std::vector<int>& selected)
{
    if (selected.empty())
        return kNoNext;
    // The order of the selection does not matter: for A, B, C, D with 2 and 0 selected, the
    // highest is 2 and the answer is D. The list must be the one from before the move.
    const int last = *std::max_element(selected.begin(), selected.end());
    if (last < 0 || static_cast<std::size_t>(last) + 1 >= list.size())
        return kNoNext;
    return list[static_cast<std::size_t>(last) + 1];
}

} // namespace trelk
