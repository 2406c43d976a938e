#pragma once

#include "codeplug/ModelCode.h"

#include <cstdint>

namespace trelk {

class VirtualCP;
struct RadioInfo;

// What a write to a radio needs to know of the profile.
struct ProfileWriteFacts {
    ModelCode model;
    std::int64_t cloneCompatibility = 0;
    // The limit's highest squelch code number, and the highest code a channel in use holds.
    std::int64_t maxCodes = 0;
    std::int64_t highestChannelCode = 0;
    std::int64_t codeplugVersion = 0;
};

// Whether the profile may be written to the identified radio: the message the write is
// refused with, 0 when it may go ahead. In order: the model code must be complete and name
// the radio's region; a 4/5 W profile never goes into a 2 W radio; outside the conversions
// between models (2 W to 4/5 W, display to rotary and back among 4/5 W radios) the clone
// numbers must agree; the band must be the radio's; and a radio that knows fewer squelch
// codes than the profile's limit must not receive a channel code it does not know.
int WriteRefusal(const ProfileWriteFacts& profile, const RadioInfo& radio);

// The information shown before the write goes ahead, 0 when none: a radio whose codeplug
// version is older than the profile's cannot use every feature.
int WriteNotice(const ProfileWriteFacts& profile, const RadioInfo& radio);

// The image to write takes the identified radio's firmware, model and code count (a profile
// never gives the radio more codes than it has).
void TakeRadioIdentity(VirtualCP& image, const RadioInfo& radio);

} // namespace trelk
