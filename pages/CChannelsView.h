#pragma once

#include "pages/CBaseView.h"

namespace trelk::pages {

// The Channels folder page: its title and a button that adds a channel (the navigation tree
// adds it and shows the new channel's page).
class CChannelsView : public CBaseView {
public:
    static constexpr ControlId kTitle = 1061;
    static constexpr ControlId kAdd = 1041;
    static constexpr ControlId kAddLabel = 1068;

    CChannelsView();
    ~CChannelsView() override;

    void OnInitialUpdate(IPageSite& site) override;
    // The Edit menu's Add while this page is shown: the tree adds a channel.
    void OnEditAdd();
    // A click on the page outside its controls: the tree's Edit commands do not apply.
    void OnBackgroundClicked();

private:
    void AddPressed();
};

} // namespace trelk::pages
