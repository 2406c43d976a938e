#include "codeplug/SmallerRadioConversion.h"

#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "platform/text/MessageIds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace trelk {

SmallerRadioConversion SmallerRadioConversion::Plan(const VirtualCP& image, const RadioInfo& radio)
{
    SmallerRadioConversion plan;
    plan.radioCodeCount = radio.codeCount;
    plan.imageCapacity = image.Model().ChannelCount();
    plan.radioCapacity = radio.Model().ChannelCount();
    plan.cutChannels = plan.radioCapacity < plan.imageCapacity;
    plan.clearDisplayButtons = !image.Model().IsRotary() && radio.Model().IsRotary();
    if (plan.cutChannels || plan.clearDisplayButtons)
        plan.question = kMsgConvertToSmallerRadio;
    return plan;
}

void SmallerRadioConversion::Apply(VirtualCP& image, bool agreed) const
{
    for (VirtualCP::Channel& channel : image.channels) {
        if (channel.rxCode > radioCodeCount)
            channel.rxCode = 1;
        if (channel.txCode > radioCodeCount)
            channel.txCode = 1;
    }
    if (question != 0 && !agreed)
        return;
    if (cutChannels) {
        if (image.channelCount > radioCapacity)
            image.channelCount = static_cast<std::uint8_t>(radioCapacity);
        // The channels in use go with the slots: a radio told it uses more channels than it
        // holds reads back as a profile naming channels it does not have.
        if (image.channelsInUse > radioCapacity)
            image.channelsInUse = static_cast<std::uint8_t>(radioCapacity);
        const int lastSlot = std::min(imageCapacity, VirtualCP::kMaxChannels);
        for (int slot = radioCapacity; slot < lastSlot; ++slot)
            image.channels[static_cast<std::size_t>(slot)] = VirtualCP::Channel{};
        if (image.presetChannel[0] >= radioCapacity)
            image.presetChannel[0] = 0;
        if (image.presetChannel[1] >= radioCapacity)
            image.presetChannel[1] = 1;
    }
    if (clearDisplayButtons) {
        image.SetButtonNibble(VirtualCP::kUpperRightButton, 0);
        image.SetButtonNibble(VirtualCP::kLowerLeftButton, 0);
        image.SetButtonNibble(VirtualCP::kLowerRightButton, 0);
    }
}

} // namespace trelk
