#pragma once

#include "pages/CsvReader.h"
#include "pages/PlannedChannel.h"

#include <string>
#include <vector>

namespace trelk::channel_csv {

class ChannelCsvProfile;

// The program's own channel-table columns: every setting of the channel page in the page's
// terms (codes as the code lists show them, "12.5"/"25", "Low"/"High", "OFF"/"Scramble Code
// n", yes/no), one row per channel named by its number.
class TrelkChannelLayout {
public:
    static std::vector<std::string> Headings();
    static bool IsHeading(const std::string& heading);
    static std::vector<std::string> Row(const ChannelCsvProfile& p, int channel);
    // The settings of one row (plan.channel and plan.row set): columns are found by their
    // heading; an empty cell sets nothing.
    static void PlanRow(const ChannelCsvProfile& p, const std::vector<std::string>& headings,
                        const CsvReader::Record& record, PlannedChannel& plan, Problems& problems);
};

} // namespace trelk::channel_csv
