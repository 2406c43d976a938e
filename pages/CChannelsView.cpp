#include "pages/CChannelsView.h"

#include "platform/text/MessageIds.h"

#include "model/ProfileFormat.h"

namespace trelk::pages {

namespace {

using C = CChannelsView;

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, {15, 15, 400, 28}, kStyleNone, kMsgChannelsTitle},
    {C::kAdd, ControlKind::Button, {40, 60, 40, 36}, kStyleNone, 0},
    {C::kAddLabel, ControlKind::Label, {90, 68, 200, 20}, kStyleNone, kMsgAddChannel},
};

constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {C::kAdd},
    {C::kAddLabel},
    {0},
};

// The installation has no add-channel icon: the button shows a plus sign, its label
// beside it (and its accessible name) says what it does.
constexpr const char* kAddSign = "+";

} // namespace

CChannelsView::CChannelsView() : CBaseView(PageKind::ChannelsFolder, kControls, kLayout)
{
    On(EventKind::Pressed, kAdd, [this](const FormEvent&) { AddPressed(); });
    On(EventKind::BackgroundClicked, 0, [this](const FormEvent&) { OnBackgroundClicked(); });
}

CChannelsView::~CChannelsView()
{
    // Leaving the folder page switches the tree's Edit commands off. The site may already
    // be gone when the page was never shown.
    if (IsInitialised()) {
        try {
            Site().EditCommands().Clear();
        } catch (...) {
        }
    }
}

void CChannelsView::OnInitialUpdate(IPageSite& site)
{
    CBaseView::OnInitialUpdate(site);
    ApplyVisibility(Info().visibilityKey);
    Form& form = GetForm();
    form.SetText(kAdd, kAddSign);
    form.SetAccessibleName(kAdd, Text(kMsgAddChannel));
    form.SetEnabled(kAdd, Root().GetChildByName(format::element::kChannels).CanAddChild());
}

void CChannelsView::AddPressed()
{
    ShowContextHelp(kAdd);
    OnEditAdd();
}

void CChannelsView::OnEditAdd()
{
    Site().NotifyPageUpdate(this, MakeUpdateHint(UpdateOperation::Add, PageKind::ChannelsFolder));
}

void CChannelsView::OnBackgroundClicked()
{
    Site().EditCommands().Clear();
}

} // namespace trelk::pages
