/*
 * Lets the user assign features to five radio buttons and edit the settings that belong to some of
 * those features. LoadData reads the region's feature groups, offers what the model's limits
 * allow, applies visibility, and then selects the stored values. A choice travels from list text
 * to feature code to a quiet session write; a refusal puts the stored value back on the control
 * and shows a warning. Each button row records which dependent pair stands beside it, and that
 * record drives placement, visibility and tab order. The selections must be right before pairs are
 * attached, because attaching reads the selected text and not the profile.
 */
#include "pages/CButtonsView.h"

#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "pages/FormLayout.h"
#include "pages/SettingValues.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/XmlError.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace trelk::pages {

namespace {

using C = CButtonsView;
namespace el = format::element;
namespace at = format::attr;
using buttons::FeatureEntry;

// Page geometry (96 dpi pixels). Labels stand right-aligned before their fields; a label and
// its field share their top so that a hidden row collapses as one. The sub-settings of the
// features stand in rows below the Button Reset command until a button holds their feature;
// then they move into the column right of the button lists, and the radio picture stands
// right of that column.
constexpr int kLabelX = 20;
// Wide enough for the longest translated labels and feature names.
constexpr int kLabelWidth = 150;
// This gives 20 + 150 + 10 = 180, the left edge of every field in the first column.
constexpr int kFieldX = kLabelX + kLabelWidth + 10;
constexpr int kFeatureListWidth = 270;
constexpr int kPairListWidth = 150;
constexpr int kRowStep = 32;
constexpr int kFirstButtonRow = 126;
// Five button rows lie above the command: 126 + 5 * 32 - 2 = 284. A sixth button would need the
// factor raised here.
constexpr int kResetTop = kFirstButtonRow + 5 * kRowStep - 2;
constexpr int kResetHeight = 26;
// The gap between Button Reset and the first free sub-setting row.
constexpr int kFreePairGap = 14;
// With the command ending at 284 + 26 = 310, the first free row starts at 324; PlaceFreePairs
// computes the same gap from the live rectangle.
constexpr int kFirstPairRow = kResetTop + kResetHeight + kFreePairGap;
// Where an attached pair's list goes: right of its label plus this gap.
constexpr int kPairListGap = 10;
constexpr int kPairLabelDrop = 2;
// The sum leaves room for an attached pair between the button lists and the picture: 180 + 270 +
// 150 + 10 + 150 + 15 = 775, while the pair's list ends at 760.
constexpr int kPictureX = kFieldX + kFeatureListWidth + kLabelWidth + kPairListGap + kPairListWidth + 15;
constexpr int kPictureWidth = 140;
constexpr int kPictureHeight = 263; // the pictures' aspect ratio

constexpr Rect LabelAt(int top)
{
    return {kLabelX, top, kLabelWidth, 20};
}
constexpr Rect ListAt(int top, int width)
{
    return {kFieldX, top - 2, width, 22};
}
// Rows count from 0, so row 2 has its label at 126 + 2 * 32 = 190 and its list at 188.
constexpr int ButtonRowTop(int row)
{
    return kFirstButtonRow + row * kRowStep;
}
constexpr int PairRowTop(int row)
{
    return kFirstPairRow + row * kRowStep;
}

// The rows of the four pairs at the end are starting places only: AttachDependentPair and
// PlaceFreePairs move them once the selections are known. Lists carry text id 0 because their
// items are filled at run time.
constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, {15, 15, kPictureX + kPictureWidth - 5, 28}, kStyleNone, kMsgButtonsTitle},
    {C::kKeypadLockLabel, ControlKind::Label, LabelAt(60), kAlignRight, kMsgKeypadLock},
    {C::kKeypadLock, ControlKind::CheckBox, {kFieldX, 60, 20, 20}, kStyleNone, 0},
    {C::kPicture, ControlKind::Picture, {kPictureX, 90, kPictureWidth, kPictureHeight}, kStyleNone, 0},
    {C::kFeatureHeading,
     ControlKind::HeadingBand,
     {kLabelX, 90, kPictureX - 15 - kLabelX, 22},
     kStyleNone,
     kMsgFeatureHeading},
    {C::kSide1Label, ControlKind::Label, LabelAt(ButtonRowTop(0)), kAlignRight, kMsgSideButton1},
    {C::kSide1, ControlKind::List, ListAt(ButtonRowTop(0), kFeatureListWidth), kStyleNone, 0},
    {C::kSide2Label, ControlKind::Label, LabelAt(ButtonRowTop(1)), kAlignRight, kMsgSideButton2},
    {C::kSide2, ControlKind::List, ListAt(ButtonRowTop(1), kFeatureListWidth), kStyleNone, 0},
    {C::kButtonALabel, ControlKind::Label, LabelAt(ButtonRowTop(2)), kAlignRight, kMsgButtonA},
    {C::kButtonA, ControlKind::List, ListAt(ButtonRowTop(2), kFeatureListWidth), kStyleNone, 0},
    {C::kButtonBLabel, ControlKind::Label, LabelAt(ButtonRowTop(3)), kAlignRight, kMsgButtonB},
    {C::kButtonB, ControlKind::List, ListAt(ButtonRowTop(3), kFeatureListWidth), kStyleNone, 0},
    {C::kButtonCLabel, ControlKind::Label, LabelAt(ButtonRowTop(4)), kAlignRight, kMsgButtonC},
    {C::kButtonC, ControlKind::List, ListAt(ButtonRowTop(4), kFeatureListWidth), kStyleNone, 0},
    {C::kReset, ControlKind::Button, {kFieldX, kResetTop, 190, kResetHeight}, kStyleNone, kMsgButtonReset},
    {C::kScrambleLabel, ControlKind::Label, LabelAt(PairRowTop(0)), kAlignRight, kMsgScrambleButton},
    {C::kScrambleMode, ControlKind::List, ListAt(PairRowTop(0), kPairListWidth), kStyleNone, 0},
    {C::kPreset1Label, ControlKind::Label, LabelAt(PairRowTop(1)), kAlignRight, kMsgPreset1Channel},
    {C::kPreset1, ControlKind::List, ListAt(PairRowTop(1), kPairListWidth), kStyleNone, 0},
    {C::kPreset2Label, ControlKind::Label, LabelAt(PairRowTop(2)), kAlignRight, kMsgPreset2Channel},
    {C::kPreset2, ControlKind::List, ListAt(PairRowTop(2), kPairListWidth), kStyleNone, 0},
    {C::kCallToneLabel, ControlKind::Label, LabelAt(PairRowTop(3)), kAlignRight, kMsgCallToneLabel},
    {C::kCallTone, ControlKind::List, ListAt(PairRowTop(3), kPairListWidth), kStyleNone, 0},
};

