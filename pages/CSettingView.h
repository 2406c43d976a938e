#pragma once

#include "pages/CBaseView.h"

#include <array>
#include <cstdint>
#include <string>

namespace trelk::pages {

// The General Settings page: the codeplug password, the power-up text, LEDs, backlight,
// transmit time-out, PL reverse burst, battery, factory-default and programming-mode options
// and, for repeaters, the station identity, identification mode, hang time, battery alert,
// courtesy beep and low-battery transmit limit. Lists and check boxes are written as soon as
// they change; text fields when the user leaves them for another control of the page, or when
// the page validates. The rule script decides what is valid; the page converts between list
// positions and stored values, keeps the password form (four digits, typed twice) and puts a
// refused control back to the stored value.
class CSettingView : public CBaseView {
public:
    // Control ids (the keys of the visibility and help settings).
    static constexpr ControlId kTitle = 1048;
    static constexpr ControlId kPasswordLabel = 1050;
    static constexpr ControlId kPassword = 1059;
    static constexpr ControlId kConfirmLabel = 1051;
    static constexpr ControlId kConfirm = 1002;
    static constexpr ControlId kPowerUpLabel = 1052;
    static constexpr ControlId kPowerUp = 1003;
    static constexpr ControlId kStationIdLabel = 1054;
    static constexpr ControlId kStationId = 1004;
    static constexpr ControlId kIdModeLabel = 1058;
    static constexpr ControlId kIdMode = 1061;
    static constexpr ControlId kDisableLedLabel = 1053;
    static constexpr ControlId kDisableLed = 1037;
    static constexpr ControlId kFactoryDefaultLabel = 1055;
    static constexpr ControlId kFactoryDefault = 1039;
    static constexpr ControlId kProgrammingModeLabel = 1057;
    static constexpr ControlId kProgrammingMode = 1041;
    static constexpr ControlId kBatterySaveLabel = 1024;
    static constexpr ControlId kBatterySave = 1040;
    static constexpr ControlId kBacklightLabel = 1056;
    static constexpr ControlId kBacklight = 1060;
    static constexpr ControlId kHangtimeLabel = 1062;
    static constexpr ControlId kHangtime = 1005;
    static constexpr ControlId kLowBatteryLabel = 1066;
    static constexpr ControlId kLowBattery = 1006;
    static constexpr ControlId kBatteryAlertLabel = 1064;
    static constexpr ControlId kBatteryAlert = 1063;
    static constexpr ControlId kCourtesyLabel = 1065;
    static constexpr ControlId kCourtesy = 1038;
    static constexpr ControlId kTimeoutLabel = 1016;
    static constexpr ControlId kTimeout = 1026;
    static constexpr ControlId kReverseBurstLabel = 1018;
    static constexpr ControlId kReverseBurst = 1028;
    static constexpr ControlId kBatteryHeading = 1049;
    static constexpr ControlId kBatteryTypeLabel = 1019;
    static constexpr ControlId kBatteryType = 1029;

    // The text fields in the order of their focus numbers (1 to 6).
    enum class Field : int { Password = 1, Confirm, PowerUp, StationId, Hangtime, LowBattery };

    CSettingView();

    void LoadRes() override;
    void LoadData() override;
    // Commits the pending text fields (the password first); false keeps the user on the page.
    bool ValidatePage() override;
    // kMsgPageFocusRequest with a field's focus number: that field takes the focus with its
    // whole text selected.
    int OnFocusRequest(int message, int argument) override;

    bool IsPending(Field field) const noexcept { return m_pending[Slot(field)]; }

private:
    static std::size_t Slot(Field field) noexcept { return static_cast<std::size_t>(field) - 1; }
    static ControlId FieldId(Field field) noexcept;

    std::int64_t GetValue(const char* element, const char* attribute);
    bool SetIntValue(const char* element, const char* attribute, std::int64_t value);
    bool SetTextValue(const char* attribute, const std::string& text);
    void HideByLimit(ControlId label, ControlId control, const char* limitAttribute, bool sense);

    // Profile -> control, with the list conversions.
    void ShowCheck(ControlId id);
    void ShowList(ControlId id);
    // Control -> profile; a refusal shows "Invalid Value." and the stored value again.
    void CheckClicked(ControlId id, bool checked);
    void ListChosen(ControlId id, int index);

    void TextTyped(Field field);
    void TextLeft(Field field, ControlId focusTo);
    bool CommitTextField(Field field);
    void PostFocus(Field field);

    bool SetPassword(const std::string& text);
    void PasswordMismatch();
    void EmptyPasswordFields();
    void PasswordLeft(ControlId field, ControlId focusTo);
    void ShowPasswordMessage(int messageId);

    std::array<bool, 6> m_pending{};
    bool m_loaded = false;
    bool m_passwordCheck = false;
    int m_focusRequest = 0;
};

} // namespace trelk::pages
