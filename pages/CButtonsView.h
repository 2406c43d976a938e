#pragma once

#include "pages/CBaseView.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace trelk::pages {

// The Buttons page: the feature of each of the five programmable buttons, the channels behind
// the two preset-channel features, the keypad lock, the scramble button's mode and the call
// tone, beside a picture of the radio. The features a button may take come from the button
// list settings and the profile's limits; the rule script has the last word on every change
// (one feature cannot go to two buttons). The sub-setting of a feature (scramble mode, call
// tone, preset channel) stands beside the button that holds it.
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

    // Feature codes the page itself knows.
    static constexpr int kFeatureNone = 0;
    static constexpr int kFeatureCallTone = 3;
    static constexpr int kFeaturePreset1 = 9;
    static constexpr int kFeaturePreset2 = 10;
    static constexpr int kFeatureScramble = 12;

    static constexpr int kRowCount = 5;

    // One feature of the button list settings.
    struct Feature {
        std::string name;
        std::int32_t code = 0;
        std::string dependName;   // a limit attribute, or "none"
        bool dependSense = false; // offered when that limit is non-zero (true) or zero (false)
    };

    CButtonsView();

    void LoadRes() override;
    void LoadData() override;

    // The default feature of each button for this model, in row order.
    const std::array<int, kRowCount>& ResetTable() const noexcept { return m_resetTable; }
    // The radio picture shown (relative to the installation's lib directory), empty when none.
    const std::string& PictureFile() const noexcept { return m_picture; }
    // The dependent pair's list shown beside a row's button (0: none).
    ControlId AttachedTo(int row) const noexcept;

    // The reset table of a model code: 4/5 W radios whose type letter is not "R" keep the
    // preset channels on Button A and B, the others the call tone on Button A.
    static std::array<int, kRowCount> ResetTableFor(const std::string& model);

    // A feature's sub-setting: its code, label and list.
    struct DependentPair {
        int code;
        ControlId label;
        ControlId list;
    };

private:
    struct Row {
        const char* attribute;
        ControlId list;
        const DependentPair* attached = nullptr;
    };

    // Settings and profile.
    std::int64_t GetAttribute(const char* element, const char* attribute);
    bool SetDataValue(const char* attribute, std::int64_t value);
    bool SetPreButtonValue(int preset, std::int64_t channel);
    std::int16_t GetDependValue(const std::string& name);
    std::int64_t GetKeyLockValue();
    std::int64_t GetMaxPreButtons();
    void AddPreComboList(ControlId list);
    void SetPreComboSel(ControlId list, int preset);
    int ChannelIndexOfItem(ControlId list, int item);

    // Features.
    void LoadButtonLists();
    void FillFeatureList(ControlId list, const std::vector<Feature>& entries, bool limited);
    static int FindFeatureValue(const std::string& text, const std::vector<Feature>& entries);
    // The code of a list text in the arrays a row offers (-1: none).
    int CodeOfText(int row, const std::string& text) const;
    void SelectButtonFeature(int row);
    void AttachDependentPair(int row);
    void RefreshButtons();
    std::string ListText(ControlId list) const;

    // Handlers.
    void FeatureChosen(int row);
    void PresetChosen(int preset, ControlId list);
    void KeypadLockClicked(bool checked);
    void ScrambleModeChosen(int index);
    void CallToneChosen(int index);
    void ResetClicked();
    bool ButtonsAtDefaults();
    void ResetButtons();

    std::array<Row, kRowCount> m_rows;
    std::vector<Feature> m_common;
    std::vector<Feature> m_modelKind;
    std::vector<Feature> m_preButtons;
    std::array<int, kRowCount> m_resetTable{};
    std::int64_t m_maxCallTones = 0;
    std::int64_t m_maxPreButtons = 0;
    std::string m_picture;
};

} // namespace trelk::pages