// The title has to stay first, since the base gives the front entry the focus on a background
// click. Each label stands directly before its field, which is how the field gets its accessible
// name.
constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {C::kKeypadLockLabel},
    {C::kKeypadLock},
    {C::kPicture},
    {C::kFeatureHeading, LayoutKind::Heading},
    {C::kSide1Label},
    {C::kSide1},
    {C::kSide2Label},
    {C::kSide2},
    {C::kButtonALabel},
    {C::kButtonA},
    {C::kButtonBLabel},
    {C::kButtonB},
    {C::kButtonCLabel},
    {C::kButtonC},
    {C::kReset},
    {C::kScrambleLabel},
    {C::kScrambleMode},
    {C::kPreset1Label},
    {C::kPreset1},
    {C::kPreset2Label},
    {C::kPreset2},
    {C::kCallToneLabel},
    {C::kCallTone},
    {0},
};

// Rows 0 and 1 are the side buttons: they offer the common features only.
constexpr int kFirstFrontButton = 2;

// An index outside the list, including -1 for no selection, gives an empty text, so callers can
// pass Selection() on unchecked.
std::string ItemText(const Form& form, ControlId list, int index)
{
    const std::vector<std::string>& items = form.Get(list).items;
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                : std::string();
}

} // namespace

// The position in m_rows is the button's identity everywhere: the handlers capture it,
// m_resetTable is indexed by it, and rows below kFirstFrontButton get the common features only.
// The position in m_pairs is what a row stores in its attached field. Reordering either table
// therefore changes more than the display.
CButtonsView::CButtonsView()
    : CBaseView(PageKind::Buttons, kControls, kLayout),
      m_rows{{
          {at::kSide1But, kSide1, kSide1Label},
          {at::kSide2But, kSide2, kSide2Label},
          {at::kUpperRightBut, kButtonA, kButtonALabel},
          {at::kLowerLeftBut, kButtonB, kButtonBLabel},
          {at::kLowerRightBut, kButtonC, kButtonCLabel},
      }},
      m_pairs{{
          {buttons::kScrambleFeature, kScrambleLabel, kScrambleMode},
          {buttons::kCallToneFeature, kCallToneLabel, kCallTone},
          {buttons::kPreset1Feature, kPreset1Label, kPreset1},
          {buttons::kPreset2Feature, kPreset2Label, kPreset2},
      }}
{
    // The row is captured by value, because the loop variable is gone by the time an event
    // arrives.
    for (int row = 0; row < kButtonCount; ++row)
        On(EventKind::ItemChosen, m_rows[static_cast<std::size_t>(row)].list,
           [this, row](const FormEvent&) { FeatureChosen(row); });
    On(EventKind::ItemChosen, kPreset1, [this](const FormEvent&) { PresetChosen(0); });
    On(EventKind::ItemChosen, kPreset2, [this](const FormEvent&) { PresetChosen(1); });
    On(EventKind::Toggled, kKeypadLock, [this](const FormEvent& e) { KeypadLockClicked(e.checked); });
    On(EventKind::ItemChosen, kScrambleMode, [this](const FormEvent& e) { ScrambleModeChosen(e.index); });
    On(EventKind::ItemChosen, kCallTone, [this](const FormEvent& e) { CallToneChosen(e.index); });
    On(EventKind::Pressed, kReset, [this](const FormEvent&) { ResetPressed(); });
}

