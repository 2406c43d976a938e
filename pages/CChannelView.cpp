/*
 * Edits one channel of the profile: its name, frequencies, bandwidths, powers, squelch codes,
 * scramble, repeater, scan and disable settings. LoadRes fills the lists, LoadData then selects
 * the stored values and applies the limits, and OnInitialUpdate settles what is visible and where
 * it stands. After that each choice runs a handler that writes to the profile at once through
 * SetChannelAttribute and puts the stored value back when the write is refused. The receive and
 * transmit sides share one Side structure and the same code, tied together by the repeater box.
 * m_channel must be set before a channel attribute is read, and a list must have its selection
 * before rules that depend on it are asked.
 */
#include "pages/CChannelView.h"

#include "model/EditSession.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "pages/FrequencyText.h"
#include "pages/SquelchCodes.h"
#include "platform/base/Prompt.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <array>
#include <initializer_list>

namespace trelk::pages {

namespace {

namespace el = format::element;
namespace at = format::attr;
using C = CChannelView;

// Page geometry: full-width rows put a right-aligned label before the field; the receive
// column (left) and transmit column (right) each hold a framed box of label + list rows.
constexpr int kLabelX = 20;
// The label ends at 20 + 170 = 190, which leaves 10 units before the field at 200.
constexpr int kLabelWidth = 170;
constexpr int kFieldX = 200;
constexpr int kListWidth = 190;
constexpr int kRowHeight = 20;
constexpr int kFieldHeight = 22;
constexpr int kLeftX = 20;
constexpr int kRightX = 360;
constexpr int kColumnWidth = 320;
// Inside a column the label covers x + 6 to x + 118 and the list x + 124 to x + 314, so 6 units
// stay free before the right edge of the 320 wide frame. Widening one means narrowing the other.
constexpr int kColumnLabelWidth = 112;

constexpr Rect FullLabel(int y)
{
    return {kLabelX, y, kLabelWidth, kRowHeight};
}
constexpr Rect FullField(int y)
{
    // The field is 2 taller than its label and starts 2 higher, so both end at y + 20.
    return {kFieldX, y - 2, kListWidth, kFieldHeight};
}
constexpr Rect FullBox(int y)
{
    return {kFieldX, y, 20, kRowHeight};
}
constexpr Rect ColumnLabel(int x, int y)
{
    return {x + 6, y, kColumnLabelWidth, kRowHeight};
}
constexpr Rect ColumnList(int x, int y)
{
    return {x + 124, y - 2, kListWidth, kFieldHeight};
}

// Rows of the two columns.
constexpr int kHeadingY = 125;
constexpr int kFrameY = 150;
constexpr int kFrequencyY = 162;
constexpr int kBandwidthY = 192;
constexpr int kNoteY = 222;
constexpr int kPowerY = 252;
constexpr int kCodeY = 282;
// The frame runs from 150 to 312 and the last row from 282 to 302. A further row of 30 needs a
// taller frame and would push down the full-width rows, which begin at 327.
constexpr int kFrameHeight = 162;

// EnterSingleColumnMode and EnableAllButDisable walk this table as well, so a control added here
// is also shifted and greyed with the rest.
constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, {15, 15, 670, 28}, kStyleNone, 0},
    {C::kNameLabel, ControlKind::Label, FullLabel(60), kAlignRight, kMsgNameLabel},
    {C::kName, ControlKind::Edit, FullField(60), kNoContextMenu, 0},
    {C::kDisableLabel, ControlKind::Label, FullLabel(90), kAlignRight, kMsgDisableChannel},
    {C::kDisable, ControlKind::CheckBox, FullBox(90), kStyleNone, 0},

    {C::kRxHeading, ControlKind::HeadingBand, {kLeftX, kHeadingY, kColumnWidth, 22}, kStyleNone, kMsgReceive},
    {C::kRxFrame, ControlKind::GroupFrame, {kLeftX, kFrameY, kColumnWidth, kFrameHeight}, kStyleNone, 0},
    {C::kRxFrequencyLabel, ControlKind::Label, ColumnLabel(kLeftX, kFrequencyY), kAlignRight,
     kMsgFrequencyMHz},
    {C::kRxFrequency, ControlKind::List, ColumnList(kLeftX, kFrequencyY), kStyleNone, 0},
    {C::kRxBandwidthLabel, ControlKind::Label, ColumnLabel(kLeftX, kBandwidthY), kAlignRight,
     kMsgBandwidthKHz},
    {C::kRxBandwidth, ControlKind::List, ColumnList(kLeftX, kBandwidthY), kStyleNone, 0},
    {C::kRxHighPowerNote,
     ControlKind::Label,
     {kLeftX + 6, kNoteY, kColumnWidth - 12, kRowHeight},
     kWarningText,
     kMsgHighPowerNote},
    {C::kTalkaroundPowerLabel, ControlKind::Label, ColumnLabel(kLeftX, kPowerY), kAlignRight,
     kMsgTalkaroundPower},
    {C::kTalkaroundPower, ControlKind::List, ColumnList(kLeftX, kPowerY), kStyleNone, 0},
    {C::kRxCodeLabel, ControlKind::Label, ColumnLabel(kLeftX, kCodeY), kAlignRight, kMsgSquelchCode},
    {C::kRxCode, ControlKind::List, ColumnList(kLeftX, kCodeY), kStyleNone, 0},

