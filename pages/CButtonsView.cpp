#include "pages/CButtonsView.h"

#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "pages/SettingValues.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/NodeList.h"
#include "platform/xml/XmlError.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>

namespace trelk::pages {

namespace {

using C = CButtonsView;
namespace el = format::element;
namespace at = format::attr;

// The picture stands on the left; keypad lock, the feature rows and the reset button on the
// right of it. A feature's sub-setting (scramble mode, preset channel, call tone) moves beside
// the button that holds it; while no button holds it, it stays below the reset button.
constexpr int kLabelX = 160;
constexpr int kLabelWidth = 150;
constexpr int kListX = 320;
constexpr int kListWidth = 210;
constexpr int kPairLabelWidth = 110;
constexpr int kPairListWidth = 130;
constexpr int RowTop(int row)
{
    return 130 + row * 30;
}
constexpr Rect RowLabel(int row)
{
    return {kLabelX, RowTop(row), kLabelWidth, 20};
}
constexpr Rect RowList(int row)
{
    return {kListX, RowTop(row) - 2, kListWidth, 22};
}
constexpr int PairTop(int pair)
{
    return 330 + pair * 30;
}
constexpr Rect PairLabel(int pair)
{
    return {kListX - kPairLabelWidth - 10, PairTop(pair), kPairLabelWidth, 20};
}
constexpr Rect PairList(int pair)
{
    return {kListX, PairTop(pair) - 2, kPairListWidth, 22};
}

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, {15, 15, 780, 28}, kStyleNone, kMsgButtonsTitle},
    {C::kKeypadLockLabel, ControlKind::Label, {kLabelX, 60, kLabelWidth, 20}, kAlignRight, kMsgKeypadLock},
    {C::kKeypadLock, ControlKind::CheckBox, {kListX, 60, 20, 20}, kStyleNone, 0},
    {C::kPicture, ControlKind::Picture, {20, 60, 120, 225}, kStyleNone, 0},
    {C::kFeatureHeading,
     ControlKind::HeadingBand,
     {kLabelX, 95, kListX + kListWidth + kPairLabelWidth + 10 + kPairListWidth - kLabelX, 22},
     kStyleNone,
     kMsgFeatureHeading},
    {C::kSide1Label, ControlKind::Label, RowLabel(0), kAlignRight, kMsgSideButton1},
    {C::kSide1, ControlKind::List, RowList(0), kStyleNone, 0},
    {C::kSide2Label, ControlKind::Label, RowLabel(1), kAlignRight, kMsgSideButton2},
    {C::kSide2, ControlKind::List, RowList(1), kStyleNone, 0},
    {C::kButtonALabel, ControlKind::Label, RowLabel(2), kAlignRight, kMsgButtonA},
    {C::kButtonA, ControlKind::List, RowList(2), kStyleNone, 0},
    {C::kButtonBLabel, ControlKind::Label, RowLabel(3), kAlignRight, kMsgButtonB},
    {C::kButtonB, ControlKind::List, RowList(3), kStyleNone, 0},
    {C::kButtonCLabel, ControlKind::Label, RowLabel(4), kAlignRight, kMsgButtonC},
    {C::kButtonC, ControlKind::List, RowList(4), kStyleNone, 0},
    {C::kReset, ControlKind::Button, {kListX, RowTop(5), kListWidth, 26}, kStyleNone, kMsgButtonReset},
    {C::kScrambleLabel, ControlKind::Label, PairLabel(0), kAlignCentre, kMsgScrambleButton},
    {C::kScrambleMode, ControlKind::List, PairList(0), kStyleNone, 0},
    {C::kPreset1Label, ControlKind::Label, PairLabel(1), kAlignCentre, kMsgPreset1Channel},
    {C::kPreset1, ControlKind::List, PairList(1), kStyleNone, 0},
    {C::kPreset2Label, ControlKind::Label, PairLabel(2), kAlignCentre, kMsgPreset2Channel},
    {C::kPreset2, ControlKind::List, PairList(2), kStyleNone, 0},
    {C::kCallToneLabel, ControlKind::Label, PairLabel(3), kAlignCentre, kMsgCallToneLabel},
    {C::kCallTone, ControlKind::List, PairList(3), kStyleNone, 0},
};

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

