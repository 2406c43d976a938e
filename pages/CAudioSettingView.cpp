#include "pages/CAudioSettingView.h"

#include "pages/SettingRows.h"
#include "pages/SettingValues.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <initializer_list>

namespace trelk::pages {

namespace {

using C = CAudioSettingView;

constexpr const char* kSetting = "setting";

using setting_rows::Box;
using setting_rows::Label;
constexpr Rect List(int row)
{
    return setting_rows::Field(row);
}

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, setting_rows::kTitle, kStyleNone, kMsgTreeAudioSettings},
    {C::kMicrophoneGainLabel, ControlKind::Label, Label(0), kAlignRight, kMsgMicrophoneGain},
    {C::kMicrophoneGain, ControlKind::List, List(0), kStyleNone, 0},
    {C::kAccessoryGainLabel, ControlKind::Label, Label(1), kAlignRight, kMsgAccessoryMicrophoneGain},
    {C::kAccessoryGain, ControlKind::List, List(1), kStyleNone, 0},
    {C::kVoxLabel, ControlKind::Label, Label(2), kAlignRight, kMsgVoxLevel},
    {C::kVox, ControlKind::List, List(2), kStyleNone, 0},
    {C::kIvoxLabel, ControlKind::Label, Label(3), kAlignRight, kMsgIvoxLevel},
    {C::kIvox, ControlKind::List, List(3), kStyleNone, 0},
    {C::kLanguageLabel, ControlKind::Label, Label(4), kAlignRight, kMsgAnnouncementLanguage},
    {C::kLanguage, ControlKind::List, List(4), kStyleNone, 0},
    {C::kRogerBeepLabel, ControlKind::Label, Label(5), kAlignRight, kMsgRogerBeepTone},
    {C::kRogerBeep, ControlKind::CheckBox, Box(5), kStyleNone, 0},
    {C::kKeypadBeepLabel, ControlKind::Label, Label(6), kAlignRight, kMsgKeypadBeep},
    {C::kKeypadBeep, ControlKind::CheckBox, Box(6), kStyleNone, 0},
};

constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {C::kMicrophoneGainLabel},
    {C::kMicrophoneGain},
    {C::kAccessoryGainLabel},
    {C::kAccessoryGain},
    {C::kVoxLabel},
    {C::kVox},
    {C::kIvoxLabel},
    {C::kIvox},
    {C::kLanguageLabel},
    {C::kLanguage},
    {C::kRogerBeepLabel},
    {C::kRogerBeep},
    {C::kKeypadBeepLabel},
    {C::kKeypadBeep},
    {0},
};

// Each input control, its attribute of setting and (lists) its entries.
struct Row {
    ControlId id;
    const char* attribute;
    std::initializer_list<int> items;
};
// "OFF" of the VOX list is the same text as elsewhere.
constexpr int kMsgVoxOff = kMsgScrambleOff;
const Row kRows[] = {
    {C::kMicrophoneGain, "microphoneGain", {kMsgGainLow, kMsgGainMedium, kMsgGainHigh}},
    {C::kAccessoryGain, "accessoryMicrophoneGain", {kMsgGainLow, kMsgGainMedium, kMsgGainHigh}},
    {C::kVox, "vox_level", {kMsgGainLow, kMsgGainMedium, kMsgGainHigh, kMsgVoxOff}},
    {C::kIvox, "ivol_level", {kMsgGainLow, kMsgGainMedium, kMsgGainHigh}},
    {C::kLanguage,
     "voice_language",
     {kMsgLanguageEnglish, kMsgLanguageFrench, kMsgLanguageSpanish, kMsgAnnouncementOff}},
    {C::kRogerBeep, "rogerBeepTone", {}},
    {C::kKeypadBeep, "keypadBeep", {}},
};

const Row& RowOf(ControlId id)
{
    for (const Row& row : kRows) {
        if (row.id == id)
            return row;
    }
    return kRows[0];
}

// The rows a limit flag hides when it is non-zero (or, for the voice chip, zero).
struct LimitRow {
    const char* attribute;
    bool hiddenWhenSet;
    ControlId label;
    ControlId control;
};
constexpr LimitRow kLimitRows[] = {
    {"disable_vox_feature", true, C::kVoxLabel, C::kVox},
    {"disable_ivox_feature", true, C::kIvoxLabel, C::kIvox},
    {"disable_roger_beep_feature", true, C::kRogerBeepLabel, C::kRogerBeep},
    {"disable_keypad_beep_feature", true, C::kKeypadBeepLabel, C::kKeypadBeep},
    {"voice_chip_enable", false, C::kLanguageLabel, C::kLanguage},
};

} // namespace

int CAudioSettingView::LanguageIndexOf(std::int64_t value) noexcept
{
    switch (value) {
    case 1:
        return 1;
    case 2:
        return 2;
    case kLanguageOff:
        return 3;
    default:
        return 0;
    }
}

int CAudioSettingView::LanguageValueOf(int index) noexcept
{
    return index == 3 ? kLanguageOff : index;
}

CAudioSettingView::CAudioSettingView() : CBaseView(PageKind::AudioSettings, kControls, kLayout)
{
    for (const Row& row : kRows) {
        if (row.items.size() != 0)
            On(EventKind::ItemChosen, row.id, [this](const FormEvent& e) {
                if (e.index >= 0)
                    Changed(e.id, e.id == kLanguage ? LanguageValueOf(e.index) : e.index);
            });
        else
            On(EventKind::Toggled, row.id, [this](const FormEvent& e) { Changed(e.id, e.checked ? 1 : 0); });
    }
}

void CAudioSettingView::LoadRes()
{
    CBaseView::LoadRes();
    for (const Row& row : kRows) {
        if (row.items.size() != 0)
            setting_rows::SetListTexts(GetForm(), row.id, row.items);
    }
}

void CAudioSettingView::LoadData()
{
    for (ControlId id : {kMicrophoneGain, kAccessoryGain, kVox, kIvox})
        SelectFromProfile(id);
    CheckFromProfile(kRogerBeep);
    CheckFromProfile(kKeypadBeep);
    SelectFromProfile(kLanguage);

    for (const LimitRow& row : kLimitRows) {
        const bool set = static_cast<std::int16_t>(
                             setting_values::ReadOrZero(Root(), "limit", row.attribute, Prompt())) != 0;
        if (set == row.hiddenWhenSet) {
            GetForm().SetVisible(row.label, false);
            GetForm().SetVisible(row.control, false);
        }
    }
    ApplyVisibility(Info().visibilityKey);
}

void CAudioSettingView::SelectFromProfile(ControlId list)
{
    const std::int64_t value = setting_values::ReadOrZero(Root(), kSetting, RowOf(list).attribute, Prompt());
    GetForm().SetSelection(list, list == kLanguage ? LanguageIndexOf(value) : static_cast<int>(value));
}

void CAudioSettingView::CheckFromProfile(ControlId box)
{
    GetForm().SetChecked(box,
                         setting_values::ReadOrZero(Root(), kSetting, RowOf(box).attribute, Prompt()) != 0);
}

void CAudioSettingView::Changed(ControlId id, std::int64_t value)
{
    if (setting_values::WriteNumber(Session(), Root(), kSetting, RowOf(id).attribute, value))
        return;
    if (GetForm().Get(id).kind == ControlKind::CheckBox)
        CheckFromProfile(id);
    else
        SelectFromProfile(id);
    text::ShowMessage(Prompt(), kMsgInvalidValue, kPromptOk | kPromptWarning);
}

} // namespace trelk::pages