    {C::kTxHeading,
     ControlKind::HeadingBand,
     {kRightX, kHeadingY, kColumnWidth, 22},
     kStyleNone,
     kMsgTransmit},
    {C::kTxFrame, ControlKind::GroupFrame, {kRightX, kFrameY, kColumnWidth, kFrameHeight}, kStyleNone, 0},
    {C::kTxFrequencyLabel, ControlKind::Label, ColumnLabel(kRightX, kFrequencyY), kAlignRight,
     kMsgFrequencyMHz},
    {C::kTxFrequency, ControlKind::List, ColumnList(kRightX, kFrequencyY), kStyleNone, 0},
    {C::kTxBandwidthLabel, ControlKind::Label, ColumnLabel(kRightX, kBandwidthY), kAlignRight,
     kMsgBandwidthKHz},
    {C::kTxBandwidth, ControlKind::List, ColumnList(kRightX, kBandwidthY), kStyleNone, 0},
    {C::kTxHighPowerNote,
     ControlKind::Label,
     {kRightX + 6, kNoteY, kColumnWidth - 12, kRowHeight},
     kWarningText,
     kMsgHighPowerNote},
    {C::kRepeaterPowerLabel, ControlKind::Label, ColumnLabel(kRightX, kPowerY), kAlignRight,
     kMsgRepeaterPower},
    {C::kRepeaterPower, ControlKind::List, ColumnList(kRightX, kPowerY), kStyleNone, 0},
    {C::kTxCodeLabel, ControlKind::Label, ColumnLabel(kRightX, kCodeY), kAlignRight, kMsgSquelchCode},
    {C::kTxCode, ControlKind::List, ColumnList(kRightX, kCodeY), kStyleNone, 0},

    {C::kScrambleLabel, ControlKind::Label, FullLabel(327), kAlignRight, kMsgScramble},
    {C::kScramble, ControlKind::List, FullField(327), kStyleNone, 0},
    {C::kRepeaterLabel, ControlKind::Label, FullLabel(357), kAlignRight, kMsgRepeater},
    {C::kRepeater, ControlKind::CheckBox, FullBox(357), kStyleNone, 0},
    // The note is one line, longer than the transmit column is wide.
    {C::kTalkaroundNote,
     ControlKind::Label,
     {kRightX, 357, kColumnWidth + 80, kRowHeight},
     kStyleNone,
     kMsgTalkaroundNote},
    {C::kTalkaroundScanLabel, ControlKind::Label, FullLabel(397), kAlignRight, kMsgTalkaroundScan},
    {C::kTalkaroundScan, ControlKind::CheckBox, FullBox(397), kStyleNone, 0},
    {C::kAutoScanLabel, ControlKind::Label, FullLabel(427), kAlignRight, kMsgAutoScan},
    {C::kAutoScan, ControlKind::CheckBox, FullBox(427), kStyleNone, 0},
};

constexpr LayoutColumn F = LayoutColumn::Full;
constexpr LayoutColumn L = LayoutColumn::Left;
constexpr LayoutColumn R = LayoutColumn::Right;
constexpr LayoutKind Plain = LayoutKind::Ordinary;

// The entry with id 0 closes the table, and loops over it have to skip that entry. The repeater
// box and the talkaround note are Left and Right because they share the row at 357.
constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading, F},
    {C::kNameLabel, Plain, F},
    {C::kName, Plain, F},
    {C::kDisableLabel, Plain, F},
    {C::kDisable, Plain, F},
    {C::kRxHeading, LayoutKind::SubHeading, L},
    {C::kRxFrame, LayoutKind::GroupFrame, L},
    {C::kRxFrequencyLabel, Plain, L},
    {C::kRxFrequency, Plain, L},
    {C::kRxBandwidthLabel, Plain, L},
    {C::kRxBandwidth, Plain, L},
    {C::kRxHighPowerNote, Plain, L},
    {C::kTalkaroundPowerLabel, Plain, L},
    {C::kTalkaroundPower, Plain, L},
    {C::kRxCodeLabel, Plain, L},
    {C::kRxCode, Plain, L},
    {C::kTxHeading, LayoutKind::SubHeading, R},
    {C::kTxFrame, LayoutKind::GroupFrame, R},
    {C::kTxFrequencyLabel, Plain, R},
    {C::kTxFrequency, Plain, R},
    {C::kTxBandwidthLabel, Plain, R},
    {C::kTxBandwidth, Plain, R},
    {C::kTxHighPowerNote, Plain, R},
    {C::kRepeaterPowerLabel, Plain, R},
    {C::kRepeaterPower, Plain, R},
    {C::kTxCodeLabel, Plain, R},
    {C::kTxCode, Plain, R},
    {C::kScrambleLabel, Plain, F},
    {C::kScramble, Plain, F},
    {C::kRepeaterLabel, Plain, L},
    {C::kRepeater, Plain, L},
    {C::kTalkaroundNote, Plain, R},
    {C::kTalkaroundScanLabel, Plain, F},
    {C::kTalkaroundScan, Plain, F},
    {C::kAutoScanLabel, Plain, F},
    {C::kAutoScan, Plain, F},
    {0},
};

// The transmit column: hidden as a whole in single-column mode.
constexpr ControlId kTransmitColumn[] = {
    C::kTxHeading,   C::kTxFrame,         C::kTxFrequencyLabel,   C::kTxFrequency,   C::kTxBandwidthLabel,
    C::kTxBandwidth, C::kTxHighPowerNote, C::kRepeaterPowerLabel, C::kRepeaterPower, C::kTxCodeLabel,
    C::kTxCode};

// Value lists and the channel attribute each writes; in single-column mode the receive
// lists are copied to their transmit partner.
struct ValueList {
    ControlId id;
    const char* attribute;
    ControlId transmitPartner; // 0: none
};
// The constructor registers ValueChosen for each row. Partners are named on the receive rows only,
// so a copy goes one way and does not start another. The position in one of these lists is the
// very value written to the attribute.
constexpr ValueList kValueLists[] = {
    {C::kRxBandwidth, at::kRxBw, C::kTxBandwidth},
    {C::kTxBandwidth, at::kTxBw, 0},
    {C::kTalkaroundPower, at::kTalkaroundPower, C::kRepeaterPower},
    {C::kRepeaterPower, at::kRepeaterPower, 0},
    {C::kRxCode, at::kRxCode, C::kTxCode},
    {C::kTxCode, at::kTxCode, 0},
    {C::kScramble, at::kScrambleCode, 0},
};

// Gives null for an id that has no row, which ValueChosen takes as nothing to do.
const ValueList* FindValueList(ControlId id)
{
    for (const ValueList& list : kValueLists)
        if (list.id == id)
            return &list;
    return nullptr;
}

const char* AttributeOfList(ControlId id)
{
    const ValueList* list = FindValueList(id);
    return list ? list->attribute : nullptr;
}

