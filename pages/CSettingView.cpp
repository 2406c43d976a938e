/*
 * Binds the general settings controls to attributes of the profile's setting and limit elements,
 * driven by three tables: check boxes, lists and text fields. Check boxes and lists are written as
 * soon as they are changed, and fall back to the stored value if the write is refused. Text fields
 * are only marked pending while typed in, then written when the focus moves within the page or
 * when ValidatePage runs. The two password boxes share one attribute and have their own path,
 * which compares them before writing. LoadData fills the visible controls and resets the pending
 * marks and the password check.
 */
#include "pages/CSettingView.h"

#include "model/EditSession.h"
#include "pages/FilterNumericText.h"
#include "pages/SettingRows.h"
#include "pages/SettingValues.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <initializer_list>

namespace trelk::pages {

namespace {

using C = CSettingView;
using Field = CSettingView::Field;

constexpr const char* kSetting = "setting";
constexpr const char* kLimit = "limit";

using setting_rows::Box;
using setting_rows::Label;
using setting_rows::Top;
// A wrapper instead of a using declaration, because Field already names the enum in this
// namespace.
constexpr Rect FieldRect(int row)
{
    return setting_rows::Field(row);
}

// Shared by both password boxes, so that they accept the same input and can be compared as text.
constexpr unsigned kPasswordStyle = kPassword | kNoPaste | kNoContextMenu | kNumeric;

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, setting_rows::kTitle, kStyleNone, kMsgGeneralSettingsTitle},
    {C::kPasswordLabel, ControlKind::Label, Label(0), kAlignRight, kMsgPasswordLabel},
    {C::kPassword, ControlKind::Edit, FieldRect(0), kPasswordStyle, 0},
    {C::kConfirmLabel, ControlKind::Label, Label(1), kAlignRight, kMsgConfirmPasswordLabel},
    {C::kConfirm, ControlKind::Edit, FieldRect(1), kPasswordStyle, 0},
    {C::kPowerUpLabel, ControlKind::Label, Label(2), kAlignRight, kMsgPowerUpText},
    {C::kPowerUp, ControlKind::Edit, FieldRect(2), kStyleNone, 0},
    {C::kStationIdLabel, ControlKind::Label, Label(3), kAlignRight | kRepeaterOnly, kMsgStationId},
    {C::kStationId, ControlKind::Edit, FieldRect(3), kRepeaterOnly, 0},
    {C::kIdModeLabel, ControlKind::Label, Label(4), kAlignRight | kRepeaterOnly, kMsgRepeaterIdMode},
    {C::kIdMode, ControlKind::List, FieldRect(4), kRepeaterOnly, 0},
    {C::kDisableLedLabel, ControlKind::Label, Label(5), kAlignRight, kMsgDisableLeds},
    {C::kDisableLed, ControlKind::CheckBox, Box(5), kStyleNone, 0},
    {C::kFactoryDefaultLabel, ControlKind::Label, Label(6), kAlignRight, kMsgDisableFactoryDefault},
    {C::kFactoryDefault, ControlKind::CheckBox, Box(6), kStyleNone, 0},
    {C::kProgrammingModeLabel, ControlKind::Label, Label(7), kAlignRight, kMsgProgrammingMode},
    {C::kProgrammingMode, ControlKind::CheckBox, Box(7), kStyleNone, 0},
    {C::kBatterySaveLabel, ControlKind::Label, Label(8), kAlignRight, kMsgDisableBatterySave},
    {C::kBatterySave, ControlKind::CheckBox, Box(8), kStyleNone, 0},
    {C::kBacklightLabel, ControlKind::Label, Label(9), kAlignRight, kMsgBacklight},
    {C::kBacklight, ControlKind::List, FieldRect(9), kStyleNone, 0},
    {C::kHangtimeLabel, ControlKind::Label, Label(10), kAlignRight | kRepeaterOnly, kMsgTxHangtime},
    {C::kHangtime, ControlKind::Edit, FieldRect(10), kRepeaterOnly | kNumeric, 0},
    {C::kLowBatteryLabel, ControlKind::Label, Label(11), kAlignRight | kRepeaterOnly, kMsgTxLowBattery},
    {C::kLowBattery, ControlKind::Edit, FieldRect(11), kRepeaterOnly | kNumeric, 0},
    {C::kBatteryAlertLabel, ControlKind::Label, Label(12), kAlignRight | kRepeaterOnly, kMsgBatteryAlertTone},
    {C::kBatteryAlert, ControlKind::List, FieldRect(12), kRepeaterOnly, 0},
    {C::kCourtesyLabel, ControlKind::Label, Label(13), kAlignRight | kRepeaterOnly, kMsgCourtesyBeep},
    {C::kCourtesy, ControlKind::CheckBox, Box(13), kRepeaterOnly, 0},
    {C::kTimeoutLabel, ControlKind::Label, Label(14), kAlignRight, kMsgTimeoutTimer},
    {C::kTimeout, ControlKind::List, FieldRect(14), kStyleNone, 0},
    {C::kReverseBurstLabel, ControlKind::Label, Label(15), kAlignRight, kMsgReverseBurst},
    {C::kReverseBurst, ControlKind::List, FieldRect(15), kStyleNone, 0},
    {C::kBatteryHeading,
     ControlKind::HeadingBand,
     {20, Top(16), 420, 22},
     kStyleNone,
     kMsgAlternateBatteryHeading},
    {C::kBatteryTypeLabel, ControlKind::Label, Label(17), kAlignRight, kMsgAlternateBattery},
    {C::kBatteryType, ControlKind::List, FieldRect(17), kStyleNone, 0},
};

constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {C::kPasswordLabel},
    {C::kPassword},
    {C::kConfirmLabel},
    {C::kConfirm},
    {C::kPowerUpLabel},
    {C::kPowerUp},
    {C::kStationIdLabel},
    {C::kStationId},
    {C::kIdModeLabel},
    {C::kIdMode},
    {C::kDisableLedLabel},
    {C::kDisableLed},
    {C::kFactoryDefaultLabel},
    {C::kFactoryDefault},
    {C::kProgrammingModeLabel},
    {C::kProgrammingMode},
    {C::kBatterySaveLabel},
    {C::kBatterySave},
    {C::kBacklightLabel},
    {C::kBacklight},
    {C::kHangtimeLabel},
    {C::kHangtime},
    {C::kLowBatteryLabel},
    {C::kLowBattery},
    {C::kBatteryAlertLabel},
    {C::kBatteryAlert},
    {C::kCourtesyLabel},
    {C::kCourtesy},
    {C::kTimeoutLabel},
    {C::kTimeout},
    {C::kReverseBurstLabel},
    {C::kReverseBurst},
    {C::kBatteryHeading, LayoutKind::SubHeading},
    {C::kBatteryTypeLabel},
    {C::kBatteryType},
    {0},
};

// The check boxes and the attribute each stores 1 (ticked) or 0 in.
struct CheckRow {
    ControlId id;
    // Either kSetting or kLimit; reading and writing both use it, so one handler serves check
    // boxes from both elements.
    const char* element;
    const char* attribute;
};
constexpr CheckRow kChecks[] = {
    {C::kDisableLed, kSetting, "disableLED"},
    {C::kFactoryDefault, kSetting, "disableRestoreFactoryDefault"},
    {C::kBatterySave, kSetting, "disableBatterySave"},
    {C::kCourtesy, kSetting, "courtesy_over"},
    // The radio keeps this switch among its limits.
    {C::kProgrammingMode, kLimit, "programming_mode_enabled"},
};