// Feature code -> the sub-setting that stands beside the button holding it.
constexpr CButtonsView::DependentPair kPairs[] = {
    {C::kFeatureScramble, C::kScrambleLabel, C::kScrambleMode},
    {C::kFeatureCallTone, C::kCallToneLabel, C::kCallTone},
    {C::kFeaturePreset1, C::kPreset1Label, C::kPreset1},
    {C::kFeaturePreset2, C::kPreset2Label, C::kPreset2},
};

// The English feature names of the button list and the string-table texts that replace them,
// in the order they are replaced.
struct Localisation {
    const char* english;
    int messageId;
};
constexpr Localisation kLocalisations[] = {
    {"Monitor", kMsgFeatureMonitor},
    {"Scan/Nuisance Channel Delete", kMsgFeatureScanDelete},
    {"Call Tone", kMsgCallToneLabel},
    {"Tx Power Selection", kMsgFeatureTxPower},
    {"Scramble", kMsgScramble},
    {"Repeater/Talkaround", kMsgFeatureRepeaterTalkaround},
    {"No Operation", kMsgFeatureNoOperation},
    {"Backlight", kMsgFeatureBacklight},
    {"Preset 1", kMsgFeaturePreset1},
    {"Preset 2", kMsgFeaturePreset2},
};

// A translated text as it may stand in an attribute value of the document's text.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty() || from == to)
        return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The button list with its feature names in the program's language. It is made once and
// kept for the rest of the run (made again only should the texts of the language change,
// which the program itself never does while it runs). Null when the button list cannot be
// had.
const xml::Document* LocalisedButtonList(const ProductSettings& settings)
{
    struct Cache {
        std::optional<xml::Document> source;
        std::string key;
        std::optional<xml::Document> localised;
    };
    static Cache cache;

    const xml::Document& source = settings.ButtonListSettings();
    std::string key;
    for (const Localisation& l : kLocalisations)
        key += text::Message(l.messageId) + '\n';
    if (cache.localised && cache.source && *cache.source == source && cache.key == key)
        return &*cache.localised;

    std::string xmlText = source.Xml();
    for (const Localisation& l : kLocalisations)
        ReplaceAll(xmlText, l.english, Escaped(text::Message(l.messageId)));
    xml::Document localised;
    localised.SetSelectionNamespaces(format::kSettingsSelectionNamespaces);
    if (!localised.LoadXml(xmlText))
        return nullptr;
    cache.source = source;
    cache.key = std::move(key);
    cache.localised = std::move(localised);
    return &*cache.localised;
}

