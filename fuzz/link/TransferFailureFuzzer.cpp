// Any transfer message value decodes either as a plain result or as a failure that encodes
// back to the same value, and every failure survives its encoding: the desktop dialog and
// trelkctl must never read a plain step result as a partial or refused write, or lose one.
#include "link/TransferFailure.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(std::intptr_t) + 4)
        return 0;
    std::intptr_t value = 0;
    std::memcpy(&value, data, sizeof value);
    trelk::TransferFailure decoded;
    if (trelk::TransferFailure::Decode(value, decoded)) {
        if (value >= -1 || decoded.Encode() != value)
            std::abort();
    }
    trelk::TransferFailure failure;
    failure.partial = (data[sizeof value] & 1) != 0;
    failure.refused = (data[sizeof value] & 2) != 0;
    std::memcpy(&failure.address, data + sizeof value, 3);
    failure.address &= 0xFFFFFF;
    if (!failure.refused)
        failure.address = 0;
    const std::intptr_t encoded = failure.Encode();
    trelk::TransferFailure back;
    const bool plain = !failure.partial && !failure.refused;
    if (plain != (encoded == -1) || trelk::TransferFailure::Decode(encoded, back) == plain)
        std::abort();
    if (!plain && (back.partial != failure.partial || back.refused != failure.refused || back.address != failure.address))
        std::abort();
    return 0;
}