// Strips spaces and tabs only. With two leading spaces and a trailing tab around "Base 1", first
// is 2 and last is 7, so 6 characters are kept. Text that is all blanks gives an empty string,
// which CommitName refuses.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// These two codes leave the choice to the user and differ only in the one they name. With another
// code the page locks the list concerned.
bool IsSelectable(std::int64_t code)
{
    return code == frequency_text::kSelectableNarrow || code == frequency_text::kSelectableWide;
}

} // namespace

// The power lists have different names on the two sides: talkaround power belongs to the receive
// side and repeater power to the transmit side. The entries start empty and are built in LoadRes.
CChannelView::CChannelView()
    : CBaseView(PageKind::Channel, kControls, kLayout),
      m_rx{kRxFrequency, kRxBandwidth, kTalkaroundPower, at::kRxFreqNdx, at::kRxBw, at::kTalkaroundPower, {}},
      m_tx{kTxFrequency, kTxBandwidth, kRepeaterPower, at::kTxFreqNdx, at::kTxBw, at::kRepeaterPower, {}}
{
    On(EventKind::ItemChosen, kRxFrequency, [this](const FormEvent& e) { RxFrequencyChosen(e.index); });
    On(EventKind::ItemChosen, kTxFrequency, [this](const FormEvent& e) { TxFrequencyChosen(e.index); });
    for (const ValueList& list : kValueLists)
        On(EventKind::ItemChosen, list.id, [this](const FormEvent& e) { ValueChosen(e.id, e.index); });
    On(EventKind::Toggled, kRepeater, [this](const FormEvent& e) { RepeaterToggled(e.checked); });
    On(EventKind::Toggled, kAutoScan, [this](const FormEvent& e) { ScanToggled(e.id, e.checked); });
    On(EventKind::Toggled, kTalkaroundScan, [this](const FormEvent& e) { ScanToggled(e.id, e.checked); });
    On(EventKind::Toggled, kDisable, [this](const FormEvent& e) { DisableChannelClicked(e.checked); });
    On(EventKind::ListOpened, kRxFrequency, [this](const FormEvent& e) { FrequencyListOpened(e.id); });
    On(EventKind::ListOpened, kTxFrequency, [this](const FormEvent& e) { FrequencyListOpened(e.id); });
    // Leaving the name for another control of the page commits it; leaving the page (for
    // the tree, say) is left to ValidatePage, whose refusal keeps the user on the page.
    On(EventKind::FocusLost, kName, [this](const FormEvent& e) {
        if (e.focusTo != 0)
            CommitName();
    });
}

// --- profile access ------------------------------------------------------------------------

CDataItem CChannelView::ChannelItem() const
{
    // The channel is looked up afresh on each call, so a new m_channel takes effect at once. An
    // unbound result becomes an exception carrying the zero-based channel number, which lets
    // callers use the item without a test.
    CDataItem channel = Root().GetChildByName(el::kChannels).GetChildByIndex(m_channel);
    if (!channel.IsBound())
        throw CZantTrelkException(kMsgMissingChild, "CChannelView::ChannelItem", 1,
                                  "Channel=" + std::to_string(m_channel));
    return channel;
}

// Takes an index into the frequency table, not a list position. A negative index gives an unbound
// item, so callers test IsBound before reading from it.
CDataItem CChannelView::FrequencyEntry(std::int64_t index) const
{
    if (index < 0)
        return {};
    return Root().GetChildByName(el::kFrequencies).GetChildByIndex(static_cast<int>(index));
}

std::int64_t CChannelView::GetAttribute(const char* name)
{
    return WithContext("GetAttribute", 1, [&] { return ChannelItem().GetAttributeNumber(name); });
}

// Returns true when the profile holds the value afterwards, and false both for a refusal and for a
// failure, which has then been shown already. The caller has to put its control back on false.
bool CChannelView::SetChannelAttribute(const char* name, std::int64_t value)
{
    try {
        CDataItem channel = ChannelItem();
        // An unchanged value counts as success and is not sent to the session, so setting up the
        // page or choosing the same item again makes no edit.
        if (channel.GetAttributeNumber(name) == value)
            return true;
        return Session()
            .SetAttributeValue(channel, name, xml::TypedValue(static_cast<std::int32_t>(value)))
            .Accepted();
    } catch (const CZantTrelkException& e) {
        ShowError(e);
        return false;
    }
}

std::string CChannelView::DecimalSeparator() const
{
    return Site().Settings().DecimalSeparator();
}

void CChannelView::ShowTitle(const std::string& name)
{
    // m_channel counts from 0 and the title from 1, so channel 0 named "Base" shows as "Base (1)".
    GetForm().SetText(kTitle, name + " (" + std::to_string(m_channel + 1) + ")");
}

// --- loading -------------------------------------------------------------------------------

void CChannelView::LoadRes()
{
    WithContext("LoadRes", 1, [&] {
        CBaseView::LoadRes();
        Form& form = GetForm();
        // Must come first: ChannelItem and the title both use m_channel.
        m_channel = Site().ChannelIndex();
        form.SetMaxLength(kName, kMaxNameLength);
        const std::string name = ChannelItem().GetAttributeText(at::kName);
        form.SetText(kName, name);
        ShowTitle(name);

        CDataItem limit = Root().GetChildByName(el::kLimit);
        // The limits are read before the two frequency lists are built, because AddComboListFreq
        // passes m_low and m_high on to the builder.
        m_low = limit.GetAttributeNumber(at::kStartFreq);
        m_high = limit.GetAttributeNumber(at::kEndFreq);
        AddComboListFreq(m_rx);
        AddComboListFreq(m_tx);

        const std::string separator = DecimalSeparator();
        // The order is part of the stored format: position 0 is written as 0 and position 1 as 1.
        // The power lists below work the same way, with low at 0 and high at 1.
        const std::vector<std::string> bandwidths = {frequency_text::BandwidthValue(false, separator),
                                                     frequency_text::BandwidthValue(true, separator)};
        form.SetItems(kRxBandwidth, bandwidths);
        form.SetItems(kTxBandwidth, bandwidths);
        const std::vector<std::string> powers = {Text(kMsgPowerLow), Text(kMsgPowerHigh)};
        form.SetItems(kTalkaroundPower, powers);
        form.SetItems(kRepeaterPower, powers);
        // "Off" takes position 0 and the three codes positions 1 to 3, matching the stored
        // scramble value. The loop needs the three message ids to be consecutive.
        std::vector<std::string> scramble = {Text(kMsgScrambleOff)};
        for (int code = 0; code < 3; ++code)
            scramble.push_back(Text(kMsgScrambleCode1 + code));
        form.SetItems(kScramble, scramble);

        std::vector<std::string> codes;
        WithContext("AddComboListDPLCode", 1, [&] { codes = SquelchCodeListItems(Root(), separator); });
        form.SetItems(kRxCode, codes);
        form.SetItems(kTxCode, codes);
    });
}

