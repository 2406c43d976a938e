#pragma once

#include "codeplug/RadioMemory.h"

#include <array>
#include <cstdint>

namespace trelk {

class ModelCode;
class VirtualCP;

// The fix the write job makes to radios with firmware R16 of the 4/5 W non-display kind: the
// repeater-disabled limit bit cleared, the fix word zeroed and, for the two models that need
// it, the table at radiomem::kFirmwareFixTableAddress replaced where it differs.
struct FirmwareFix {
    using Table = std::array<std::uint8_t, radiomem::kFirmwareFixTableSize>;
    // The table of the 4 W UHF radios (N), and of the 5 W VHF radios (V; it differs in one
    // byte).
    static const Table kTableN;
    static const Table kTableV;

    // Whether a write of image (which carries the radio's model and firmware) makes the fix.
    static bool IsNeeded(const VirtualCP& image);
    // The table the radio must hold, null when its model needs none.
    static const Table* TableFor(const ModelCode& model);
};

} // namespace trelk