// Returns the list of the pair beside the button, or 0 when there is none. A row outside the table
// raises std::out_of_range through at().
ControlId CButtonsView::AttachedTo(int row) const
{
    const int pair = m_rows.at(static_cast<std::size_t>(row)).attached;
    return pair < 0 ? 0 : m_pairs[static_cast<std::size_t>(pair)].list;
}

// --- reading and writing -------------------------------------------------------------------

std::int64_t CButtonsView::GetAttribute(const char* element, const char* attribute)
{
    return WithContext("GetAttribute", 1, [&] { return setting_values::Read(Root(), element, attribute); });
}

bool CButtonsView::SetDataValue(const char* attribute, std::int64_t value)
{
    // The page shows its own message for a refusal; a failure of the data layer travels on
    // with its own message instead of passing for a refusal.
    return WithContext("SetDataValue", 1, [&] {
        return Session()
            .SetAttributeValueQuietly(Root().GetChildByName(el::kSetting), attribute,
                                      xml::TypedValue(static_cast<std::int32_t>(value)))
            .Accepted();
    });
}

CDataItem CButtonsView::PresetItem(int preset) const
{
    // Presets count from 0 in the code and from 1 in the error text, so preset 0 is reported as
    // "No preset 1".
    CDataItem item = channel_rules::PresetEntry(Root(), preset);
    if (!item.IsBound())
        throw CZantTrelkException(kMsgMissingChild, "CButtonsView::PresetItem", 1,
                                  "No preset " + std::to_string(preset + 1));
    return item;
}

bool CButtonsView::SetPreButtonValue(int preset, int channel)
{
    return WithContext("SetPreButtonValue", 1, [&] {
        return Session()
            .SetAttributeValueQuietly(PresetItem(preset), at::kPresetChannel,
                                      xml::TypedValue(static_cast<std::int32_t>(channel)))
            .Accepted();
    });
}

std::int16_t CButtonsView::GetDependValue(const std::string& dependName)
{
    // A feature without a dependency reads no limit at all and gives 0, which is why
    // FillFeatureList tests for that name itself before judging the value.
    if (dependName == buttons::kNoDependency)
        return 0;
    return WithContext("GetDependValue", 1, [&] { return setting_values::ReadLimit(Root(), dependName); });
}

std::int64_t CButtonsView::GetKeyLockValue()
{
    return WithContext("GetKeyLockValue", 1, [&] { return setting_values::Read(Root(), el::kSetting, at::kKeypadLock); });
}

int CButtonsView::GetMaxPreButtons()
{
    // The limit is read from the profile on every call; the member only keeps the latest answer.
    m_maxPresetButtons = WithContext("GetMaxPreButtons", 1, [&] {
        return static_cast<int>(setting_values::Read(Root(), el::kLimit, at::kMaxPresetButtons));
    });
    return m_maxPresetButtons;
}

// --- loading -------------------------------------------------------------------------------

void CButtonsView::LoadRes()
{
    // The base sets the template texts first, then the fixed lists are added. The call tone list
    // starts with its "off" entry alone, and LoadData appends the tones once their number is
    // known. No pair is beside a button yet, so each row starts at -1.
    CBaseView::LoadRes();
    Form& form = GetForm();
    form.SetItems(kScrambleMode, {Text(kMsgScrambleSelectable), Text(kMsgScrambleOnOff)});
    form.SetItems(kCallTone, {Text(kMsgCallToneOff)});
    form.SetAccessibleName(kPicture, Text(kMsgRadioPicture));
    for (ButtonRow& row : m_rows)
        row.attached = -1;
}

