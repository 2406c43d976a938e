#pragma once

#include "pages/CBaseView.h"
#include "pages/ChannelFrequencyList.h"

#include <cstdint>
#include <string>

namespace trelk::pages {

// The page of one channel: name, receive and transmit frequency (entries of the RF frequency
// table), bandwidths, power levels, squelch codes, scramble, repeater or talkaround
// operation, scan options and the disable flag. Every change is written at once, one
// attribute at a time, through the edit session, so the rule script can refuse it; a
// refused change shows the stored value again. The page also keeps the settings that tie
// these to each other consistent: the transmit side follows the chosen frequency entry's
// bandwidth and power rules, repeater operation needs distinct frequencies, 2 W frequencies
// of a power class 4 radio stay at low power, and the last enabled channel stays enabled.
class CChannelView : public CBaseView {
public:
    // Control ids (the keys of the visibility and help settings).
    static constexpr ControlId kTitle = 1058;
    static constexpr ControlId kNameLabel = 1009;
    static constexpr ControlId kName = 1085;
    static constexpr ControlId kDisableLabel = 1010;
    static constexpr ControlId kDisable = 1032;
    static constexpr ControlId kRxHeading = 1111;
    static constexpr ControlId kRxFrame = 1114;
    static constexpr ControlId kRxFrequencyLabel = 1003;
    static constexpr ControlId kRxFrequency = 1016;
    static constexpr ControlId kRxBandwidthLabel = 1004;
    static constexpr ControlId kRxBandwidth = 1018;
    static constexpr ControlId kRxHighPowerNote = 1086;
    static constexpr ControlId kTalkaroundPowerLabel = 1031;
    static constexpr ControlId kTalkaroundPower = 1028;
    static constexpr ControlId kRxCodeLabel = 1008;
    static constexpr ControlId kRxCode = 1019;
    static constexpr ControlId kTxHeading = 1113;
    static constexpr ControlId kTxFrame = 1115;
    static constexpr ControlId kTxFrequencyLabel = 1025;
    static constexpr ControlId kTxFrequency = 1017;
    static constexpr ControlId kTxBandwidthLabel = 1026;
    static constexpr ControlId kTxBandwidth = 1020;
    static constexpr ControlId kTxHighPowerNote = 1087;
    static constexpr ControlId kRepeaterPowerLabel = 1030;
    static constexpr ControlId kRepeaterPower = 1021;
    static constexpr ControlId kTxCodeLabel = 1029;
    static constexpr ControlId kTxCode = 1022;
    static constexpr ControlId kScrambleLabel = 1005;
    static constexpr ControlId kScramble = 1023;
    static constexpr ControlId kRepeaterLabel = 1006;
    static constexpr ControlId kRepeater = 1024;
    static constexpr ControlId kTalkaroundNote = 1076;
    static constexpr ControlId kTalkaroundScanLabel = 1011;
    static constexpr ControlId kTalkaroundScan = 1033;
    static constexpr ControlId kAutoScanLabel = 1007;
    static constexpr ControlId kAutoScan = 1027;

    // Longest channel name the radio keeps.
    static constexpr int kMaxNameLength = 8;

    CChannelView();

    void OnInitialUpdate(IPageSite& site) override;
    // Commits a name still being typed; false (the page stays) when it is refused.
    bool ValidatePage() override;
    // Focuses the name field with its whole text selected.
    int OnFocusRequest(int message, int argument) override;
    void LoadRes() override;
    void LoadData() override;

    // A document update (after a rename in the tree, say): the channel position is read
    // from the page switch again and the name field and title show the stored name.
    void OnDocumentUpdate(const void* sender, std::uint32_t hint) override;

    // The position of the edited channel in the channel list.
    int ChannelIndex() const noexcept { return m_channel; }
    // The model has no repeater operation: one column headed "Receive/Transmit".
    bool IsSingleColumn() const noexcept { return m_singleColumn; }

private:
    // One side of the channel: its frequency list, bandwidth and power lists and attributes.
    struct Side {
        ControlId list;
        ControlId bandwidth;
        ControlId power;
        const char* frequencyAttribute;
        const char* bandwidthAttribute;
        const char* powerAttribute;
        ChannelFrequencyList entries;
        bool outOfRangeShown = false;
    };

    CDataItem ChannelItem() const;
    CDataItem FrequencyEntry(std::int64_t index) const;
    std::int64_t GetAttribute(const char* name);
    bool SetChannelAttribute(const char* name, std::int64_t value);
    std::string DecimalSeparator() const;
    void ShowTitle(const std::string& name);

    // Frequency lists.
    void AddComboListFreq(Side& side);
    void SelectStoredFrequency(Side& side);
    void RemoveOutOfRange(Side& side);
    bool IsOutOfRangeItem(const Side& side, int position) const;
    bool ShowsTwoWattLimit(const Side& side) const;
    bool ApplyFrequency(Side& side, int index);
    bool ApplyTxFrequency(int index);
    bool ApplyRxFrequency(int index);
    bool EnsureDistinctTx(std::int64_t rx, std::int64_t tx, bool withMessage);
    int SelectedTxIndex() const;

    // Rules between the controls.
    void SetRXandTXData();
    void SetDefaultValue();
    void SetEnableDisable(bool disabledChannelHandling);
    void UpdateRepeaterAvailability();
    void EnableTransmitControls(bool repeaterOn);
    void DropRepeaterIfSame(std::int64_t rx, std::int64_t tx);
    void RepeaterChanged(bool on);
    void ShowTalkaroundNote();
    void EnableAllButDisable(bool enabled);
    void EnterSingleColumnMode();

    // Handlers.
    // The user opened a frequency list's drop-down: a list showing "Out of range" moves to
    // a listed frequency.
    void FrequencyListOpened(ControlId list);
    void RxFrequencyChosen(int position);
    void TxFrequencyChosen(int position);
    void ValueChosen(ControlId id, int position);
    void RepeaterToggled(bool checked);
    void ScanToggled(ControlId id, bool checked);
    void DisableChannelClicked(bool checked);
    bool CommitName();
    void RestoreFromProfile();

    int m_channel = 0;
    std::int64_t m_low = 0;
    std::int64_t m_high = 0;
    bool m_singleColumn = false;
    // Whether the settings let the talkaround note show at all (it shows in talkaround only).
    bool m_talkaroundNoteAllowed = true;
    Side m_rx;
    Side m_tx;
};

} // namespace trelk::pages