std::int32_t DecimalOf(const std::string& text)
{
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<CButtonsView::Feature> ReadGroup(const xml::Document& list, const std::string& region,
                                             const std::string& group)
{
    std::vector<CButtonsView::Feature> features;
    // The groups have the shape of the visibility settings: //region/group/*.
    for (const xml::Node& node : settings::GetVisibleSettingNodes(list, region, group)) {
        CButtonsView::Feature feature;
        feature.name = node.GetAttribute("Name").value_or("");
        feature.code = DecimalOf(node.GetAttribute("Value").value_or(""));
        feature.dependName = node.GetAttribute("DependName").value_or("none");
        feature.dependSense = DecimalOf(node.GetAttribute("DependType").value_or("")) != 0;
        features.push_back(std::move(feature));
    }
    return features;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

void ShowFilesMissing(IPrompt& prompt)
{
    text::ShowMessage(prompt, kMsgFilesMissing, kPromptOk | kPromptError);
}

void ShowWarning(IPrompt& prompt, int messageId)
{
    text::ShowMessage(prompt, messageId, kPromptOk | kPromptWarning);
}

} // namespace

CButtonsView::CButtonsView() : CBaseView(PageKind::Buttons, kControls, kLayout)
{
    m_rows = {{
        {at::kSide1But, kSide1},
        {at::kSide2But, kSide2},
        {at::kUpperRightBut, kButtonA},
        {at::kLowerLeftBut, kButtonB},
        {at::kLowerRightBut, kButtonC},
    }};
    for (int row = 0; row < kRowCount; ++row)
        On(EventKind::ItemChosen, m_rows[static_cast<std::size_t>(row)].list,
           [this, row](const FormEvent&) { FeatureChosen(row); });
    On(EventKind::ItemChosen, kPreset1, [this](const FormEvent&) { PresetChosen(0, kPreset1); });
    On(EventKind::ItemChosen, kPreset2, [this](const FormEvent&) { PresetChosen(1, kPreset2); });
    On(EventKind::Toggled, kKeypadLock, [this](const FormEvent& e) { KeypadLockClicked(e.checked); });
    On(EventKind::ItemChosen, kScrambleMode, [this](const FormEvent& e) { ScrambleModeChosen(e.index); });
    On(EventKind::ItemChosen, kCallTone, [this](const FormEvent& e) { CallToneChosen(e.index); });
    On(EventKind::Pressed, kReset, [this](const FormEvent&) { ResetClicked(); });
}

ControlId CButtonsView::AttachedTo(int row) const noexcept
{
    if (row < 0 || row >= kRowCount)
        return 0;
    const DependentPair* pair = m_rows[static_cast<std::size_t>(row)].attached;
    return pair == nullptr ? 0 : pair->list;
}

std::array<int, CButtonsView::kRowCount> CButtonsView::ResetTableFor(const std::string& model)
{
    const bool fourFiveWatt = model.size() >= 4 && (model[3] == '4' || model[3] == '5');
    if (fourFiveWatt && model[2] != 'R')
        return {7, 4, kFeaturePreset1, kFeaturePreset2, 11};
    return {7, 4, kFeatureCallTone, kFeaturePreset1, kFeaturePreset2};
}

// --- the profile ---------------------------------------------------------------------------

std::int64_t CButtonsView::GetAttribute(const char* element, const char* attribute)
{
    return WithContext("GetAttribute", 1, [&] { return setting_values::Read(Root(), element, attribute); });
}

bool CButtonsView::SetDataValue(const char* attribute, std::int64_t value)
{
    return WithContext("SetDataValue", 1, [&] {
        return setting_values::WriteNumber(Session(), Root().GetChildByName(el::kSetting), attribute, value);
    });
}

bool CButtonsView::SetPreButtonValue(int preset, std::int64_t channel)
{
    return WithContext("SetPreButtonValue", 1, [&] {
        const CDataItem entry = channel_rules::PresetEntry(Root(), preset);
        return entry.IsBound() && setting_values::WriteNumber(Session(), entry, at::kPresetChannel, channel);
    });
}

std::int16_t CButtonsView::GetDependValue(const std::string& name)
{
    if (name == "none")
        return 0;
    return WithContext("GetDependValue", 1, [&] { return setting_values::ReadLimit(Root(), name); });
}

std::int64_t CButtonsView::GetKeyLockValue()
{
    return WithContext("GetKeyLockValue", 1,
                       [&] { return setting_values::Read(Root(), el::kSetting, at::kKeypadLock); });
}

std::int64_t CButtonsView::GetMaxPreButtons()
{
    m_maxPreButtons = WithContext(
        "GetMaxPreButtons", 1, [&] { return setting_values::Read(Root(), el::kLimit, "maxPresetButtons"); });
    return m_maxPreButtons;
}

void CButtonsView::AddPreComboList(ControlId list)
{
    WithContext("AddPreComboList", 1, [&] {
        const int inUse = channel_rules::ChannelsInUse(Root());
        const CDataItem channels = Root().GetChildByName(el::kChannels);
        for (int i = 0; i < inUse; ++i) {
            if (channel_rules::IsChannelEnabled(Root(), i))
                GetForm().AddItem(list, channels.GetChildByIndex(i).GetAttributeText(at::kName));
        }
    });
}

void CButtonsView::SetPreComboSel(ControlId list, int preset)
{
    WithContext("SetPreComboSel", 1, [&] {
        const CDataItem entry = channel_rules::PresetEntry(Root(), preset);
        const std::int64_t channel = entry.GetAttributeNumber(at::kPresetChannel);
        const CDataItem item =
            Root().GetChildByName(el::kChannels).GetChildByIndex(static_cast<int>(channel));
        const std::vector<std::string>& items = GetForm().Get(list).items;
        int selection = -1;
        if (item.IsBound()) {
            const std::string name = item.GetAttributeText(at::kName);
            const auto found = std::find(items.begin(), items.end(), name);
            if (found != items.end())
                selection = static_cast<int>(found - items.begin());
        }
        GetForm().SetSelection(list, selection);
    });
}

int CButtonsView::ChannelIndexOfItem(ControlId list, int item)
{
    const std::vector<std::string>& items = GetForm().Get(list).items;
    if (item < 0 || item >= static_cast<int>(items.size()))
        return 0;
    const std::string& text = items[static_cast<std::size_t>(item)];
    const int inUse = channel_rules::ChannelsInUse(Root());
    const CDataItem channels = Root().GetChildByName(el::kChannels);
    for (int i = 0; i < inUse; ++i) {
        const CDataItem channel = channels.GetChildByIndex(i);
        if (channel.IsBound() && channel.GetAttributeText(at::kName) == text)
            return i;
    }
    return 0;
}

// --- features ------------------------------------------------------------------------------

void CButtonsView::LoadButtonLists()
{
    m_common.clear();
    m_modelKind.clear();
    m_preButtons.clear();
    m_picture.clear();
    try {
        const ProductSettings& settings = Site().Settings();
        const xml::Document* list = LocalisedButtonList(settings);
        if (list == nullptr) {
            ShowFilesMissing(Prompt());
            return;
        }
        const std::string& region = settings.RegionName();
        const bool display =
            IsDisplayModelCode(Root().GetChildByName(el::kFactorySetting).GetAttributeText(at::kModel));
        m_common = ReadGroup(*list, region, "COMMON");
        m_modelKind = ReadGroup(*list, region, display ? "DISPLAY" : "NONDISPLAY");
        m_preButtons = ReadGroup(*list, region, "PREBUTTON");

        const xml::NodeList images = settings::GetVisibleSettingNodes(*list, region, "IMAGE");
        if (images.Length() > 0) {
            const std::string file =
                images.Item(0).GetAttribute(display ? "Display" : "NonDisplay").value_or("");
            const std::string path = config::InstallFilePath("lib/" + file);
            if (file.empty() || path.empty() || !std::ifstream(path, std::ios::binary))
                ShowFilesMissing(Prompt());
            m_picture = file;
        }
    } catch (const CZantTrelkException&) {
        m_picture.clear();
        ShowFilesMissing(Prompt());
    } catch (const xml::XmlException&) {
        m_picture.clear();
        ShowFilesMissing(Prompt());
    }
    GetForm().SetPicture(kPicture, m_picture);
}

void CButtonsView::FillFeatureList(ControlId list, const std::vector<Feature>& entries, bool limited)
{
    std::size_t count = entries.size();
    if (limited)
        count = std::min(count, static_cast<std::size_t>(std::max<std::int64_t>(0, GetMaxPreButtons())));
    for (std::size_t i = 0; i < count; ++i) {
        const Feature& entry = entries[i];
        if (entry.code == kFeatureNone)
            continue;
        if (entry.dependName != "none") {
            const bool set = GetDependValue(entry.dependName) != 0;
            if (set != entry.dependSense)
                continue;
            if (entry.code == kFeatureCallTone && m_maxCallTones <= 0)
                continue;
        }
        GetForm().AddItem(list, entry.name);
    }
}

int CButtonsView::FindFeatureValue(const std::string& text, const std::vector<Feature>& entries)
{
    for (const Feature& entry : entries) {
        if (entry.name == text)
            return entry.code;
    }
    return -1;
}

int CButtonsView::CodeOfText(int row, const std::string& text) const
{
    int code = FindFeatureValue(text, m_common);
    if (code < 0 && row >= 2)
        code = FindFeatureValue(text, m_modelKind);
    if (code < 0 && row >= 2)
        code = FindFeatureValue(text, m_preButtons);
    return code;
}

std::string CButtonsView::ListText(ControlId list) const
{
    const Control& control = GetForm().Get(list);
    if (control.selection < 0 || control.selection >= static_cast<int>(control.items.size()))
        return {};
    return control.items[static_cast<std::size_t>(control.selection)];
}

void CButtonsView::SelectButtonFeature(int row)
{
    Row& r = m_rows[static_cast<std::size_t>(row)];
    try {
        const CDataItem setting = Root().GetChildByName(el::kSetting);
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::int64_t value = setting.GetAttributeNumber(r.attribute);
            const Feature* entry = nullptr;
            for (const std::vector<Feature>* array : {&m_common, &m_modelKind, &m_preButtons}) {
                const auto found = std::find_if(array->begin(), array->end(),
                                                [&](const Feature& f) { return f.code == value; });
                if (found != array->end()) {
                    entry = &*found;
                    break;
                }
            }
            if (entry != nullptr) {
                const std::vector<std::string>& items = GetForm().Get(r.list).items;
                const auto item = std::find_if(items.begin(), items.end(), [&](const std::string& text) {
                    return EqualIgnoringCase(text, entry->name);
                });
                if (item != items.end()) {
                    GetForm().SetSelection(r.list, static_cast<int>(item - items.begin()));
                    return;
                }
            }
            if (attempt == 1) {
                GetForm().SetSelection(r.list, -1);
                return;
            }
            // A feature this button does not offer becomes No Operation. This is a
            // correction of what the profile held, not the user's edit: the document is not
            // marked and the script's answer is not examined.
            int messageNumber = 0;
            int messageStyle = 0;
            setting.SetAttributeValue(r.attribute, xml::TypedValue(std::int32_t{kFeatureNone}), 0,
                                      messageNumber, messageStyle);
        }
    } catch (const CZantTrelkException& e) {
        ShowError(e);
    }
}

