#pragma once

#include "pages/CBaseView.h"

#include <cstdint>

namespace trelk::pages {

// The Audio Settings page: microphone and accessory microphone gain, VOX and iVOX level,
// the channel announcement language, roger beep and keypad beep. Each control maps one
// attribute of the profile's setting element and is written as soon as it changes; the
// limits hide what the model lacks, and a refused change shows the stored value again.
class CAudioSettingView : public CBaseView {
public:
    // Control ids (the keys of the visibility and help settings).
    static constexpr ControlId kTitle = 1019;
    static constexpr ControlId kMicrophoneGainLabel = 1020;
    static constexpr ControlId kMicrophoneGain = 1025;
    static constexpr ControlId kAccessoryGainLabel = 1021;
    static constexpr ControlId kAccessoryGain = 1026;
    static constexpr ControlId kVoxLabel = 1022;
    static constexpr ControlId kVox = 1027;
    static constexpr ControlId kIvoxLabel = 1023;
    static constexpr ControlId kIvox = 1028;
    static constexpr ControlId kLanguageLabel = 1029;
    static constexpr ControlId kLanguage = 1030;
    static constexpr ControlId kRogerBeepLabel = 1024;
    static constexpr ControlId kRogerBeep = 1017;
    static constexpr ControlId kKeypadBeepLabel = 1014;
    static constexpr ControlId kKeypadBeep = 1018;

    // The stored announcement language of "OFF" (the radio's value; the list shows it last).
    static constexpr int kLanguageOff = 7;
    // Announcement language list position <-> stored value; any unknown value shows English.
    static int LanguageIndexOf(std::int64_t value) noexcept;
    static int LanguageValueOf(int index) noexcept;

    CAudioSettingView();

    void LoadRes() override;
    void LoadData() override;

private:
    void SelectFromProfile(ControlId list);
    void CheckFromProfile(ControlId box);
    void Changed(ControlId id, std::int64_t value);
};

} // namespace trelk::pages