void CChannelView::LoadData()
{
    // The values come first. SetDefaultValue enables transmit controls according to the repeater
    // setting, and SetEnableDisable then takes away what the limits or a disabled channel forbid.
    // In the other order a disabled channel with the repeater on would get its transmit lists
    // enabled again.
    WithContext("SetDefaultValue", 1, [&] { SetDefaultValue(); });
    WithContext("SetEnableDisable", 1, [&] { SetEnableDisable(true); });
}

void CChannelView::OnInitialUpdate(IPageSite& site)
{
    CBaseView::OnInitialUpdate(site);
    Form& form = GetForm();
    // The settings decide whether the talkaround note may show at all; whether it shows
    // then depends on the repeater box. Without a repeater box it never shows, and its row
    // collapses with the box's.
    const bool noteBefore = form.IsVisible(kTalkaroundNote);
    // The note is shown on trial before the settings are applied, so that its state afterwards
    // tells whether they permit it. The state it had before is kept in noteBefore and used again
    // below.
    form.SetVisible(kTalkaroundNote, form.IsVisible(kRepeater));
    ApplyVisibility(Info().visibilityKey);
    m_talkaroundNoteAllowed = form.IsVisible(kTalkaroundNote) && form.IsVisible(kRepeater);
    form.SetVisible(kTalkaroundNote, noteBefore && m_talkaroundNoteAllowed);

    if (!form.IsVisible(kRepeaterPower)) {
        // Without the power rows the transmit rows stand level with their receive partners.
        const std::pair<ControlId, ControlId> rows[] = {{kTxBandwidthLabel, kRxBandwidthLabel},
                                                        {kTxBandwidth, kRxBandwidth},
                                                        {kTxCodeLabel, kRxCodeLabel},
                                                        {kTxCode, kRxCode}};
        // Move takes an offset, so the difference of the two heights is passed. The template puts
        // each pair level, at 192 and 282, so the offset is 0 unless a row has been moved since.
        for (const auto& [transmit, receive] : rows)
            form.Move(transmit, 0, form.Get(receive).rect.y - form.Get(transmit).rect.y);
    }
    if (!form.IsVisible(kRepeater))
        EnterSingleColumnMode();
    // The layout is run last because the steps above hide and move controls.
    OnSize(PageSize().width, PageSize().height);
}

void CChannelView::EnterSingleColumnMode()
{
    // From here on ValueChosen copies receive values to the transmit attributes, and
    // ApplyFrequency lets the transmit lists follow the entry's rule without the repeater box
    // being checked.
    m_singleColumn = true;
    Form& form = GetForm();
    form.SetText(kRxHeading, Text(kMsgReceive) + "/" + Text(kMsgTransmit));
    form.SetText(kTalkaroundPowerLabel, Text(kMsgTransmitPower));
    for (ControlId id : kTransmitColumn)
        form.SetVisible(id, false);

    // Centre what is left (the receive column and the full-width rows) under the title.
    Rect shown;
    for (const LayoutEntry& entry : kLayout) {
        if (entry.id != 0 && entry.id != kTitle && form.IsVisible(entry.id))
            shown = shown.United(form.Get(entry.id).rect);
    }
    const Rect title = form.Get(kTitle).rect;
    // With the template's numbers the title's centre is 15 + 335 = 350. The visible controls span
    // 20 to 390, whose centre is 205, so they shift right by 145.
    const int dx = (title.x + title.width / 2) - (shown.x + shown.width / 2);
    if (dx != 0) {
        // Hidden controls are shifted too, so the positions of the controls relative to each other
        // stay as in the template.
        for (const ControlTemplate& control : kControls) {
            if (control.id != kTitle)
                form.Move(control.id, dx, 0);
        }
    }
    // Talkaround operation only: the transmit side uses the receive settings.
    form.SetChecked(kRepeater, false);
    // A channel stored with the repeater on is changed in the profile here, as the page opens. One
    // that is already at 0 is not written.
    SetChannelAttribute(at::kRepeater, 0);
}

void CChannelView::AddComboListFreq(Side& side)
{
    WithContext("AddComboListFreq", 1, [&] {
        side.entries = ChannelFrequencyList::Build(Root(), m_low, m_high, true, DecimalSeparator());
        // SetItems replaces the whole list, so the extra out-of-range item is gone and the flag
        // has to follow. While the flag is true, the list holds exactly one item more than
        // side.entries.
        side.outOfRangeShown = false;
        GetForm().SetItems(side.list, side.entries.Texts());
    });
}

// Turns the stored table index into a list position. With entries of index 4, 7 and 9, a stored 7
// selects position 1. A stored 2 is not listed, so the extra item is added at position 3 and
// selected. The profile is not changed in either case.
void CChannelView::SelectStoredFrequency(Side& side)
{
    Form& form = GetForm();
    const std::int64_t stored = GetAttribute(side.frequencyAttribute);
    const int position = side.entries.PositionOf(static_cast<int>(stored));
    if (position >= 0) {
        RemoveOutOfRange(side);
        form.SetSelection(side.list, position);
        return;
    }
    // The stored frequency is outside the channel range (or not in the table): it stays
    // until the user picks a listed one.
    if (!side.outOfRangeShown) {
        form.AddItem(side.list, Text(kMsgOutOfRange));
        side.outOfRangeShown = true;
    }
    // The extra item stands after the real entries, so its position equals their number.
    form.SetSelection(side.list, static_cast<int>(side.entries.Entries().size()));
}

