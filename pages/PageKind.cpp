/*
 * Holds the fixed names and keys of the pages, found by kind number. FindPageInfo takes a raw
 * number, such as one unpacked from item data, and checks its range; GetPageInfo relies on the
 * caller for that.
 */
#include "pages/PageKind.h"

namespace trelk::pages {

namespace {

// Both lookups go by position and never compare the kind field, so each row must stand at its enum
// number.
constexpr PageInfo kPages[kPageKindCount] = {
    {PageKind::RadioInfo, "CRadioInfoView", "RadioProfile", "RadioInfo"},
    {PageKind::GeneralSettings, "CSettingView", "Settings", "GeneralSettings"},
    {PageKind::AudioSettings, "CAudioSettingView", "AudioSettings", "AudioSettings"},
    {PageKind::Buttons, "CButtonsView", "Buttons", "Buttons"},
    {PageKind::RfFrequency, "CFrequencyView", "Frequency", "RFFrequency"},
    {PageKind::ChannelsFolder, "CChannelsView", "Channels", "Channels"},
    {PageKind::Channel, "CChannelView", "Channel", "Channel"},
    {PageKind::ScanList, "CScanView", "ScanList", "ScanList"},
    {PageKind::CustomizedPL, "CCustomizedPLView", "CustomizedPL", "CustomizedPL"},
    {PageKind::CustomizedDPL, "CCustomizedDPLView", "CustomizedDPL", "CustomizedDPL"},
};

} // namespace

const PageInfo* FindPageInfo(int kind) noexcept
{
    if (kind < 0 || kind >= kPageKindCount)
        return nullptr;
    return &kPages[kind];
}

const PageInfo& GetPageInfo(PageKind kind) noexcept
{
    return kPages[static_cast<int>(kind)];
}

} // namespace trelk::pages
