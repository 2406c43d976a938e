#pragma once

#include <string>
#include <vector>

namespace trelk::cli {

// One difference between two profiles, in the terms of the profile's pages: where
// ("channel 3", "frequency 5", "setting"), the field ("name", "power") and the two values.
// An element that only one side has gives an empty field and "(none)" on the other side. A
// codeplug password that is set is shown as "(hidden)".
// The four parts are English whatever the user's language (the JSON output is made of them
// and scripts rely on its terms); `line` is the same difference in the user's language.
struct ProfileDifference {
    std::string where;
    std::string field;
    std::string before;
    std::string after;
    std::string line;

    // `channel 3 name: "GATE" → "DOCK"` from the four parts.
    std::string Line() const;
    // The line in the user's language (Line() when none was made).
    std::string Text() const;
};

// What a comparison looks at: the whole profile, or only what a write sends to the radio
// (the setting, the channels and the frequencies). Against a radio (WholeHeldByRadio) an
// attribute that only one side has is passed over: the radio's memory holds no such value.
enum class DiffScope { Whole, WholeHeldByRadio, Written };

// The differences between two profile texts, in the order of the profile: the factory
// setting and the limit (whole scope only), the setting and its presets, the channels, the
// frequencies. Channels and frequencies are numbered from 1, as the pages number them, and
// frequency indexes of channels are shown as those numbers; frequencies in MHz. Throws
// std::runtime_error when a text is not a profile (not XML, or no profile root element).
std::vector<ProfileDifference> DiffProfiles(const std::string& before, const std::string& after, DiffScope scope);

} // namespace trelk::cli