void CButtonsView::AttachDependentPair(int row)
{
    Row& r = m_rows[static_cast<std::size_t>(row)];
    Form& form = GetForm();
    if (!form.IsVisible(r.list))
        return;
    const int code = CodeOfText(2, ListText(r.list));
    const DependentPair* pair = nullptr;
    for (const DependentPair& entry : kPairs) {
        if (entry.code == code)
            pair = &entry;
    }
    if (pair != nullptr && r.attached == pair)
        return;
    if (r.attached != nullptr) {
        form.SetVisible(r.attached->label, false);
        form.SetVisible(r.attached->list, false);
        r.attached = nullptr;
    }
    if (pair == nullptr)
        return;
    const Rect list = form.Get(r.list).rect;
    Rect label = form.Get(pair->label).rect;
    Rect pairList = form.Get(pair->list).rect;
    label.x = list.Right();
    label.y = list.y + 2;
    pairList.x = list.Right() + label.width + 10;
    pairList.y = list.y;
    form.SetRect(pair->label, label);
    form.SetRect(pair->list, pairList);
    form.SetVisible(pair->label, true);
    form.SetVisible(pair->list, true);
    r.attached = pair;
}

void CButtonsView::RefreshButtons()
{
    for (int row = 0; row < kRowCount; ++row)
        SelectButtonFeature(row);
    for (int row = 0; row < kRowCount; ++row)
        AttachDependentPair(row);
}

