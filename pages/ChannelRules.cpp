/*
 * Answers which channels are enabled and which presets name them, and moves presets away from a
 * channel. Everything is read afresh from the root item on each call, so an answer holds only
 * until the next edit. PresetState tells a caller what disabling a channel would touch, and
 * ReassignPresets then repairs the entries, relying on the channel being disabled already.
 */
#include "pages/ChannelRules.h"

#include "model/CDataItem.h"
#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"

#include <cstdint>

namespace trelk::channel_rules {

namespace el = format::element;
namespace at = format::attr;

// The preset entries are the element children of the setting element, Preset 1 first.
CDataItem PresetEntry(const CDataItem& root, int k)
{
    return root.GetChildByName(el::kSetting).GetChildByIndex(k);
}

namespace {

bool NamesChannel(const CDataItem& preset, int channel)
{
    return preset.IsBound() && preset.GetAttributeNumber(at::kPresetChannel) == channel;
}

constexpr int kPresetEntries = 2;

} // namespace

int ChannelsInUse(const CDataItem& root)
{
    return static_cast<int>(root.GetChildByName(el::kSetting).GetAttributeNumber(at::kNumberChannels));
}

bool IsChannelEnabled(const CDataItem& root, int channel)
{
    CDataItem item = root.GetChildByName(el::kChannels).GetChildByIndex(channel);
    // A position without an item counts as not enabled, so CanDisableChannel lets it pass.
    return item.IsBound() && item.GetAttributeNumber(at::kDisableChannel) == 0;
}

int NthEnabledChannel(const CDataItem& root, int k)
{
    const int inUse = ChannelsInUse(root);
    CDataItem channels = root.GetChildByName(el::kChannels);
    int found = 0;
    int last = 0;
    for (int i = 0; i < inUse; ++i) {
        CDataItem channel = channels.GetChildByIndex(i);
        if (!channel.IsBound())
            break;
        if (channel.GetAttributeNumber(at::kDisableChannel) != 0)
            continue;
        // With channels 0, 2 and 3 enabled, k = 1 gives 2, while k = 5 runs out and gives 3
        // through last.
        if (found == k)
            return i;
        ++found;
        last = i;
    }
    return last;
}

bool CanDisableChannel(const CDataItem& root, int channel)
{
    // Disabling a channel that is already off takes nothing away.
    if (!IsChannelEnabled(root, channel))
        return true;
    return GetEnabledChannelCount(root) > 1;
}

int PresetState(const CDataItem& root, int channel)
{
    if (IsRepeaterModel(root))
        return 0;
    int found = -1;
    for (int k = 0; k < kPresetEntries && found < 0; ++k)
        if (NamesChannel(PresetEntry(root, k), channel))
            found = k;
    if (found < 0)
        return 0;
    if (!IsDisplayModel(root))
        return 1;

    CDataItem setting = root.GetChildByName(el::kSetting);
    // Both entries may name the same channel, and the search above stops at the first, so each is
    // tested again against its own button feature.
    const bool firstNames = NamesChannel(PresetEntry(root, 0), channel);
    const bool secondNames = NamesChannel(PresetEntry(root, 1), channel);
    for (const char* button : {at::kUpperRightBut, at::kLowerLeftBut, at::kLowerRightBut}) {
        const std::int64_t feature = setting.GetAttributeNumber(button);
        if ((feature == kFeaturePreset1 && firstNames) || (feature == kFeaturePreset2 && secondNames))
            return 2;
    }
    return 1;
}

void ReassignPresets(EditSession& session, const CDataItem& root, int channel)
{
    for (int k = 0; k < kPresetEntries; ++k) {
        CDataItem preset = PresetEntry(root, k);
        // NthEnabledChannel skips disabled channels, so the channel must be off before this runs
        // or it could be chosen again. With channels 0 to 2 and channel 0 just disabled, Preset 1
        // moves to 1 and Preset 2 to 2.
        if (NamesChannel(preset, channel))
            session.SetAttributeValue(preset, at::kPresetChannel,
                                      xml::TypedValue(static_cast<std::int32_t>(NthEnabledChannel(root, k))));
    }
}

char PowerClass(const CDataItem& root)
{
    const std::string model =
        xml::TypedValueToText(root.GetChildByName(el::kFactorySetting).GetAttributeValue(at::kModel));
    return model.size() >= 4 ? model[3] : '\0';
}

} // namespace trelk::channel_rules