void CChannelView::RemoveOutOfRange(Side& side)
{
    if (!side.outOfRangeShown)
        return;
    Form& form = GetForm();
    // Refilling the list may lose the selection, so it is read first and set again afterwards. If
    // the extra item itself was selected nothing is set again, and a caller that wants an entry
    // selected must choose it before or after the call.
    const int selection = form.Selection(side.list);
    form.SetItems(side.list, side.entries.Texts());
    side.outOfRangeShown = false;
    if (selection >= 0 && selection < static_cast<int>(side.entries.Entries().size()))
        form.SetSelection(side.list, selection);
}

bool CChannelView::IsOutOfRangeItem(const Side& side, int position) const
{
    // True for the extra item and also for -1, when nothing is selected. A position that passes
    // this test can be used to index Entries().
    return position < 0 || position >= static_cast<int>(side.entries.Entries().size());
}

bool CChannelView::ShowsTwoWattLimit(const Side& side) const
{
    // Looks at the entry selected in the list, not at the stored frequency, so the selection must
    // be up to date before the limit is asked for.
    return side.entries.IsTwoWattLimited(GetForm().Selection(side.list));
}

// Gives -1 when no real entry is selected. The handlers call it after EnsureDistinctTx has
// returned true, when an entry has just been selected.
int CChannelView::SelectedTxIndex() const
{
    const int position = GetForm().Selection(kTxFrequency);
    if (IsOutOfRangeItem(m_tx, position))
        return -1;
    return m_tx.entries.Entries()[static_cast<std::size_t>(position)].index;
}

// The channel takes frequency entry `index` on one side: the side's bandwidth and power
// lists follow the entry's rules, and what they had to change is written with it. The
// frequency index is written first, so a refusal leaves nothing half-written.
bool CChannelView::ApplyFrequency(Side& side, int index)
{
    Form& form = GetForm();
    // The list may still show another entry, for instance when the transmit side follows the
    // receive side. It is moved first because ShowsTwoWattLimit below reads the selection.
    const int position = side.entries.PositionOf(index);
    if (position >= 0 && form.Selection(side.list) != position) {
        RemoveOutOfRange(side);
        form.SetSelection(side.list, position);
    }
    // On refusal the whole page is reloaded, which also takes back the selection made above.
    if (!SetChannelAttribute(side.frequencyAttribute, index)) {
        RestoreFromProfile();
        return false;
    }
    CDataItem entry = FrequencyEntry(index);
    if (!entry.IsBound())
        return true;
    // Transmit bandwidth and power may be edited only with the repeater on, or in single-column
    // mode, where the transmit side has no settings of its own. The receive side has no such
    // condition.
    const bool transmitEditable = &side == &m_rx || m_singleColumn || form.Checked(kRepeater);
    // Applies one rule code to one list. A code without a rule leaves the list as it is. The
    // attribute is written only when the rule moves the selection, and if that write is refused
    // the list returns to the stored value.
    auto follow = [&](ControlId list, const char* attribute, std::int64_t code) {
        const std::optional<frequency_text::ListRule> rule = frequency_text::ListRuleOf(code);
        if (!rule)
            return;
        const int before = form.Selection(list);
        form.SetSelection(list, rule->selection);
        form.SetEnabled(list, rule->enabled && transmitEditable);
        if (before != rule->selection && !SetChannelAttribute(attribute, rule->selection))
            form.SetSelection(list, GetAttribute(attribute) != 0 ? 1 : 0);
    };
    follow(side.bandwidth, side.bandwidthAttribute, entry.GetAttributeNumber(at::kBandwidth));
    // The power list reads the same rule codes as the bandwidth list, so the 2 W limit can simply
    // take the place of the entry's own power code.
    const std::int64_t power =
        ShowsTwoWattLimit(side) ? frequency_text::kNarrowOnly : entry.GetAttributeNumber(at::kPowerLevel);
    follow(side.power, side.powerAttribute, power);
    // True means the frequency itself was accepted, even if a bandwidth or power write after it
    // was refused and reverted.
    return true;
}

bool CChannelView::ApplyTxFrequency(int index)
{
    return ApplyFrequency(m_tx, index);
}

bool CChannelView::ApplyRxFrequency(int index)
{
    // Without a transmit column the transmit side follows the receive side.
    if (!GetForm().IsVisible(kTxFrequency) && !ApplyTxFrequency(index))
        return false;
    return ApplyFrequency(m_rx, index);
}

// Returns true only when it has moved the transmit selection. The profile is untouched at that
// point, so the caller must write the new choice with ApplyTxFrequency and SelectedTxIndex.
// Without a visible and checked repeater box, equal frequencies are allowed.
bool CChannelView::EnsureDistinctTx(std::int64_t rx, std::int64_t tx, bool withMessage)
{
    Form& form = GetForm();
    if (!form.IsVisible(kRepeater) || !form.Checked(kRepeater) || rx != tx)
        return false;
    // The message belongs to a frequency the user has just chosen. RepeaterChanged passes false
    // and moves the transmit frequency silently.
    if (withMessage)
        text::ShowMessage(Prompt(), kMsgSameTxFrequency, kPromptOk | kPromptWarning);
    const int count = static_cast<int>(m_tx.entries.Entries().size());
    if (count == 0)
        return false;
    const int position = form.Selection(kTxFrequency);
    // Takes the next entry and wraps at the end: of 3 entries, position 0 goes to 1 and position 2
    // goes to 0. From the out-of-range item it goes to the first entry.
    const int next = IsOutOfRangeItem(m_tx, position) ? 0 : (position + 1) % count;
    form.SetSelection(kTxFrequency, next);
    return true;
}

// --- rules between the controls -------------------------------------------------------------