// --- loading -------------------------------------------------------------------------------

void CButtonsView::LoadRes()
{
    CBaseView::LoadRes();
    GetForm().SetItems(kScrambleMode, {Text(kMsgScrambleSelectable), Text(kMsgScrambleOnOff)});
    GetForm().SetItems(kCallTone, {Text(kMsgCallToneOff)});
    for (Row& row : m_rows)
        row.attached = nullptr;
}

void CButtonsView::LoadData()
{
    Form& form = GetForm();
    m_maxCallTones = GetAttribute(el::kLimit, "max_call_tones");
    LoadButtonLists();

    for (const Row& row : m_rows)
        FillFeatureList(row.list, m_common, false);
    for (std::size_t row = 2; row < m_rows.size(); ++row)
        FillFeatureList(m_rows[row].list, m_modelKind, false);
    for (std::size_t row = 2; row < m_rows.size(); ++row)
        FillFeatureList(m_rows[row].list, m_preButtons, true);
    // The no-operation feature, last of the common ones, on every button.
    if (!m_common.empty()) {
        for (const Row& row : m_rows)
            form.AddItem(row.list, m_common.back().name);
    }
    AddPreComboList(kPreset1);
    AddPreComboList(kPreset2);

    ApplyVisibility(Info().visibilityKey);
    RefreshButtons();
    SetPreComboSel(kPreset1, 0);
    SetPreComboSel(kPreset2, 1);

    form.SetChecked(kKeypadLock, GetKeyLockValue() != 0);
    if (GetDependValue("disable_keypad_lock_feature") != 0) {
        form.SetVisible(kKeypadLockLabel, false);
        form.SetVisible(kKeypadLock, false);
    }
    form.SetSelection(kScrambleMode, GetAttribute(el::kSetting, "disableSelectableScramble") != 0 ? 1 : 0);
    for (std::int64_t n = 1; n <= m_maxCallTones; ++n)
        form.AddItem(kCallTone, Text(kMsgCallToneItem) + " " + std::to_string(n));
    form.SetSelection(kCallTone, static_cast<int>(GetAttribute(el::kSetting, "callTone")));

    m_resetTable = ResetTableFor(Root().GetChildByName(el::kFactorySetting).GetAttributeText(at::kModel));
}

