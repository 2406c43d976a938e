#pragma once

#include "pages/ButtonFeatures.h"
#include "pages/CBaseView.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trelk::pages {

// The Buttons page: the feature of each of the five programmable buttons, the channels
// behind the two preset-channel features, keypad lock, the scramble button's mode and the
// call tone, and a picture of the radio. Which features a button may take comes from the
// button list settings and the profile's limits; the rule script decides what is accepted.
// The sub-setting of a feature (scramble mode, call tone, a preset channel) stands beside
// the button that holds it. Every change is written at once; a refused one shows the page's
// message and the stored value again.
class CButtonsView : public CBaseView {
public:
    // Control ids (the keys of the visibility and help settings).
    static constexpr ControlId kTitle = 1075;
    static constexpr ControlId kKeypadLockLabel = 1054;
    static constexpr ControlId kKeypadLock = 1038;
    static constexpr ControlId kPicture = 1058;
    static constexpr ControlId kFeatureHeading = 1004;
    static constexpr ControlId kSide1Label = 1009;
    static constexpr ControlId kSide1 = 1001;
    static constexpr ControlId kSide2Label = 1010;
    static constexpr ControlId kSide2 = 1002;
    static constexpr ControlId kButtonALabel = 1011;
    static constexpr ControlId kButtonA = 1003;
    static constexpr ControlId kButtonBLabel = 1012;
    static constexpr ControlId kButtonB = 1005;
    static constexpr ControlId kButtonCLabel = 1013;
    static constexpr ControlId kButtonC = 1006;
    static constexpr ControlId kReset = 1041;
    static constexpr ControlId kScrambleLabel = 1016;
    static constexpr ControlId kScrambleMode = 1017;
    static constexpr ControlId kPreset1Label = 1014;
    static constexpr ControlId kPreset1 = 1007;
    static constexpr ControlId kPreset2Label = 1015;
    static constexpr ControlId kPreset2 = 1008;
    static constexpr ControlId kCallToneLabel = 1029;
    static constexpr ControlId kCallTone = 1030;

    static constexpr int kButtonCount = 5;

    CButtonsView();

    void LoadRes() override;
    void LoadData() override;

    // What the page loaded: the three feature lists, the buttons' defaults for the model.
    const std::vector<buttons::FeatureEntry>& CommonFeatures() const noexcept { return m_common; }
    const std::vector<buttons::FeatureEntry>& ModelKindFeatures() const noexcept { return m_modelKind; }
    const std::vector<buttons::FeatureEntry>& PresetFeatures() const noexcept { return m_presets; }
    const std::array<std::int32_t, kButtonCount>& ResetTable() const noexcept { return m_resetTable; }
    static std::array<std::int32_t, kButtonCount> ResetTableFor(const std::string& model)
    {
        return buttons::ButtonDefaults(model);
    }
    // The radio picture shown (relative to the installation's lib directory), empty when none.
    const std::string& PictureFile() const { return GetForm().Get(kPicture).picture; }
    // The list of the sub-setting standing beside button row (0-4) now; 0 when none does.
    ControlId AttachedTo(int row) const;

private:
    // A programmable button: its attribute of `setting`, its list and label, and the
    // sub-setting (an index into the dependent pairs) standing beside it, -1 for none.
    struct ButtonRow {
        const char* attribute;
        ControlId list;
        ControlId label;
        int attached = -1;
    };
    // The label and list a feature brings beside the button that holds it.
    struct DependentPair {
        std::int32_t code;
        ControlId label;
        ControlId list;
    };

    // Reads and writes (a data-layer failure gains this page's operation in its trail).
    std::int64_t GetAttribute(const char* element, const char* attribute);
    bool SetDataValue(const char* attribute, std::int64_t value);
    bool SetPreButtonValue(int preset, int channel);
    std::int16_t GetDependValue(const std::string& dependName);
    std::int64_t GetKeyLockValue();
    int GetMaxPreButtons();
    CDataItem PresetItem(int preset) const;

    // Loading.
    void LoadButtonLists();
    void FillFeatureList(ControlId list, const std::vector<buttons::FeatureEntry>& entries, bool limited);
    void AddPreComboList(ControlId list);
    void SetPreComboSel(ControlId list, int preset);
    int ChannelIndexOfItem(ControlId list, int item) const;

    // The buttons.
    std::int32_t CodeOfText(int row, const std::string& text) const;
    const buttons::FeatureEntry* EntryOfCode(std::int32_t code) const;
    void SelectButtonFeature(int row);
    void AttachDependentPair(int row);
    void RefreshButtons();
    void PlaceFreePairs();
    void UpdateTabOrder();
    void FeatureChosen(int row);

    // The sub-settings and the reset.
    void PresetChosen(int preset);
    void KeypadLockClicked(bool checked);
    void ScrambleModeChosen(int index);
    void CallToneChosen(int index);
    void ShowScrambleMode();
    void ShowCallTone();
    void ResetPressed();
    bool ButtonsAtDefaults();
    void ResetButtons();

    void Warn(int messageId);

    std::array<ButtonRow, kButtonCount> m_rows;
    std::array<DependentPair, 4> m_pairs;
    std::vector<buttons::FeatureEntry> m_common;
    std::vector<buttons::FeatureEntry> m_modelKind;
    std::vector<buttons::FeatureEntry> m_presets;
    // The channel behind each entry of the preset lists (both lists hold the same entries).
    std::vector<int> m_presetChannels;
    std::array<std::int32_t, kButtonCount> m_resetTable{};
    std::int64_t m_maxCallTones = 0;
    int m_maxPresetButtons = 0;
    bool m_listsLoaded = false;
};

} // namespace trelk::pages
