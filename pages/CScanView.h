#pragma once

#include "pages/CBaseView.h"
#include "pages/ScanList.h"

#include <string>
#include <vector>

namespace trelk::pages {

// The scan list page: the enabled channels that may join the scan list on the left, its
// members on the right, moved across by the two buttons or a double-click. Every move is
// written to the profile at once; disabled channels appear in neither list.
class CScanView : public CBaseView {
public:
    static constexpr ControlId kTitle = 1035;
    static constexpr ControlId kAvailableLabel = 1036;
    static constexpr ControlId kAvailable = 1047;
    static constexpr ControlId kAdd = 1033;
    static constexpr ControlId kRemove = 1034;
    static constexpr ControlId kMembersLabel = 1037;
    static constexpr ControlId kMembers = 1048;

    CScanView();

    void OnInitialUpdate(IPageSite& site) override;
    void LoadRes() override;
    void LoadData() override;

private:
    void FillLists();
    void SetButtons();
    void SelectionIn(ControlId list);
    void DoubleClickIn(ControlId list);
    void Move(bool adding);
    static int FindName(const std::vector<std::string>& names, const std::string& name);

    ScanList m_list;
};

} // namespace trelk::pages