void CChannelView::SetRXandTXData()
{
    Form& form = GetForm();
    SelectStoredFrequency(m_rx);
    SelectStoredFrequency(m_tx);
    // Bandwidth and power have two positions, so any value other than 0 selects the second. The
    // squelch codes below are used as positions unchanged.
    for (ControlId id : {kRxBandwidth, kTalkaroundPower, kTxBandwidth, kRepeaterPower})
        form.SetSelection(id, GetAttribute(AttributeOfList(id)) != 0 ? 1 : 0);
    for (ControlId id : {kRxCode, kTxCode})
        form.SetSelection(id, static_cast<int>(GetAttribute(AttributeOfList(id))));
}

// Reads the profile and writes nothing to it, so it can serve both for loading and for undoing a
// refused change.
void CChannelView::SetDefaultValue()
{
    Form& form = GetForm();
    SetRXandTXData();
    // 2 W frequencies of a power class 4 radio transmit at low power only.
    for (const Side* side : {&m_rx, &m_tx}) {
        if (ShowsTwoWattLimit(*side)) {
            form.SetSelection(side->power, 0);
            form.SetEnabled(side->power, false);
        }
    }
    form.SetSelection(kScramble, static_cast<int>(GetAttribute(at::kScrambleCode)));
    const bool repeater = GetAttribute(at::kRepeater) != 0;
    // The box is set before the two calls below it, because ShowTalkaroundNote reads the box and
    // not the profile.
    form.SetChecked(kRepeater, repeater);
    EnableTransmitControls(repeater);
    ShowTalkaroundNote();
    form.SetChecked(kAutoScan, GetAttribute(at::kAutoScan) != 0);
    form.SetChecked(kTalkaroundScan, GetAttribute(at::kTalkaroundScan) != 0);
    form.SetChecked(kDisable, GetAttribute(at::kDisableChannel) != 0);
}

void CChannelView::SetEnableDisable(bool disabledChannelHandling)
{
    Form& form = GetForm();
    // The limits do not all point the same way: power control and talkaround scan are hidden at 0,
    // while the scramble, repeater and scan limits hide their controls at any other value.
    CDataItem limit = Root().GetChildByName(el::kLimit);
    auto hide = [&](std::initializer_list<ControlId> ids) {
        for (ControlId id : ids)
            form.SetVisible(id, false);
    };
    if (limit.GetAttributeNumber(at::kPowerCntrlEnabled) == 0)
        hide({kTalkaroundPowerLabel, kTalkaroundPower, kRepeaterPowerLabel, kRepeaterPower});

    // Relies on the repeater box showing the stored state, which SetDefaultValue has just seen to.
    UpdateRepeaterAvailability();

    for (const Side* side : {&m_rx, &m_tx}) {
        // This loop only disables. Lists that were already locked, such as transmit lists without
        // a repeater, therefore stay locked. A frequency index with no entry leaves its lists
        // alone.
        CDataItem entry = FrequencyEntry(GetAttribute(side->frequencyAttribute));
        if (!entry.IsBound())
            continue;
        if (!IsSelectable(entry.GetAttributeNumber(at::kBandwidth)))
            form.SetEnabled(side->bandwidth, false);
        if (form.IsVisible(side->power) && !IsSelectable(entry.GetAttributeNumber(at::kPowerLevel)))
            form.SetEnabled(side->power, false);
    }

    if (limit.GetAttributeNumber(at::kDisableScrambleFeature) != 0)
        hide({kScrambleLabel, kScramble});
    if (limit.GetAttributeNumber(at::kDisableRepeaterFeature) != 0)
        hide({kRepeaterLabel, kRepeater, kTalkaroundNote, kTalkaroundScanLabel, kTalkaroundScan});
    if (limit.GetAttributeNumber(at::kDisableScanMode) != 0)
        hide({kAutoScanLabel, kAutoScan});
    if (limit.GetAttributeNumber(at::kTalkaroundScanEnable) == 0)
        hide({kTalkaroundScanLabel, kTalkaroundScan});
    const bool repeater = GetAttribute(at::kRepeater) != 0;
    form.SetEnabled(kTalkaroundScanLabel, repeater);
    form.SetEnabled(kTalkaroundScan, repeater);

    // Greying a disabled channel happens only where the profile offers the disable box, as the
    // user would otherwise have no control to bring the channel back. The box itself is set after
    // the greying, by its own rule.
    if (limit.GetAttributeNumber(at::kDisableChannelEnable) != 0) {
        if (disabledChannelHandling && GetAttribute(at::kDisableChannel) != 0)
            EnableAllButDisable(false);
        form.SetEnabled(kDisable, channel_rules::CanDisableChannel(Root(), m_channel));
    } else {
        hide({kDisableLabel, kDisable});
    }
}

void CChannelView::UpdateRepeaterAvailability()
{
    Form& form = GetForm();
    // A checked box is left alone so that the repeater can still be switched off.
    if (form.Checked(kRepeater))
        return;
    // The box is greyed only when both sides use the same frequency and the transmit list has a
    // single entry, because there is then no other frequency to move to.
    const bool sameFrequency = GetAttribute(at::kRxFreqNdx) == GetAttribute(at::kTxFreqNdx);
    form.SetEnabled(kRepeater, !(sameFrequency && m_tx.entries.Entries().size() == 1));
}

void CChannelView::EnableTransmitControls(bool repeaterOn)
{
    Form& form = GetForm();
    for (ControlId id :
         {kTxFrequency, kTxCode, kTxFrequencyLabel, kTxBandwidthLabel, kRepeaterPowerLabel, kTxCodeLabel})
        form.SetEnabled(id, repeaterOn);
    CDataItem entry = FrequencyEntry(GetAttribute(at::kTxFreqNdx));
    const bool bound = entry.IsBound();
    // The list needs the repeater, a frequency found in the table and an entry that leaves the
    // choice open. The power list must also be free of the 2 W limit.
    form.SetEnabled(kTxBandwidth,
                    repeaterOn && bound && IsSelectable(entry.GetAttributeNumber(at::kBandwidth)));
    form.SetEnabled(kRepeaterPower, repeaterOn && bound && !ShowsTwoWattLimit(m_tx) &&
                                        IsSelectable(entry.GetAttributeNumber(at::kPowerLevel)));
}