void CButtonsView::LoadButtonLists()
{
    // Everything is emptied before reading, so a failure cannot leave features of an earlier load
    // behind. m_listsLoaded turns true only when the common group has entries, and
    // SelectButtonFeature relies on it before it overwrites a stored feature.
    Form& form = GetForm();
    m_common.clear();
    m_modelKind.clear();
    m_presets.clear();
    m_listsLoaded = false;
    const xml::Document* installed = nullptr;
    try {
        // A pointer carries the document out of this try block, so that missing settings return at
        // once while later read errors are handled separately below.
        installed = &Site().Settings().ButtonListSettings();
    } catch (const CZantTrelkException&) {
        Warn(kMsgFilesMissing);
        return;
    }
    try {
        const xml::Document& list = buttons::LocalisedButtonList(*installed, Prompt());
        const std::string& region = Site().Settings().RegionName();
        m_common = buttons::ReadFeatureGroup(list, region, buttons::kCommonGroup);
        // The model decides both which feature group is read and which attribute of the picture
        // entry names the file.
        const bool display = IsDisplayModel(Root());
        m_modelKind =
            buttons::ReadFeatureGroup(list, region, display ? buttons::kDisplayGroup : buttons::kNonDisplayGroup);
        m_presets = buttons::ReadFeatureGroup(list, region, buttons::kPresetGroup);
        // Every region lists at least the no-operation feature; without it the installation
        // lacks this region's buttons.
        m_listsLoaded = !m_common.empty();
        if (!m_listsLoaded)
            Warn(kMsgFilesMissing);

        const xml::Node picture = buttons::FirstPictureEntry(list, region);
        if (picture) {
            const std::string file = picture.GetAttribute(display ? "Display" : "NonDisplay").value_or(std::string());
            const std::string path = config::InstallFilePath("lib\\" + file);
            std::error_code error;
            // The file must have a name, exist as a regular file and open for reading; the error
            // code overload keeps a file system failure from throwing. A failed check warns but
            // does not undo the feature lists read above.
            if (file.empty() || !std::filesystem::is_regular_file(path, error) || !std::ifstream(path, std::ios::binary))
                Warn(kMsgFilesMissing);
            form.SetPicture(kPicture, file);
        }
    } catch (const xml::XmlException&) {
        // Groups read before the failure stay in place; only the picture is cleared.
        form.SetPicture(kPicture, std::string());
        Warn(kMsgFilesMissing);
    } catch (const CZantTrelkException&) {
        form.SetPicture(kPicture, std::string());
        Warn(kMsgFilesMissing);
    }
}

void CButtonsView::FillFeatureList(ControlId list, const std::vector<FeatureEntry>& entries, bool limited)
{
    std::size_t count = entries.size();
    // The limit applies to the entries as listed, before any are filtered out: with a maximum of 1
    // and two preset entries, only the first is looked at. A negative limit counts as 0.
    if (limited)
        count = std::min(count, static_cast<std::size_t>(std::max(0, GetMaxPreButtons())));
    Form& form = GetForm();
    for (std::size_t i = 0; i < count; ++i) {
        const FeatureEntry& entry = entries[i];
        // LoadData adds this feature itself at the end of each list; adding it here too would show
        // it twice.
        if (entry.code == buttons::kNoOperation)
            continue;
        bool offered = entry.dependName == buttons::kNoDependency;
        if (!offered) {
            const bool set = GetDependValue(entry.dependName) != 0;
            // The sense tells which state of the limit offers the feature. With a limit value of
            // 1, an entry of true sense is offered and one of false sense is not; with 0 it is the
            // other way round.
            offered = entry.dependSense ? set : !set;
            // A call tone button makes no sense on a radio without call tones.
            if (offered && entry.code == buttons::kCallToneFeature)
                offered = m_maxCallTones > 0;
        }
        if (offered)
            form.AddItem(list, entry.name);
    }
}