// --- handlers ------------------------------------------------------------------------------

void CButtonsView::FeatureChosen(int row)
{
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    const int code = CodeOfText(row, ListText(r.list));
    if (code < 0 && row >= 2) {
        ShowFilesMissing(Prompt());
        return;
    }
    if (!SetDataValue(r.attribute, code)) {
        SelectButtonFeature(row);
        ShowWarning(Prompt(), kMsgButtonFeatureTaken);
    }
    AttachDependentPair(row);
}

void CButtonsView::PresetChosen(int preset, ControlId list)
{
    if (SetPreButtonValue(preset, ChannelIndexOfItem(list, GetForm().Selection(list))))
        return;
    SetPreComboSel(list, preset);
    ShowWarning(Prompt(), kMsgPresetChannelRefused);
}

void CButtonsView::KeypadLockClicked(bool checked)
{
    if (SetDataValue(at::kKeypadLock, checked ? 1 : 0))
        return;
    GetForm().SetChecked(kKeypadLock, GetKeyLockValue() != 0);
    ShowWarning(Prompt(), kMsgInvalidValue);
}

void CButtonsView::ScrambleModeChosen(int index)
{
    if (index < 0 || SetDataValue("disableSelectableScramble", index))
        return;
    GetForm().SetSelection(kScrambleMode, -1);
    ShowWarning(Prompt(), kMsgInvalidValue);
}

void CButtonsView::CallToneChosen(int index)
{
    if (index < 0 || SetDataValue("callTone", index))
        return;
    GetForm().SetSelection(kCallTone, static_cast<int>(GetAttribute(el::kSetting, "callTone")));
    ShowWarning(Prompt(), kMsgInvalidValue);
}

void CButtonsView::ResetClicked()
{
    if (text::ShowMessage(Prompt(), kMsgResetButtonsQuestion, kPromptYesNo | kPromptQuestion) ==
        PromptAnswer::Yes)
        ResetButtons();
}

bool CButtonsView::ButtonsAtDefaults()
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (GetAttribute(el::kSetting, m_rows[row].attribute) != m_resetTable[row])
            return false;
    }
    return true;
}

void CButtonsView::ResetButtons()
{
    // Refusals are not reported: whatever the script keeps simply stays.
    Form& form = GetForm();
    if (!ButtonsAtDefaults()) {
        // Every button goes through No Operation first, so that no default is refused for
        // being on another button still.
        for (const Row& row : m_rows)
            SetDataValue(row.attribute, kFeatureNone);
        RefreshButtons();
        for (std::size_t row = 0; row < m_rows.size(); ++row)
            SetDataValue(m_rows[row].attribute, m_resetTable[row]);
        RefreshButtons();
    }
    if (GetAttribute(el::kSetting, "callTone") != 0) {
        SetDataValue("callTone", 0);
        form.SetSelection(kCallTone, 0);
    }
    if (GetAttribute(el::kSetting, "disableSelectableScramble") != 0) {
        SetDataValue("disableSelectableScramble", 0);
        form.SetSelection(kScrambleMode, 0);
    }
    SetPreButtonValue(0, ChannelIndexOfItem(kPreset1, 0));
    form.SetSelection(kPreset1, 0);
    const int second = GetEnabledChannelCount(Root()) > 1 ? 1 : 0;
    SetPreButtonValue(1, ChannelIndexOfItem(kPreset2, second));
    form.SetSelection(kPreset2, second);
}

} // namespace trelk::pages
