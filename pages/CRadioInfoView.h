#pragma once

#include "pages/CBaseView.h"

#include <string>

namespace trelk::pages {

// The Radio Information page: who the radio is (regional code, serial number, firmware and
// codeplug versions, frequency ranges, channel count), read from the profile's
// factory_setting and limit elements. Every value field is read-only; the page writes
// nothing and never marks the profile modified.
class CRadioInfoView : public CBaseView {
public:
    // Control ids (the keys of the visibility settings and the help map).
    static constexpr ControlId kTitle = 1013;
    static constexpr ControlId kRegionalCode = 1066;
    static constexpr ControlId kSerialNumber = 1011;
    static constexpr ControlId kFirmwareVersion = 1012;
    static constexpr ControlId kCodeplugVersion = 1014;
    static constexpr ControlId kFrequencyRange = 1015;
    static constexpr ControlId kRxFrequencyRange = 1018;
    static constexpr ControlId kTxFrequencyRange = 1017;
    static constexpr ControlId kMaximumChannel = 1016;

    CRadioInfoView();

    void LoadData() override;

    // "start - end" in MHz with six decimals from two limit attributes in hertz, the
    // language's decimal separator in place of ".".
    std::string FormatFrequencyRange(const std::string& startAttribute,
                                     const std::string& endAttribute) const;
};

} // namespace trelk::pages