void CButtonsView::AddPreComboList(ControlId list)
{
    WithContext("AddPreComboList", 1, [&] {
        // The channel index of each list position is kept beside the names, because disabled
        // channels are left out. With channels 0, 1 and 2 and channel 1 disabled the table is {0,
        // 2}, so position 1 means channel 2. Both preset lists share this table, which works
        // because each is filled from the same channels.
        m_presetChannels.clear();
        const int count = static_cast<int>(Root().GetChildByName(el::kSetting).GetAttributeNumber(at::kNumberChannels));
        const CDataItem channels = Root().GetChildByName(el::kChannels);
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            const CDataItem channel = channels.GetChildByIndex(i);
            // The stored count may exceed the channels present; the first unbound one ends the
            // list.
            if (!channel.IsBound())
                break;
            if (channel.GetAttributeNumber(at::kDisableChannel) != 0)
                continue;
            names.push_back(channel.GetAttributeText(at::kName));
            m_presetChannels.push_back(i);
        }
        GetForm().SetItems(list, std::move(names));
    });
}

void CButtonsView::SetPreComboSel(ControlId list, int preset)
{
    WithContext("SetPreComboSel", 1, [&] {
        const auto channel = static_cast<int>(PresetItem(preset).GetAttributeNumber(at::kPresetChannel));
        // The entry of that very channel: two channels of one name stay apart, and a preset on
        // a disabled channel shows no selection.
        const auto it = std::find(m_presetChannels.begin(), m_presetChannels.end(), channel);
        GetForm().SetSelection(list, it == m_presetChannels.end() ? -1
                                                                  : static_cast<int>(it - m_presetChannels.begin()));
    });
}

int CButtonsView::ChannelIndexOfItem(ControlId /*list*/, int item) const
{
    // A position outside the table, such as -1 for no selection, gives channel 0.
    if (item < 0 || item >= static_cast<int>(m_presetChannels.size()))
        return 0;
    return m_presetChannels[static_cast<std::size_t>(item)];
}

void CButtonsView::LoadData()
{
    Form& form = GetForm();
    // FillFeatureList tests this number before it offers the call tone feature, so it is read
    // before the lists are filled.
    m_maxCallTones = GetAttribute(el::kLimit, at::kMaxCallTones);
    LoadButtonLists();

    // The lists grow in a fixed order: common features on every button, then the model kind's and
    // the preset features on the front buttons only. CodeOfText searches the groups in the same
    // order.
    for (const ButtonRow& row : m_rows)
        FillFeatureList(row.list, m_common, false);
    for (int row = kFirstFrontButton; row < kButtonCount; ++row)
        FillFeatureList(m_rows[static_cast<std::size_t>(row)].list, m_modelKind, false);
    for (int row = kFirstFrontButton; row < kButtonCount; ++row)
        FillFeatureList(m_rows[static_cast<std::size_t>(row)].list, m_presets, true);
    // The no-operation feature ends every button's list.
    if (!m_common.empty()) {
        // The name is taken from the last entry of the common group, so that group has to end with
        // the no-operation feature.
        for (const ButtonRow& row : m_rows)
            form.AddItem(row.list, m_common.back().name);
    }

    AddPreComboList(kPreset1);
    AddPreComboList(kPreset2);

    // Hidden before the layout collapses, so that the rows below close the gap.
    if (GetAttribute(el::kLimit, at::kDisableKeypadLockFeature) != 0) {
        form.SetVisible(kKeypadLockLabel, false);
        form.SetVisible(kKeypadLock, false);
    }
    // This restores template positions and hides controls, so it must run before RefreshButtons,
    // which places pairs by the final rectangles and visibility. Run afterwards, it would send the
    // attached pairs back to their template rows.
    ApplyVisibility(Info().visibilityKey);
    RefreshButtons();
    SetPreComboSel(kPreset1, 0);
    SetPreComboSel(kPreset2, 1);

    form.SetChecked(kKeypadLock, GetKeyLockValue() != 0);
    ShowScrambleMode();
    // Appending in order after the "off" entry makes the list position equal to the stored value:
    // tone 3 stands at position 3. The selection is set only after the items exist.
    for (std::int64_t n = 1; n <= m_maxCallTones; ++n)
        form.AddItem(kCallTone, text::Format("%s %d", Text(kMsgCallToneItem).c_str(), static_cast<int>(n)));
    ShowCallTone();

    // The defaults depend on the model code of the profile and are kept for ResetButtons and
    // ButtonsAtDefaults, which compare them with the rows by position.
    m_resetTable = buttons::ButtonDefaults(Root().GetChildByName(el::kFactorySetting).GetAttributeText(at::kModel));
}

// --- the buttons ---------------------------------------------------------------------------

