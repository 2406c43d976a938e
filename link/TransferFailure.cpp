#include "link/TransferFailure.h"

namespace trelk {

namespace {

constexpr std::intptr_t kPartialBit = 1;
constexpr std::intptr_t kRefusedBit = 2;
constexpr std::intptr_t kFlagBits = 2;
constexpr std::uint32_t kAddressMask = 0xFFFFFF;
// Far below any step's result, so that no plain result is ever read as one of these.
constexpr std::intptr_t kBase = std::intptr_t{1} << 30;

} // namespace

std::intptr_t TransferFailure::Encode() const noexcept
{
    if (!partial && !refused)
        return -1;
    const std::intptr_t flags = (partial ? kPartialBit : 0) | (refused ? kRefusedBit : 0);
    const auto where = static_cast<std::intptr_t>(refused ? address & kAddressMask : 0);
    return -(kBase + (flags - 1) + (where << kFlagBits));
}

bool TransferFailure::Decode(std::intptr_t lParam, TransferFailure& failure) noexcept
{
    if (lParam > -kBase)
        return false;
    const std::intptr_t value = -lParam - kBase;
    const std::intptr_t flags = (value & ((std::intptr_t{1} << kFlagBits) - 1)) + 1;
    failure.partial = (flags & kPartialBit) != 0;
    failure.refused = (flags & kRefusedBit) != 0;
    failure.address = static_cast<std::uint32_t>((value >> kFlagBits) & kAddressMask);
    return true;
}

} // namespace trelk