void CChannelView::DropRepeaterIfSame(std::int64_t rx, std::int64_t tx)
{
    // Both indexes must be listed. A frequency outside the channel range does not switch the
    // repeater off, even when the two sides are equal.
    if (rx == tx && GetAttribute(at::kRepeater) != 0 && m_rx.entries.PositionOf(static_cast<int>(rx)) >= 0 &&
        m_tx.entries.PositionOf(static_cast<int>(tx)) >= 0) {
        // The box is cleared before RepeaterChanged runs. With the box still checked,
        // EnsureDistinctTx would move the transmit frequency, and the talkaround note would stay
        // hidden.
        GetForm().SetChecked(kRepeater, false);
        RepeaterChanged(false);
        EnableTransmitControls(false);
    }
    // Runs even when the repeater was kept or already off, because a changed frequency can lock or
    // free the box.
    UpdateRepeaterAvailability();
}

void CChannelView::RepeaterChanged(bool on)
{
    Form& form = GetForm();
    // When refused, the box returns to the stored state and the steps that depend on it are left
    // out.
    if (!SetChannelAttribute(at::kRepeater, on ? 1 : 0)) {
        form.SetChecked(kRepeater, GetAttribute(at::kRepeater) != 0);
        return;
    }
    ShowTalkaroundNote();
    // Matters when the repeater is switched on while both sides share a frequency: the transmit
    // side moves to the next entry, and that is written. When switching off, the unchecked box
    // makes this return false.
    if (EnsureDistinctTx(GetAttribute(at::kRxFreqNdx), GetAttribute(at::kTxFreqNdx), false)) {
        ApplyTxFrequency(SelectedTxIndex());
        RemoveOutOfRange(m_tx);
    }
    form.SetEnabled(kTalkaroundScanLabel, on);
    form.SetEnabled(kTalkaroundScan, on);
}

void CChannelView::ShowTalkaroundNote()
{
    Form& form = GetForm();
    form.SetVisible(kTalkaroundNote,
                    m_talkaroundNoteAllowed && form.IsVisible(kRepeater) && !form.Checked(kRepeater));
}

// With true it enables every control but the three it skips, whatever their rules say.
// DisableChannelClicked therefore runs SetDefaultValue and SetEnableDisable again afterwards.
void CChannelView::EnableAllButDisable(bool enabled)
{
    for (const ControlTemplate& control : kControls) {
        if (control.id != kDisable && control.id != kDisableLabel && control.id != kTitle)
            GetForm().SetEnabled(control.id, enabled);
    }
}

void CChannelView::RestoreFromProfile()
{
    // Failures are shown here and not passed on, so a caller dealing with a refusal can simply
    // return.
    try {
        SetDefaultValue();
        SetEnableDisable(true);
    } catch (const CZantTrelkException& e) {
        ShowError(e);
    }
}

// --- handlers ------------------------------------------------------------------------------

void CChannelView::RxFrequencyChosen(int position)
{
    if (IsOutOfRangeItem(m_rx, position))
        return;
    const int index = m_rx.entries.Entries()[static_cast<std::size_t>(position)].index;
    // Choosing the stored frequency again does nothing, so bandwidth and power are not reset by
    // it.
    if (index == GetAttribute(at::kRxFreqNdx))
        return;
    RemoveOutOfRange(m_rx);
    if (!ApplyRxFrequency(index))
        return;
    // Read after ApplyRxFrequency, which writes the transmit index too when there is no transmit
    // column.
    const std::int64_t tx = GetAttribute(at::kTxFreqNdx);
    // With fewer than two transmit entries the sides cannot be kept apart, so the repeater is
    // dropped. Otherwise the transmit side moves on to another entry.
    if (m_tx.entries.Entries().size() < 2) {
        DropRepeaterIfSame(index, tx);
    } else if (EnsureDistinctTx(index, tx, true)) {
        ApplyTxFrequency(SelectedTxIndex());
        RemoveOutOfRange(m_tx);
    }
}

void CChannelView::TxFrequencyChosen(int position)
{
    if (IsOutOfRangeItem(m_tx, position))
        return;
    int index = m_tx.entries.Entries()[static_cast<std::size_t>(position)].index;
    if (index == GetAttribute(at::kTxFreqNdx))
        return;
    // The chosen position is a real entry, so it survives the refilling of the list.
    RemoveOutOfRange(m_tx);
    const std::int64_t rx = GetAttribute(at::kRxFreqNdx);
    if (m_tx.entries.Entries().size() < 2) {
        if (ApplyTxFrequency(index))
            DropRepeaterIfSame(rx, index);
        return;
    }
    // The clash is settled before anything is written, so the receive frequency does not reach the
    // transmit attribute. With entries 4, 7 and 9 and the receive side on 7, choosing 7 moves the
    // list to the third entry, and 9 is written.
    if (EnsureDistinctTx(rx, index, true))
        index = SelectedTxIndex();
    ApplyTxFrequency(index);
}

void CChannelView::FrequencyListOpened(ControlId list)
{
    if (list != kRxFrequency && list != kTxFrequency)
        return;
    try {
        Side& side = list == kRxFrequency ? m_rx : m_tx;
        const Side& other = list == kRxFrequency ? m_tx : m_rx;
        Form& form = GetForm();
        // Goes on only when the extra item is present, no real entry is selected and the list can
        // be used. In all other cases opening the list changes nothing.
        if (!side.outOfRangeShown || !IsOutOfRangeItem(side, form.Selection(list)) || !form.IsEnabled(list))
            return;
        const auto& entries = side.entries.Entries();
        if (entries.empty())
            return;
        // The first listed frequency, or the second when the first is the other side's.
        const std::int64_t otherIndex = GetAttribute(other.frequencyAttribute);
        std::size_t pick = 0;
        // If the other side uses 4, the entries 4 and 7 give 7. If 4 is the only entry it is taken
        // all the same, and the last step of this function then switches a stored repeater off.
        if (entries[0].index == otherIndex && entries.size() > 1)
            pick = 1;
        // Selected before RemoveOutOfRange, which keeps the selection only if it is a real entry.
        form.SetSelection(list, static_cast<int>(pick));
        RemoveOutOfRange(side);
        const int index = entries[pick].index;
        if (!(list == kRxFrequency ? ApplyRxFrequency(index) : ApplyTxFrequency(index)))
            return;
        DropRepeaterIfSame(GetAttribute(at::kRxFreqNdx), GetAttribute(at::kTxFreqNdx));
    } catch (const CZantTrelkException& e) {
        ShowError(e);
    }
}

