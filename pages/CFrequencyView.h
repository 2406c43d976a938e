#pragma once

#include "pages/CBaseView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trelk::pages {

// The RF frequency page: the profile's frequency table, one row per entry (index,
// frequency, bandwidth, power level and, where the model has one, the compander), and the
// compander of one entry at a time changed through Edit and Save. The frequency, bandwidth
// and power inputs stay hidden: they carry the selected entry's values, which Save writes
// back with the compander. The selected row and the scroll position are kept by the
// document, so the page comes back where the user left it.
class CFrequencyView : public CBaseView {
public:
    static constexpr ControlId kTitle = 1069;
    static constexpr ControlId kAdd = 1041;
    static constexpr ControlId kEdit = 1065;
    static constexpr ControlId kDelete = 1066;
    static constexpr ControlId kTable = 1067;
    static constexpr ControlId kFrequencyLabel = 1070;
    static constexpr ControlId kFrequency = 1073;
    static constexpr ControlId kBandwidthLabel = 1071;
    static constexpr ControlId kBandwidth = 1063;
    static constexpr ControlId kPowerLabel = 1072;
    static constexpr ControlId kPower = 1064;
    static constexpr ControlId kCompanderLabel = 1074;
    static constexpr ControlId kCompander = 1068;

    // Entries shown before the table needs its scroll bar (the columns then give way).
    static constexpr int kRowsWithoutScrollBar = 14;

    CFrequencyView();

    void OnInitialUpdate(IPageSite& site) override;
    void LoadRes() override;

    bool IsEditing() const noexcept { return m_editing; }
    int SelectedRow() const noexcept { return m_row; }

private:
    struct Entry {
        std::uint32_t frequency = 0;
        std::int64_t bandwidth = 0;
        std::int64_t powerLevel = 0;
        std::int64_t compander = 0;
    };

    void LoadListData();
    void LoadListItem();
    Entry ReadEntry(int position);
    std::vector<std::string> RowTexts(int position, const Entry& entry) const;
    bool CompanderShown() const;

    void RowChosen(int row);
    void Select(int row);
    void EditOrSave();
    void Edit();
    bool Save();
    void LeaveEditMode();
    bool IsWideOnly(int row);

    bool m_editing = false;
    bool m_empty = false;
    int m_row = -1;
    std::vector<Entry> m_entries;
};

} // namespace trelk::pages