const FeatureEntry* CButtonsView::EntryOfCode(std::int32_t code) const
{
    // The groups are searched in the order common, model kind, presets, and the first match wins.
    // The pointer refers into those vectors and is valid until LoadButtonLists fills them again.
    for (const auto* entries : {&m_common, &m_modelKind, &m_presets}) {
        if (const FeatureEntry* entry = buttons::FindFeatureByCode(code, *entries))
            return entry;
    }
    return nullptr;
}

std::int32_t CButtonsView::CodeOfText(int row, const std::string& text) const
{
    std::int32_t code = buttons::FindFeatureValue(text, m_common);
    // A negative code means the text is unknown in that group. Side buttons stop after the common
    // group, so a front-button feature is never accepted for them.
    if (code >= 0 || row < kFirstFrontButton)
        return code;
    code = buttons::FindFeatureValue(text, m_modelKind);
    if (code >= 0)
        return code;
    return buttons::FindFeatureValue(text, m_presets);
}

void CButtonsView::SelectButtonFeature(int row)
{
    const ButtonRow& button = m_rows[static_cast<std::size_t>(row)];
    Form& form = GetForm();
    try {
        // The first pass tries the stored code. If the list does not offer it, the no-operation
        // code is written and the second pass reads the profile again, so the selection shows what
        // was really stored. If that fails too, the list is left without a selection.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto code = static_cast<std::int32_t>(GetAttribute(el::kSetting, button.attribute));
            if (const FeatureEntry* entry = EntryOfCode(code)) {
                const std::vector<std::string>& items = form.Get(button.list).items;
                // The match is made on the item text, because filtering gives list positions that
                // differ from positions in the feature groups.
                const auto it = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
                    return buttons::EqualsIgnoringCase(item, entry->name);
                });
                if (it != items.end()) {
                    form.SetSelection(button.list, static_cast<int>(it - items.begin()));
                    return;
                }
            }
            // Without the button list nothing can be offered: the stored features stay as
            // they are rather than all becoming "No Operation".
            if (attempt > 0 || !m_listsLoaded)
                break;
            // A feature the radio does not offer becomes "No Operation". The script hears the
            // write; its answer is not examined and the correction alone does not mark the
            // profile modified.
            int messageNumber = 0;
            int messageStyle = 0;
            Root().GetChildByName(el::kSetting)
                .SetAttributeValue(button.attribute, xml::TypedValue(std::int32_t{buttons::kNoOperation}), 0,
                                   messageNumber, messageStyle);
        }
        form.SetSelection(button.list, -1);
    } catch (const CZantTrelkException& e) {
        Prompt().Show(e.what(), kPromptOk | kPromptError, e.MessageId());
    }
}

void CButtonsView::AttachDependentPair(int row)
{
    ButtonRow& button = m_rows[static_cast<std::size_t>(row)];
    Form& form = GetForm();
    // A hidden button list takes no pair, so its sub-setting stays available in the free rows.
    if (!form.IsVisible(button.list))
        return;
    // The first front row is passed whatever the button is, so that all three feature groups are
    // searched. An item that matches no pair leaves the index at -1.
    const std::int32_t code = CodeOfText(kFirstFrontButton, ItemText(form, button.list, form.Selection(button.list)));
    int pair = -1;
    for (std::size_t p = 0; p < m_pairs.size(); ++p) {
        if (m_pairs[p].code == code)
            pair = static_cast<int>(p);
    }
    // When the right pair is already beside the button nothing moves. A button without a pair goes
    // on, because the free rows and the tab order still have to be settled.
    if (pair >= 0 && pair == button.attached)
        return;
    if (button.attached >= 0) {
        // The pair this button gives up is hidden rather than sent back to the free rows:
        // PlaceFreePairs passes over hidden pairs, so it appears again when a button takes its
        // feature.
        const DependentPair& old = m_pairs[static_cast<std::size_t>(button.attached)];
        form.SetVisible(old.label, false);
        form.SetVisible(old.list, false);
        button.attached = -1;
    }
    if (pair >= 0) {
        const DependentPair& shown = m_pairs[static_cast<std::size_t>(pair)];
        // One pair stands beside one button only.
        for (ButtonRow& other : m_rows) {
            // The former holder only loses its record. The controls are not hidden, since they are
            // moved beside the new button just below.
            if (other.attached == pair)
                other.attached = -1;
        }
        // Positions come from the list's current rectangle, so a centred page keeps its offset.
        // From the template positions, row 2 has its list at 180, 188 with width 270: the label
        // goes to 450, 190 and the field to 450 + 150 + 10 = 610, 188.
        const Rect list = form.Get(button.list).rect;
        Rect label = form.Get(shown.label).rect;
        Rect field = form.Get(shown.list).rect;
        label.x = list.Right();
        label.y = list.y + kPairLabelDrop;
        field.x = list.Right() + label.width + kPairListGap;
        field.y = list.y;
        form.SetRect(shown.label, label);
        form.SetRect(shown.list, field);
        form.SetVisible(shown.label, true);
        form.SetVisible(shown.list, true);
        button.attached = pair;
    }
    PlaceFreePairs();
    UpdateTabOrder();
    // The page's extent changed: centre and size the scroll area again.
    OnSize(PageSize().width, PageSize().height);
}