void CChannelView::ValueChosen(ControlId id, int position)
{
    const ValueList* list = FindValueList(id);
    if (list == nullptr || position < 0)
        return;
    Form& form = GetForm();
    // Writes the chosen position as the value. On refusal the list returns to the stored value: as
    // 0 or 1 for bandwidth and power, unchanged for squelch codes and scramble.
    auto write = [&](ControlId control, const char* attribute) {
        if (SetChannelAttribute(attribute, position))
            return true;
        const std::int64_t stored = GetAttribute(attribute);
        const bool flag = control != kRxCode && control != kTxCode && control != kScramble;
        form.SetSelection(control, flag ? (stored != 0 ? 1 : 0) : static_cast<int>(stored));
        return false;
    };
    // The receive value goes first. If it is refused, the transmit partner is not touched and the
    // two stay alike.
    if (!write(id, list->attribute))
        return;
    if (m_singleColumn && list->transmitPartner != 0) {
        form.SetSelection(list->transmitPartner, position);
        write(list->transmitPartner, AttributeOfList(list->transmitPartner));
    }
}

void CChannelView::RepeaterToggled(bool checked)
{
    RepeaterChanged(checked);
    // Reads the box again instead of using the argument, since RepeaterChanged may have put it
    // back after a refusal.
    EnableTransmitControls(GetForm().Checked(kRepeater));
}

void CChannelView::ScanToggled(ControlId id, bool checked)
{
    const char* attribute = id == kAutoScan ? at::kAutoScan : at::kTalkaroundScan;
    if (!SetChannelAttribute(attribute, checked ? 1 : 0))
        GetForm().SetChecked(id, GetAttribute(attribute) != 0);
}

void CChannelView::DisableChannelClicked(bool checked)
{
    Form& form = GetForm();
    // Looked up only when disabling, so enabling a channel leaves the presets alone. State 2 asks
    // the user first, and from 1 upwards the presets are reassigned.
    int presetState = 0;
    if (checked) {
        presetState = channel_rules::PresetState(Root(), m_channel);
        if (presetState == 2 && text::ShowMessage(Prompt(), kMsgPresetChannelQuestion,
                                                  kPromptYesNo | kPromptQuestion) != PromptAnswer::Yes) {
            form.SetChecked(kDisable, GetAttribute(at::kDisableChannel) != 0);
            return;
        }
    }
    // Written before the presets are moved, so a refusal leaves them as they were.
    if (!SetChannelAttribute(at::kDisableChannel, checked ? 1 : 0)) {
        form.SetChecked(kDisable, GetAttribute(at::kDisableChannel) != 0);
        return;
    }
    // The presets that named the channel go to the enabled channels that remain.
    if (presetState >= 1)
        channel_rules::ReassignPresets(Session(), Root(), m_channel);

    EnableAllButDisable(!checked);
    if (!checked) {
        // EnableAllButDisable has just enabled everything, so the stored values and the limits are
        // applied again to lock what must stay locked.
        SetDefaultValue();
        SetEnableDisable(false);
    }
    form.SetEnabled(kDisable, channel_rules::CanDisableChannel(Root(), m_channel));

    // The tree shows disabled channels greyed. Its refresh is done under the radio-link
    // mutex, as everything that might race a transfer is; when another instance holds it
    // for a whole transfer, the refresh goes ahead rather than freezing this window.
    ipc::NamedMutex mutex(ipc::kRadioLinkMutexName);
    ipc::NamedMutexLock lock = mutex.TryAcquire();
    Site().RefreshChannelIcons();
}

// Returns true when the name is settled, either unchanged or accepted. False tells ValidatePage's
// caller that the page may not be left. A name that is blank after trimming is refused without
// asking the session.
bool CChannelView::CommitName()
{
    Form& form = GetForm();
    try {
        CDataItem channel = ChannelItem();
        const std::string stored = channel.GetAttributeText(at::kName);
        const std::string typed = form.Text(kName);
        // Compares the text as typed, so a name with only an added space still goes on to be
        // trimmed and written.
        if (typed == stored)
            return true;
        const std::string name = Trimmed(typed);
        if (!name.empty() &&
            Session().SetAttributeValue(channel, at::kName, xml::TypedValue(name)).Accepted()) {
            // Field and title are filled from the profile and not from the typed text, so they
            // show what was really stored.
            const std::string now = channel.GetAttributeText(at::kName);
            form.SetText(kName, now);
            ShowTitle(now);
            Site().NotifyPageUpdate(this,
                                    MakeUpdateHint(UpdateOperation::Rename, PageKind::Channel, m_channel));
            return true;
        }
        // A refused name is replaced by the stored one. After an exception this line is not
        // reached and the field keeps its text, but the focus still returns to it.
        form.SetText(kName, stored);
    } catch (const CZantTrelkException& e) {
        ShowError(e);
    }
    // Back to the name field, its text selected, once this event is over.
    Site().PostFocusRequest(kMsgPageFocusRequest, 0);
    return false;
}

// --- page interface ------------------------------------------------------------------------

bool CChannelView::ValidatePage()
{
    return CommitName();
}

int CChannelView::OnFocusRequest(int /*message*/, int /*argument*/)
{
    // Answers the request CommitName posts. Moving the focus directly from there would happen in
    // the middle of the focus change that started the commit.
    GetForm().SetFocus(kName, true);
    return 0;
}

void CChannelView::OnDocumentUpdate(const void* /*sender*/, std::uint32_t /*hint*/)
{
    WithContext("OnUpdate", 1, [&] {
        // The index is taken over first because ChannelItem uses it. Only the name and the title
        // are refreshed here; lists and boxes keep what they show.
        m_channel = Site().ChannelIndex();
        const std::string name = ChannelItem().GetAttributeText(at::kName);
        GetForm().SetText(kName, name);
        ShowTitle(name);
    });
}

} // namespace trelk::pages
