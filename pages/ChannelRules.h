#pragma once

#include <string>

namespace trelk {

class CDataItem;
class EditSession;

// Rules about a profile's channels that the channel page and the navigation tree share.
// They read the profile through the root data item; data-layer failures pass on.
namespace channel_rules {

// Programmable-button feature codes of the two preset channels.
inline constexpr int kFeaturePreset1 = 9;
inline constexpr int kFeaturePreset2 = 10;

// Channels in use: positions 0 to numberChannels - 1 of the channel list.
int ChannelsInUse(const CDataItem& root);
bool IsChannelEnabled(const CDataItem& root, int channel);
// The preset entry k (0: Preset 1, 1: Preset 2): its channel attribute names the channel
// behind that preset. Unbound when the profile has no such entry.
CDataItem PresetEntry(const CDataItem& root, int k);

// The position of the (k + 1)-th enabled channel in use; the last enabled one when there
// are fewer, 0 when there is none.
int NthEnabledChannel(const CDataItem& root, int k);

// False exactly when the channel is enabled and is the only enabled channel in use: the
// radio always keeps one channel to operate on.
bool CanDisableChannel(const CDataItem& root, int channel);

// How disabling the channel touches the preset buttons: 0 no preset entry names it (always
// 0 on a repeater model); 1 a preset entry names it; 2 it is also live on a button of a
// display model (a programmable button carries Preset 1 while the first entry names the
// channel, or Preset 2 while the second does), so the user is asked first.
int PresetState(const CDataItem& root, int channel);

// Points every preset entry k that names the channel at NthEnabledChannel(k), through the
// session so the rule script sees the change. Refusals are not examined: an entry the
// script keeps simply stays where it was.
void ReassignPresets(EditSession& session, const CDataItem& root, int channel);

// The fourth character of the model code: '4' for the 2 W power class that has to keep
// certain frequencies at low power; '\0' when the code is shorter.
char PowerClass(const CDataItem& root);

} // namespace channel_rules

} // namespace trelk