// How a list position becomes a stored value and back.
enum class Conversion {
    Index,     // value = index
    Flag,      // value = index; any non-zero value shows the second entry
    Timeout,   // value = 60 seconds × (index + 1)
    Backlight, // backlight_enabled = index ≠ 0, backlight_timeout = 5 seconds × index
};
struct ListRow {
    ControlId id;
    // For the Backlight conversion this is the timeout attribute; the on/off attribute is
    // kBacklightEnabled.
    const char* attribute;
    Conversion conversion;
    // Message ids of the entries in list order. The position is what the conversion turns into a
    // stored value, so reordering entries changes what gets written.
    std::initializer_list<int> items;
};
const ListRow kLists[] = {
    {C::kIdMode,
     "rep_id_mode",
     Conversion::Index,
     {kMsgDisable, kMsgIdMode15, kMsgIdMode30, kMsgIdModeAfterConversation}},
    {C::kBacklight,
     "backlight_timeout",
     Conversion::Backlight,
     {kMsgBacklightOff, kMsgBacklight5, kMsgBacklight10}},
    {C::kBatteryAlert,
     "onbatt_alert",
     Conversion::Index,
     {kMsgDisable, kMsgAlert15, kMsgAlert30, kMsgAlert45, kMsgAlert60}},
    {C::kTimeout, "timeoutTimer", Conversion::Timeout, {kMsgTimeout60, kMsgTimeout120, kMsgTimeout180}},
    {C::kReverseBurst, "reverseBurst", Conversion::Flag, {kMsgReverseBurst180, kMsgReverseBurst240}},
    {C::kBatteryType, "batteryType", Conversion::Flag, {kMsgAlkaline, kMsgNickelLiIon}},
};
constexpr const char* kBacklightEnabled = "backlight_enabled";
constexpr int kBacklightStep = 5;
constexpr int kTimeoutStep = 60;

// The text fields in focus-number order: control, attribute, longest text, whether it holds
// a number, the message a refusal shows.
struct TextRow {
    ControlId id;
    const char* attribute;
    int maxLength;
    bool numeric;
    int refusal;
};
// Indexed by Field number minus one, so the order here must follow the enum, starting at 1. Both
// password boxes name the same attribute; the confirmation has no storage of its own.
constexpr TextRow kTexts[] = {
    {C::kPassword, "password", 4, true, kMsgPasswordInvalid},
    {C::kConfirm, "password", 4, true, kMsgPasswordInvalid},
    {C::kPowerUp, "powerupString", 8, false, kMsgPowerUpTextInvalid},
    {C::kStationId, "stationID", 9, false, kMsgStationIdInvalid},
    {C::kHangtime, "rep_hangtime", 2, true, kMsgHangtimeInvalid},
    {C::kLowBattery, "low_battery_tx", 3, true, kMsgLowBatteryInvalid},
};
// Requires a field number from 1 to the number of rows in kTexts; there is no check here.
// OnFocusRequest tests its argument before it casts it to a Field.
const TextRow& RowOf(Field field)
{
    return kTexts[static_cast<std::size_t>(field) - 1];
}