void CButtonsView::PlaceFreePairs()
{
    // The sub-settings no button holds fill the rows below Button Reset from the top, so that
    // the ones beside a button leave no hole there.
    Form& form = GetForm();
    // The live rectangles of the reset command and the first row are used instead of the
    // constants, because collapsing and centring may have moved them.
    const Rect reset = form.Get(kReset).rect;
    const int labelX = form.Get(kSide1Label).rect.x;
    const int fieldX = form.Get(kSide1).rect.x;
    int top = reset.Bottom() + kFreePairGap;
    for (std::size_t p = 0; p < m_pairs.size(); ++p) {
        const bool attached =
            std::any_of(m_rows.begin(), m_rows.end(), [&](const ButtonRow& row) { return row.attached == int(p); });
        const DependentPair& pair = m_pairs[p];
        // Attached and hidden pairs use up no row, so the remaining ones close up. If only the
        // first pair is attached, the second starts at the top row and the next follows 32 pixels
        // below.
        if (attached || !form.IsVisible(pair.list))
            continue;
        Rect label = form.Get(pair.label).rect;
        Rect field = form.Get(pair.list).rect;
        label.x = labelX;
        label.y = top;
        field.x = fieldX;
        field.y = top - 2;
        form.SetRect(pair.label, label);
        form.SetRect(pair.list, field);
        top += kRowStep;
    }
}

void CButtonsView::UpdateTabOrder()
{
    // Tab goes from a button's list to the sub-setting beside it.
    std::vector<ControlId> order;
    // The order is rebuilt from the layout table each time, so no trace of an earlier attachment
    // remains. An attached pair is left out at its table position and inserted, label before list,
    // right after its button's list.
    for (ControlId id : layout::TableOrder(Layout())) {
        const bool attachedSomewhere = std::any_of(m_rows.begin(), m_rows.end(), [&](const ButtonRow& row) {
            return row.attached >= 0 && (m_pairs[static_cast<std::size_t>(row.attached)].label == id ||
                                         m_pairs[static_cast<std::size_t>(row.attached)].list == id);
        });
        if (attachedSomewhere)
            continue;
        order.push_back(id);
        for (const ButtonRow& row : m_rows) {
            if (row.list == id && row.attached >= 0) {
                order.push_back(m_pairs[static_cast<std::size_t>(row.attached)].label);
                order.push_back(m_pairs[static_cast<std::size_t>(row.attached)].list);
            }
        }
    }
    GetForm().SetTabOrder(order);
}

void CButtonsView::RefreshButtons()
{
    // Two passes are needed: attaching a pair moves controls by the selected features, so every
    // selection is settled first. If two buttons show the same dependent feature, the later row
    // ends up with the pair.
    for (int row = 0; row < kButtonCount; ++row)
        SelectButtonFeature(row);
    for (int row = 0; row < kButtonCount; ++row)
        AttachDependentPair(row);
}

void CButtonsView::FeatureChosen(int row)
{
    const ButtonRow& button = m_rows[static_cast<std::size_t>(row)];
    const Form& form = GetForm();
    // The real row is passed here, so a side button can only be given a common feature.
    const std::int32_t code = CodeOfText(row, ItemText(form, button.list, form.Selection(button.list)));
    if (code < 0) {
        // The text stands for no known feature, so nothing is written and the list returns to the
        // stored one.
        SelectButtonFeature(row);
        Warn(kMsgFilesMissing);
        return;
    }
    if (!SetDataValue(button.attribute, code)) {
        // After a refusal the old feature is selected again, and the attach step below then works
        // from that restored selection, leaving the pair where it belongs.
        SelectButtonFeature(row);
        Warn(kMsgButtonFeatureTaken);
    }
    AttachDependentPair(row);
}

// --- the sub-settings and the reset --------------------------------------------------------

