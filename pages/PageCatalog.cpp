/*
 * Creates the view object for a page kind and holds the tables for a title-only placeholder page.
 * MakePage only constructs: its caller owns the result and must still run OnInitialUpdate and set
 * the size, as ProfileWindowModel::SwitchPage does. The placeholder tables are static, so spans
 * over them stay valid however long a page lives.
 */
#include "pages/PageCatalog.h"

#include "pages/CAudioSettingView.h"
#include "pages/CButtonsView.h"
#include "pages/CChannelView.h"
#include "pages/CChannelsView.h"
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/CFrequencyView.h"
#include "pages/CRadioInfoView.h"
#include "pages/CScanView.h"
#include "pages/CSettingView.h"
#include "platform/text/MessageIds.h"

#include <array>

namespace trelk::pages {

namespace {

// Title control and text of each page kind.
struct Title {
    ControlId id;
    int textId;
};
// Indexed by the PageKind number, so the rows must keep the enum's order. A missing row would
// compile and leave id 0, which ends a layout table. The two channel kinds share a text but have
// different title controls.
constexpr Title kTitles[kPageKindCount] = {
    {1013, kMsgRadioInformation},  {1048, kMsgTreeGeneralSettings}, {1019, kMsgTreeAudioSettings},
    {1075, kMsgTreeButtons},       {1069, kMsgTreeRfFrequency},     {1061, kMsgTreeChannels},
    {1058, kMsgTreeChannels},      {1035, kMsgScanListTitle},       {1077, kMsgTreeCustomizedPL},
    {1090, kMsgTreeCustomizedDPL},
};

// The second layout entry is the id 0 that ends the table.
struct PlaceholderTables {
    ControlTemplate controls[1];
    LayoutEntry layout[2];
};

const PlaceholderTables& TablesOf(PageKind kind)
{
    // Filled for all kinds on the first call and never changed afterwards.
    static const auto tables = [] {
        std::array<PlaceholderTables, kPageKindCount> all{};
        for (int k = 0; k < kPageKindCount; ++k) {
            all[static_cast<std::size_t>(k)] = PlaceholderTables{
                {{kTitles[k].id, ControlKind::HeadingBand, {15, 15, 440, 28}, kStyleNone, kTitles[k].textId}},
                {{kTitles[k].id, LayoutKind::Heading}, {0}},
            };
        }
        return all;
    }();
    return tables[static_cast<std::size_t>(kind)];
}

} // namespace

// The kind is used as an array index without a check, so it must be 0 to 9. Both calls return the
// same static entry.
CPlaceholderView::CPlaceholderView(PageKind kind)
    : CBaseView(kind, TablesOf(kind).controls, TablesOf(kind).layout)
{
}

std::unique_ptr<CBaseView> MakePage(PageKind kind)
{
    switch (kind) {
    case PageKind::RadioInfo:
        return std::make_unique<CRadioInfoView>();
    case PageKind::GeneralSettings:
        return std::make_unique<CSettingView>();
    case PageKind::AudioSettings:
        return std::make_unique<CAudioSettingView>();
    case PageKind::Buttons:
        return std::make_unique<CButtonsView>();
    case PageKind::CustomizedPL:
        return std::make_unique<CCustomizedPLView>();
    case PageKind::CustomizedDPL:
        return std::make_unique<CCustomizedDPLView>();
    case PageKind::RfFrequency:
        return std::make_unique<CFrequencyView>();
    case PageKind::ChannelsFolder:
        return std::make_unique<CChannelsView>();
    case PageKind::Channel:
        return std::make_unique<CChannelView>();
    case PageKind::ScanList:
        return std::make_unique<CScanView>();
    default:
        return std::make_unique<CPlaceholderView>(kind);
    }
}

} // namespace trelk::pages
