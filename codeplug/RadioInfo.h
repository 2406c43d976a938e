#pragma once

#include "codeplug/ModelCode.h"

#include <array>
#include <cstdint>

namespace trelk {

// What the identify job learns about the connected radio before a read or a write: the
// compatibility checks and the profile-to-codeplug conversion read it.
struct RadioInfo {
    // Three character codes, then five digit values stored as numbers (as in VirtualCP).
    std::array<std::uint8_t, 8> model{};
    char firmwarePhase = 0;
    char firmwareVersion = 0;
    char firmwareRevision = 0;
    char codeplugPhase = 0;
    std::uint8_t codeplugVersion = 0;
    std::array<char, 4> password{}; // zero bytes when none
    std::uint8_t frequencyCount = 0;
    std::uint8_t cloneCompatibility = 0;
    std::uint8_t spare = 0; // always 0
    std::uint8_t codeCount = 0;

    // The identify job clears everything except the firmware characters, which it fills later
    // from the firmware request.
    void ClearExceptFirmware()
    {
        const char phase = firmwarePhase;
        const char version = firmwareVersion;
        const char revision = firmwareRevision;
        *this = RadioInfo{};
        firmwarePhase = phase;
        firmwareVersion = version;
        firmwareRevision = revision;
    }

    // The model code, read by its parts.
    ModelCode Model() const { return ModelCode::FromImage(model); }
    // First model digit value: 4 or 5 for 4/5 W radios.
    std::uint8_t PowerClass() const { return static_cast<std::uint8_t>(Model().PowerClass()); }
    // Third model character "D" (exact).
    bool IsDisplayModel() const { return Model().IsDisplay(); }
};

} // namespace trelk