void CButtonsView::PresetChosen(int preset)
{
    const ControlId list = preset == 0 ? kPreset1 : kPreset2;
    // The list position is turned into a channel index before writing, since the list leaves out
    // disabled channels. A refusal selects the stored channel again.
    if (!SetPreButtonValue(preset, ChannelIndexOfItem(list, GetForm().Selection(list)))) {
        SetPreComboSel(list, preset);
        Warn(kMsgPresetChannelRefused);
    }
}

void CButtonsView::KeypadLockClicked(bool checked)
{
    if (!SetDataValue(at::kKeypadLock, checked ? 1 : 0)) {
        GetForm().SetChecked(kKeypadLock, GetKeyLockValue() != 0);
        Warn(kMsgInvalidValue);
    }
}

void CButtonsView::ScrambleModeChosen(int index)
{
    // The list position is itself the stored value: 0 is the selectable entry and 1 the on/off
    // entry.
    if (!SetDataValue(at::kDisableSelectableScramble, index)) {
        ShowScrambleMode();
        Warn(kMsgInvalidValue);
    }
}

void CButtonsView::CallToneChosen(int index)
{
    // Position 0 is "off" and position n is tone n, so the index is written as it stands.
    if (!SetDataValue(at::kCallTone, index)) {
        ShowCallTone();
        Warn(kMsgInvalidValue);
    }
}

void CButtonsView::ShowScrambleMode()
{
    // Any stored value other than 0 shows the second entry, so the selection always falls inside
    // the two-item list.
    GetForm().SetSelection(kScrambleMode, GetAttribute(el::kSetting, at::kDisableSelectableScramble) != 0 ? 1 : 0);
}

void CButtonsView::ShowCallTone()
{
    GetForm().SetSelection(kCallTone, static_cast<int>(GetAttribute(el::kSetting, at::kCallTone)));
}

void CButtonsView::ResetPressed()
{
    if (text::ShowMessage(Prompt(), kMsgResetButtonsQuestion, kPromptYesNo | kPromptQuestion) == PromptAnswer::Yes)
        ResetButtons();
}

bool CButtonsView::ButtonsAtDefaults()
{
    // The stored codes are compared, not the selections, so a list showing no selection does not
    // affect the answer.
    for (int row = 0; row < kButtonCount; ++row) {
        if (GetAttribute(el::kSetting, m_rows[static_cast<std::size_t>(row)].attribute) !=
            m_resetTable[static_cast<std::size_t>(row)])
            return false;
    }
    return true;
}

void CButtonsView::ResetButtons()
{
    // Refusals during the reset are not reported: each control shows what is stored after it.
    if (!ButtonsAtDefaults()) {
        // Every button goes to "No Operation" first, so that no default is refused because
        // another button still holds it.
        for (const ButtonRow& row : m_rows)
            SetDataValue(row.attribute, buttons::kNoOperation);
        // Refreshing between the two write rounds takes the pairs away from their buttons, so the
        // second refresh attaches them afresh from the defaults.
        RefreshButtons();
        for (int row = 0; row < kButtonCount; ++row)
            SetDataValue(m_rows[static_cast<std::size_t>(row)].attribute, m_resetTable[static_cast<std::size_t>(row)]);
        RefreshButtons();
    }
    // The write and the redraw are skipped when the value is already 0.
    if (GetAttribute(el::kSetting, at::kCallTone) != 0) {
        SetDataValue(at::kCallTone, 0);
        ShowCallTone();
    }
    if (GetAttribute(el::kSetting, at::kDisableSelectableScramble) != 0) {
        SetDataValue(at::kDisableSelectableScramble, 0);
        ShowScrambleMode();
    }
    // Position 0 is the first enabled channel, which need not be channel 0: with channel 0
    // disabled and channel 1 enabled, channel 1 is written.
    SetPreButtonValue(0, ChannelIndexOfItem(kPreset1, 0));
    SetPreComboSel(kPreset1, 0);
    // The second preset takes the second enabled channel, or shares the first when only one is
    // enabled. With channels 0 and 2 enabled, the presets become 0 and 2.
    const int second = GetEnabledChannelCount(Root()) > 1 ? 1 : 0;
    SetPreButtonValue(1, ChannelIndexOfItem(kPreset2, second));
    SetPreComboSel(kPreset2, 1);
}

void CButtonsView::Warn(int messageId)
{
    text::ShowMessage(Prompt(), messageId, kPromptOk | kPromptWarning);
}

} // namespace trelk::pages