const CheckRow* FindCheck(ControlId id)
{
    for (const CheckRow& row : kChecks) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

const ListRow* FindList(ControlId id)
{
    for (const ListRow& row : kLists) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// The leading decimal digits of a field as a number; no digits give 0.
std::int64_t LeadingNumber(const std::string& text)
{
    std::int64_t value = 0;
    for (char c : text) {
        // The size test stops the number from growing without limit: a value up to 100000000 may
        // take one more digit, so the result never exceeds 1000000009. For "12a" the loop ends at
        // the letter and gives 12.
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// True for one to three characters. Empty is not partial, because two empty boxes mean that the
// password is to be removed.
bool IsPartialPassword(const std::string& text)
{
    return !text.empty() && text.size() < 4;
}

void ShowWarning(IPrompt& prompt, int messageId)
{
    text::ShowMessage(prompt, messageId, kPromptOk | kPromptWarning);
}

} // namespace

// Handlers are registered straight from the tables, so a new row in kChecks or kLists is wired
// without further code. A new text row also needs a Field number and, to be committed when the
// page is left, a place in ValidatePage.
CSettingView::CSettingView() : CBaseView(PageKind::GeneralSettings, kControls, kLayout)
{
    for (const CheckRow& row : kChecks)
        On(EventKind::Toggled, row.id, [this](const FormEvent& e) { CheckClicked(e.id, e.checked); });
    for (const ListRow& row : kLists)
        On(EventKind::ItemChosen, row.id, [this](const FormEvent& e) { ListChosen(e.id, e.index); });
    for (int number = 1; number <= static_cast<int>(std::size(kTexts)); ++number) {
        const auto field = static_cast<Field>(number);
        const ControlId id = FieldId(field);
        On(EventKind::TextTyped, id, [this, field](const FormEvent&) { TextTyped(field); });
        // The password boxes can't be committed one at a time, since each is only valid together
        // with the other. The remaining fields are independent and go through TextLeft.
        if (field == Field::Password || field == Field::Confirm)
            On(EventKind::FocusLost, id, [this](const FormEvent& e) { PasswordLeft(e.id, e.focusTo); });
        else
            On(EventKind::FocusLost, id, [this, field](const FormEvent& e) { TextLeft(field, e.focusTo); });
    }
}

ControlId CSettingView::FieldId(Field field) noexcept
{
    return RowOf(field).id;
}

// --- reading and writing -------------------------------------------------------------------

std::int64_t CSettingView::GetValue(const char* element, const char* attribute)
{
    return setting_values::ReadOrZero(Root(), element, attribute, Prompt());
}

bool CSettingView::SetIntValue(const char* element, const char* attribute, std::int64_t value)
{
    return setting_values::WriteNumber(Session(), Root(), element, attribute, value);
}

// An exception, for instance from looking up the element, becomes false, so callers handle it like
// a refused value: they show a message and bring the focus back.
bool CSettingView::SetTextValue(const char* attribute, const std::string& text)
{
    try {
        return setting_values::WriteText(Session(), Root().GetChildByName(kSetting), attribute, text);
    } catch (const CZantTrelkException&) {
        return false;
    }
}

// Hides a label and its control when the limit flag equals sense. The disable flags pass true and
// hide on a non-zero value; enable_reverse_burst passes false and hides on zero. It never shows a
// control again.
void CSettingView::HideByLimit(ControlId label, ControlId control, const char* limitAttribute, bool sense)
{
    // Only the low 16 bits decide: 1 counts as set, while 65536 counts as not set.
    const bool set = static_cast<std::int16_t>(GetValue(kLimit, limitAttribute)) != 0;
    if (set == sense) {
        GetForm().SetVisible(label, false);
        GetForm().SetVisible(control, false);
    }
}

// --- loading -------------------------------------------------------------------------------

void CSettingView::LoadRes()
{
    CBaseView::LoadRes();
    Form& form = GetForm();
    for (const ListRow& row : kLists)
        setting_rows::SetListTexts(form, row.id, row.items);
    for (const TextRow& row : kTexts)
        form.SetMaxLength(row.id, row.maxLength);
}

// Visibility is settled first, because the steps that follow fill only visible controls and leave
// the attributes of hidden ones unread. The pending marks are cleared last, so the page starts out
// with nothing to commit.
void CSettingView::LoadData()
{
    // Stays false until the end, which makes TextTyped ignore changes to the fields while they are
    // being filled.
    m_loaded = false;
    HideByLimit(kTimeoutLabel, kTimeout, "disable_time_out_timer", true);
    HideByLimit(kFactoryDefaultLabel, kFactoryDefault, "factory_reset_disable", true);
    HideByLimit(kReverseBurstLabel, kReverseBurst, "enable_reverse_burst", false);
    HideByLimit(kBatterySaveLabel, kBatterySave, "disable_battery_save_feature", true);
    HideByLimit(kDisableLedLabel, kDisableLed, "disable_busy_led_mode", true);
    ApplyVisibility(Info().visibilityKey);

    Form& form = GetForm();
    auto showText = [&](ControlId id, const char* attribute) {
        if (!form.IsVisible(id))
            return;
        try {
            form.SetText(id, Root().GetChildByName(kSetting).GetAttributeText(attribute));
        } catch (const CZantTrelkException& e) {
            ShowError(e);
        }
    };
    auto showNumber = [&](ControlId id, const char* attribute) {
        if (form.IsVisible(id))
            form.SetText(id, std::to_string(GetValue(kSetting, attribute)));
    };
    // Filled only when both boxes are visible. The confirmation gets a copy of the password, so an
    // untouched page holds an equal pair and not a mismatch.
    if (form.IsVisible(kPassword) && form.IsVisible(kConfirm)) {
        showText(kPassword, "password");
        form.SetText(kConfirm, form.Text(kPassword));
    }
    showText(kPowerUp, "powerupString");
    for (ControlId id : {kDisableLed, kFactoryDefault})
        ShowCheck(id);
    for (ControlId id : {kBacklight, kTimeout, kReverseBurst, kBatteryType})
        ShowList(id);
    for (ControlId id : {kBatterySave, kProgrammingMode})
        ShowCheck(id);
    showText(kStationId, "stationID");
    ShowList(kIdMode);
    showNumber(kHangtime, "rep_hangtime");
    ShowList(kBatteryAlert);
    ShowCheck(kCourtesy);
    showNumber(kLowBattery, "low_battery_tx");

    // Marks left from before a reload would make ValidatePage write the freshly loaded text back
    // as if the user had typed it.
    m_pending.fill(false);
    m_passwordCheck = false;
    m_loaded = true;
}

// Reads the profile rather than the form, so it serves for loading and also for undoing a tick
// whose write was refused. Any non-zero value shows as ticked.
void CSettingView::ShowCheck(ControlId id)
{
    const CheckRow* row = FindCheck(id);
    if (row == nullptr || !GetForm().IsVisible(id))
        return;
    GetForm().SetChecked(id, GetValue(row->element, row->attribute) != 0);
}

// The inverse of the conversions in ListChosen. Like ShowCheck, it is used both for loading and
// for putting back the stored choice after a refusal.
void CSettingView::ShowList(ControlId id)
{
    const ListRow* row = FindList(id);
    if (row == nullptr || !GetForm().IsVisible(id))
        return;
    std::int64_t index = 0;
    switch (row->conversion) {
    case Conversion::Index:
        index = GetValue(kSetting, row->attribute);
        break;
    case Conversion::Flag:
        index = GetValue(kSetting, row->attribute) != 0 ? 1 : 0;
        break;
    case Conversion::Timeout:
        // Integer division rounds down to a whole step: 120 gives 120 / 60 - 1 = 1, the second
        // entry, and 150 gives 1 as well. A stored value from 0 to 59 gives -1.
        index = GetValue(kSetting, row->attribute) / kTimeoutStep - 1;
        break;
    case Conversion::Backlight:
        // The enable flag takes precedence: with it at 0 the first entry shows whatever the
        // timeout is. With it set, a timeout of 10 gives 10 / 5 = 2, the third entry.
        index = GetValue(kSetting, kBacklightEnabled) != 0
                    ? GetValue(kSetting, row->attribute) / kBacklightStep
                    : 0;
        break;
    }
    GetForm().SetSelection(id, static_cast<int>(index));
}

// --- lists and check boxes -----------------------------------------------------------------

void CSettingView::CheckClicked(ControlId id, bool checked)
{
    const CheckRow* row = FindCheck(id);
    // The write happens inside this condition, so an accepted one ends the handler here. Only a
    // refusal goes on to restore the box and warn the user.
    if (row == nullptr || SetIntValue(row->element, row->attribute, checked ? 1 : 0))
        return;
    ShowCheck(id);
    ShowWarning(Prompt(), kMsgInvalidValue);
}

// A negative index means no entry was chosen and writes nothing. Otherwise the position is
// converted and written at once; a refusal brings back the stored choice and shows the warning.
void CSettingView::ListChosen(ControlId id, int index)
{
    const ListRow* row = FindList(id);
    if (row == nullptr || index < 0)
        return;
    bool accepted = false;
    switch (row->conversion) {
    case Conversion::Index:
    case Conversion::Flag:
        accepted = SetIntValue(kSetting, row->attribute, index);
        break;
    case Conversion::Timeout:
        // Position 0 stands for one full step, not for zero: the third entry, index 2, stores 60 ×
        // 3 = 180.
        accepted = SetIntValue(kSetting, row->attribute, kTimeoutStep * (index + 1));
        break;
    case Conversion::Backlight:
        // Two attributes make up this choice. Index 2 stores enabled 1 and timeout 10; index 0
        // stores 0 in both. If the flag is refused the timeout is not attempted, and the common
        // refusal path below runs.
        if (!SetIntValue(kSetting, kBacklightEnabled, index != 0 ? 1 : 0))
            break;
        if (!SetIntValue(kSetting, row->attribute, kBacklightStep * index)) {
            // Takes the position from the timeout alone, where ShowList would also consult the
            // enable flag.
            GetForm().SetSelection(id, static_cast<int>(GetValue(kSetting, row->attribute) / kBacklightStep));
            ShowWarning(Prompt(), kMsgInvalidValue);
            return;
        }
        accepted = true;
        break;
    }
    if (accepted)
        return;
    ShowList(id);
    ShowWarning(Prompt(), kMsgInvalidValue);
}

// --- text fields ---------------------------------------------------------------------------

void CSettingView::TextTyped(Field field)
{
    // The page's own filling of the fields is no edit.
    if (!m_loaded)
        return;
    const TextRow& row = RowOf(field);
    if (row.numeric)
        FilterNumericText(GetForm(), row.id, false, NumericClass::Decimal, "");
    // The page is reported as modified on typing, before anything is written to the profile; the
    // pending mark records that the write is still owed.
    Site().SetModified();
    m_pending[Slot(field)] = true;
    if (field == Field::Password || field == Field::Confirm)
        m_passwordCheck = true;
}

void CSettingView::TextLeft(Field field, ControlId focusTo)
{
    // When the focus leaves the page, ValidatePage commits the field (and can keep the page).
    if (focusTo != 0)
        CommitTextField(field);
}

// Returns true when the field needs nothing more, either because it was not edited or because its
// value was accepted. After a refusal the pending mark stays, so the next focus change or
// ValidatePage tries the field again.
bool CSettingView::CommitTextField(Field field)
{
    if (!m_pending[Slot(field)])
        return true;
    const TextRow& row = RowOf(field);
    const std::string& text = GetForm().Text(row.id);
    const bool accepted = row.numeric ? SetIntValue(kSetting, row.attribute, LeadingNumber(text))
                                      : SetTextValue(row.attribute, text);
    if (accepted) {
        m_pending[Slot(field)] = false;
        return true;
    }
    // The wrong text stays for the user to correct; the field gets the focus back with its
    // text selected once the focus change under way is over.
    ShowWarning(Prompt(), row.refusal);
    PostFocus(field);
    return false;
}

// Asks the site to send the request back through OnFocusRequest instead of moving the focus here,
// because the callers may still be inside a focus change.
void CSettingView::PostFocus(Field field)
{
    m_focusRequest = static_cast<int>(field);
    Site().PostFocusRequest(kMsgPageFocusRequest, m_focusRequest);
}

// Ignores other messages and field numbers outside kTexts, which keeps the lookup in RowOf within
// the table. A field hidden since the request was posted doesn't get the focus.
int CSettingView::OnFocusRequest(int message, int argument)
{
    if (message != kMsgPageFocusRequest || argument < 1 || argument > static_cast<int>(std::size(kTexts)))
        return 0;
    const ControlId id = FieldId(static_cast<Field>(argument));
    if (GetForm().IsVisible(id))
        GetForm().SetFocus(id, true);
    return 0;
}

// --- the password --------------------------------------------------------------------------

void CSettingView::ShowPasswordMessage(int messageId)
{
    // The focus changes the message box causes must not check the fields again.
    m_passwordCheck = false;
    ShowWarning(Prompt(), messageId);
    m_passwordCheck = true;
}

void CSettingView::EmptyPasswordFields()
{
    // Emptied by the page, not by the user: the stored password stays until the user types a
    // new one (or empties the fields himself).
    GetForm().SetText(kPassword, "");
    GetForm().SetText(kConfirm, "");
    // The marks are cleared after both texts are set, so a mark raised by setting them would not
    // survive.
    m_pending[Slot(Field::Password)] = false;
    m_pending[Slot(Field::Confirm)] = false;
}

// Expects a text on which both boxes agree; the empty text removes the password. One write settles
// both boxes, so both marks are cleared. A refusal empties the pair and returns to the first box,
// so that the user enters both again.
bool CSettingView::SetPassword(const std::string& text)
{
    if (SetTextValue("password", text)) {
        m_pending[Slot(Field::Password)] = false;
        m_pending[Slot(Field::Confirm)] = false;
        return true;
    }
    ShowPasswordMessage(kMsgPasswordInvalid);
    EmptyPasswordFields();
    PostFocus(Field::Password);
    return false;
}

void CSettingView::PasswordMismatch()
{
    ShowPasswordMessage(kMsgPasswordMismatch);
    EmptyPasswordFields();
    PostFocus(Field::Password);
}

// Does nothing until a password box has been typed in, or when the focus leaves the page, where
// ValidatePage does the checking. It reads both boxes but judges first the one being left, so a
// message about length returns the user to that box.
void CSettingView::PasswordLeft(ControlId field, ControlId focusTo)
{
    if (!m_passwordCheck || focusTo == 0)
        return;
    const ControlId other = field == kPassword ? kConfirm : kPassword;
    const Field own = field == kPassword ? Field::Password : Field::Confirm;
    const std::string typed = GetForm().Text(field);
    const std::string second = GetForm().Text(other);

    if (typed.empty() && second.empty()) {
        // The user emptied the fields: the codeplug password goes.
        if (IsPending(Field::Password) || IsPending(Field::Confirm))
            SetPassword("");
        return;
    }
    if (IsPartialPassword(typed)) {
        ShowPasswordMessage(kMsgPasswordFourDigits);
        PostFocus(own);
        return;
    }
    // With "1234" in the first box and the confirmation still empty, nothing is said, wherever the
    // focus goes; ValidatePage reports it if it is still so at the end. With "1234" and "5678",
    // leaving the pair reports the mismatch and empties both boxes.
    if (typed != second) {
        // Moving on to the other field is how the user gets to type it there.
        if (focusTo != other && !second.empty())
            PasswordMismatch();
        return;
    }
    // The boxes agree here. The write is skipped if this box was not edited, so merely passing
    // through an untouched pair changes nothing.
    if (IsPending(own))
        SetPassword(typed);
}

// The last check before the page is left: false keeps the user on it. Each failure shows its
// message and posts the focus to the field concerned, then stops, so one problem is reported at a
// time.
bool CSettingView::ValidatePage()
{
    // An edit in either box brings both into the check. Without one the password is neither
    // compared nor rewritten.
    const bool passwordPending = IsPending(Field::Password) || IsPending(Field::Confirm);
    if (passwordPending) {
        const std::string password = GetForm().Text(kPassword);
        const std::string confirmation = GetForm().Text(kConfirm);
        if (IsPartialPassword(password)) {
            ShowPasswordMessage(kMsgPasswordFourDigits);
            PostFocus(Field::Password);
            return false;
        }
        if (IsPartialPassword(confirmation)) {
            ShowPasswordMessage(kMsgPasswordFourDigits);
            PostFocus(Field::Confirm);
            return false;
        }
        if (password != confirmation) {
            PasswordMismatch();
            return false;
        }
        // Both empty removes the password, both equal sets it.
        if (!SetPassword(password))
            return false;
    }
    // The other text fields are committed after the password too, so that no edit is lost
    // when both changed.
    for (Field field : {Field::PowerUp, Field::StationId, Field::Hangtime, Field::LowBattery}) {
        // Fields without a pending edit pass straight through. Those accepted before a refusal are
        // already written and no longer pending, so a second attempt continues with what is left.
        if (!CommitTextField(field))
            return false;
    }
    return true;
}

} // namespace trelk::pages
