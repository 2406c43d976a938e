#pragma once

#include "model/EditSession.h"

#include <string>
#include <vector>

namespace trelk {

class CDataItem;

// The scan list of a profile as the scan list page shows it: one record per channel in use
// (positions 0 to numberChannels - 1) with its name, in_scanlist and disable_channel.
// Disabled channels belong to neither side; a move never touches them.
class ScanList {
public:
    struct Record {
        std::string name;
        bool inScanList = false;
        bool disabled = false;
    };

    // The marker NextSelection gives when nothing follows the moved entries.
    static constexpr const char* kNoNext = "NONEXT";

    // Reads the records of the channels in use; data-layer failures pass on.
    void Read(const CDataItem& root);
    const std::vector<Record>& Records() const noexcept { return m_records; }

    // The names of the enabled channels, in channel order, that may be added / are members.
    std::vector<std::string> Available() const;
    std::vector<std::string> Members() const;

    // Moves the enabled channels with the given names into (toScanList) or out of the scan
    // list, writing in_scanlist of each changed channel through the session. Accepted when
    // every write was. On a refusal (or cancel) the channels already written get their old
    // value back, the records are read again from the profile and the refusal is answered:
    // the profile and the lists never disagree. Data-layer failures pass on (after the same
    // rollback).
    EditResult Move(EditSession& session, const CDataItem& root, const std::vector<std::string>& names,
                    bool toScanList);

    // The entry the selection goes to after a move: the text following the last selected
    // position of the list; kNoNext when the last selected entry is the last one (or
    // nothing is selected).
    static std::string NextSelection(const std::vector<std::string>& list, const std::vector<int>& selected);

private:
    std::vector<Record> m_records;
};

} // namespace trelk
