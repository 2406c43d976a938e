#pragma once

#include <cstdint>

namespace trelk {

// What a failed write did to the radio, carried in the lParam of a (3, lParam) transfer
// message. Plain failures keep their results (-1: the radio link failed, 0 and up: a step's
// result), so every other job and every reader of those messages stay as they were; a write
// that may have changed the radio or that the radio refused gets a value far below them.
struct TransferFailure {
    bool partial = false;       // the radio may hold part of the new profile
    bool refused = false;       // the radio answered a write with 0x85
    std::uint32_t address = 0;  // the refused address (24 bits)

    // -1 for a failure that is neither partial nor refused.
    std::intptr_t Encode() const noexcept;
    // The failure an encoded value stands for; false for the plain results.
    static bool Decode(std::intptr_t lParam, TransferFailure& failure) noexcept;
};

} // namespace trelk
