/*
 * Lists the profile's frequencies in a table and lets the user change the compander of one entry
 * at a time. Loading copies the entries from the profile into m_entries and the table, in the same
 * order, so one row number serves the table, m_entries and the profile. Select copies an entry
 * into the input controls, Edit locks the table, and Save reads the inputs, writes them to the
 * profile and reads the entry back. Visibility has to be applied before the list is loaded,
 * because it decides how many columns the table has.
 */
#include "pages/CFrequencyView.h"

#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "pages/ChannelRules.h"
#include "pages/FrequencyText.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>

namespace trelk::pages {

namespace {

namespace el = format::element;
namespace at = format::attr;
using C = CFrequencyView;

constexpr int kTableWidth = 820;

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, {15, 15, 830, 28}, kStyleNone, kMsgRfFrequencyTitle},
    {C::kAdd, ControlKind::Button, {130, 55, 100, 26}, kStyleNone, kMsgAddButton},
    {C::kEdit, ControlKind::Button, {20, 55, 100, 26}, kStyleNone, kMsgEditButton},
    {C::kDelete, ControlKind::Button, {240, 55, 100, 26}, kStyleNone, kMsgDeleteButton},
    {C::kTable, ControlKind::Table, {20, 92, kTableWidth, 330}, kStyleNone, 0},
    {C::kFrequencyLabel, ControlKind::Label, {20, 434, 120, 20}, kAlignRight, kMsgFrequencyColumn},
    {C::kFrequency, ControlKind::Edit, {150, 432, 150, 22}, kNumeric, 0},
    {C::kBandwidthLabel, ControlKind::Label, {20, 464, 120, 20}, kAlignRight, kMsgBandwidthColumn},
    {C::kBandwidth, ControlKind::List, {150, 462, 300, 22}, kStyleNone, 0},
    {C::kPowerLabel, ControlKind::Label, {20, 494, 120, 20}, kAlignRight, kMsgPowerLevelColumn},
    {C::kPower, ControlKind::List, {150, 492, 300, 22}, kStyleNone, 0},
    {C::kCompanderLabel, ControlKind::Label, {20, 524, 120, 20}, kAlignRight, kMsgCompander},
    {C::kCompander, ControlKind::List, {150, 522, 120, 22}, kStyleNone, 0},
};

constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading},
    {C::kAdd},
    {C::kEdit},
    {C::kDelete},
    {C::kTable},
    {C::kFrequencyLabel},
    {C::kFrequency},
    {C::kBandwidthLabel},
    {C::kBandwidth},
    {C::kPowerLabel},
    {C::kPower},
    {C::kCompanderLabel},
    {C::kCompander},
    {0},
};

// The inputs the page keeps hidden: they carry the selected entry to Save.
constexpr ControlId kHiddenInputs[] = {C::kFrequencyLabel, C::kFrequency,  C::kBandwidthLabel,
                                       C::kBandwidth,      C::kPowerLabel, C::kPower};

// Shares of the table's width: index, frequency, bandwidth, power level, compander.
constexpr int kColumnShares[] = {7, 14, 32, 35, 12};

// List positions of On and Off in the order LoadRes adds them. The profile stores other constants,
// kCompanderOn and kCompanderOff, so Select and Save translate between the two.
constexpr int kCompanderPositionOn = 0;
constexpr int kCompanderPositionOff = 1;

} // namespace

CFrequencyView::CFrequencyView() : CBaseView(PageKind::RfFrequency, kControls, kLayout)
{
    On(EventKind::ItemChosen, kTable, [this](const FormEvent& e) { RowChosen(e.index); });
    // Scrolling need not change the selection, so the top row is remembered here as well as in
    // Select.
    On(EventKind::Scrolled, kTable,
       [this](const FormEvent& e) { Site().FrequencyPosition().topRow = e.index; });
    On(EventKind::Pressed, kEdit, [this](const FormEvent&) { EditOrSave(); });
}

void CFrequencyView::LoadRes()
{
    CBaseView::LoadRes();
    Form& form = GetForm();
    const std::string separator = Site().Settings().DecimalSeparator();
    std::vector<std::string> bandwidths;
    std::vector<std::string> powers;
    // Both lists run over the same codes in ascending order. Select uses a code directly as a list
    // position and Save uses the position as the code, which holds only while the first code is 0
    // and none is left out.
    for (int code = frequency_text::kNarrowOnly; code <= frequency_text::kSelectableWide; ++code) {
        bandwidths.push_back(frequency_text::BandwidthText(code, separator));
        powers.push_back(frequency_text::PowerLevelText(code));
    }
    form.SetItems(kBandwidth, bandwidths);
    form.SetItems(kPower, powers);
    form.SetItems(kCompander, {Text(kMsgOn), Text(kMsgOff)});
}

void CFrequencyView::OnInitialUpdate(IPageSite& site)
{
    CBaseView::OnInitialUpdate(site);
    Form& form = GetForm();
    for (ControlId id : kHiddenInputs)
        form.SetVisible(id, false);
    // Has to come before LoadListData, which asks whether the compander is visible to choose
    // between four and five columns.
    ApplyVisibility(Info().visibilityKey);
    form.SetVisible(kAdd, false);
    form.SetVisible(kDelete, false);
    LoadListData();

    // Back where the user left this document's table.
    const FrequencyPageMemory memory = Site().FrequencyPosition();
    // The memory was copied above because Select overwrites the document's own. The top row is
    // restored first: Select stores the table's current top row, and would otherwise save the
    // position from before the restore. A remembered row beyond the end of the list is ignored,
    // and nothing is selected.
    form.SetTopRow(kTable, memory.topRow);
    if (memory.row >= 0 && memory.row < static_cast<int>(m_entries.size()))
        Select(memory.row);
    LeaveEditMode();
}

bool CFrequencyView::CompanderShown() const
{
    return GetForm().IsVisible(kCompander);
}

void CFrequencyView::LoadListData()
{
    WithContext("LoadListData", 1, [&] {
        Form& form = GetForm();
        const int count = Root().GetChildByName(el::kFrequencies).GetChildCount();
        const bool compander = CompanderShown();
        const int columns = compander ? 5 : 4;
        // With more than 14 entries each column gives up 6 pixels, so five columns free 30 for the
        // scroll bar.
        const int narrower = count > kRowsWithoutScrollBar ? 6 : 0;
        const int headings[] = {kMsgIndexColumn, kMsgFrequencyColumn, kMsgBandwidthColumn,
                                kMsgPowerLevelColumn, kMsgCompander};
        std::vector<TableColumn> list;
        for (int c = 0; c < columns; ++c) {
            int share = kColumnShares[c];
            if (!compander && c == 3)
                share += kColumnShares[4]; // the power column takes the compander's room
            // Integer division rounds down, so the columns never add up to more than the table. At
            // a width of 820 the index column gets 820 * 7 / 100 = 57; without the compander the
            // power column has a share of 47 and gets 385.
            const int width = form.Get(kTable).rect.width * share / 100 - narrower;
            list.push_back({Text(headings[c]), width, c == 0});
        }
        form.SetColumns(kTable, list);
        m_empty = count == 0;
        if (!m_empty)
            LoadListItem();
        else
            form.SetRows(kTable, {});
    });
}

void CFrequencyView::LoadListItem()
{
    WithContext("LoadListItem", 1, [&] {
        const int count = Root().GetChildByName(el::kFrequencies).GetChildCount();
        // The entries are rebuilt together with the rows, so that an index into one stays valid
        // for the other.
        m_entries.clear();
        std::vector<std::vector<std::string>> rows;
        for (int position = 0; position < count; ++position) {
            m_entries.push_back(ReadEntry(position));
            rows.push_back(RowTexts(position, m_entries.back()));
        }
        GetForm().SetRows(kTable, std::move(rows));
    });
}

CFrequencyView::Entry CFrequencyView::ReadEntry(int position)
{
    CDataItem item = Root().GetChildByName(el::kFrequencies).GetChildByIndex(position);
    Entry entry;
    entry.frequency = static_cast<std::uint32_t>(item.GetAttributeNumber(at::kFreq));
    entry.bandwidth = item.GetAttributeNumber(at::kBandwidth);
    entry.powerLevel = item.GetAttributeNumber(at::kPowerLevel);
    entry.compander = item.GetAttributeNumber(at::kCompanderLleMode);
    return entry;
}

std::vector<std::string> CFrequencyView::RowTexts(int position, const Entry& entry) const
{
    const std::string separator = Site().Settings().DecimalSeparator();
    std::vector<std::string> cells = {std::to_string(position + 1),
                                      frequency_text::Megahertz(entry.frequency, separator),
                                      frequency_text::BandwidthText(entry.bandwidth, separator),
                                      frequency_text::PowerLevelText(entry.powerLevel)};
    // The compander is the last cell, so leaving it out keeps the other cells under their
    // headings. The test has to match the one LoadListData uses for the columns.
    if (CompanderShown())
        cells.push_back(frequency_text::CompanderText(entry.compander));
    return cells;
}

bool CFrequencyView::IsWideOnly(int row)
{
    // A row outside the list gives false, so callers that need a selected row have to check for
    // that themselves.
    return row >= 0 && row < static_cast<int>(m_entries.size()) &&
           m_entries[static_cast<std::size_t>(row)].bandwidth == frequency_text::kWideOnly;
}

void CFrequencyView::RowChosen(int row)
{
    // A click that leaves no row selected selects the first visible row again.
    if (row < 0 && !m_entries.empty()) {
        // The top row is limited to the last entry so that the index stays inside the list. With
        // an empty table the row stays negative and Select disables the Edit button.
        row = std::min(GetForm().Get(kTable).topRow, static_cast<int>(m_entries.size()) - 1);
        GetForm().SetSelection(kTable, row);
    }
    Select(row);
}

void CFrequencyView::Select(int row)
{
    Form& form = GetForm();
    // Clears the selection but leaves the remembered row in the document alone, so an empty
    // selection does not erase the place to return to.
    if (row < 0 || row >= static_cast<int>(m_entries.size())) {
        m_row = -1;
        form.SetEnabled(kEdit, false);
        return;
    }
    m_row = row;
    form.SetSelection(kTable, row);
    FrequencyPageMemory& memory = Site().FrequencyPosition();
    memory.row = row;
    memory.topRow = form.Get(kTable).topRow;

    const Entry& entry = m_entries[static_cast<std::size_t>(row)];
    // The text is written with the same separator Save later parses it with. These inputs are
    // Save's source for the values the user cannot change, so they have to be filled before
    // editing starts.
    form.SetText(kFrequency,
                 frequency_text::Megahertz(entry.frequency, Site().Settings().DecimalSeparator()));
    form.SetSelection(kBandwidth, static_cast<int>(entry.bandwidth));
    form.SetSelection(kPower, static_cast<int>(entry.powerLevel));
    // Only kCompanderOff selects Off; whatever else is stored shows as On and would be saved as
    // kCompanderOn.
    form.SetSelection(kCompander, entry.compander == frequency_text::kCompanderOff ? kCompanderPositionOff
                                                                                   : kCompanderPositionOn);
    // A 25 kHz-only entry has its compander off for good.
    form.SetEnabled(kEdit, !IsWideOnly(row));
}

void CFrequencyView::EditOrSave()
{
    if (m_editing)
        Save();
    else
        Edit();
}

void CFrequencyView::Edit()
{
    // The button is disabled in these cases too, but the check here keeps Save from ever running
    // with a row of -1.
    if (m_row < 0 || IsWideOnly(m_row))
        return;
    Form& form = GetForm();
    m_editing = true;
    form.SetEnabled(kCompander, true);
    // Save writes to the row in m_row, so the table is locked to keep the user from choosing
    // another row during the edit.
    form.SetEnabled(kTable, false);
    form.SetText(kEdit, Text(kMsgSaveButton));
    form.SetText(kDelete, Text(kMsgCancelEdit));
    form.SetEnabled(kAdd, false);
    form.SetFocus(kCompander);
}

bool CFrequencyView::Save()
{
    // Each return of false leaves the page in edit mode with the user's choice still in place, so
    // the user can try again. The checks and the question come before the write, so refusing or
    // cancelling there changes nothing in the profile.
    Form& form = GetForm();
    try {
        const std::optional<std::uint32_t> frequency =
            frequency_text::ParseMegahertz(form.Text(kFrequency), Site().Settings().DecimalSeparator());
        // MURS frequencies never go into this table (and a text that is no frequency at all
        // is refused the same way).
        if (!frequency || IsMURSFrequency(*frequency)) {
            text::ShowMessage(Prompt(), kMsgInvalidFrequency, kPromptOk | kPromptWarning);
            return false;
        }
        const int bandwidth = form.Selection(kBandwidth);
        int power = form.Selection(kPower);
        const int compander = form.Selection(kCompander) == kCompanderPositionOff
                                  ? frequency_text::kCompanderOff
                                  : frequency_text::kCompanderOn;
        // With power class 4, a frequency that passes Is2WFrequency is saved only with the power
        // code kNarrowOnly. The user is asked before another code is replaced, and the list is
        // updated so that it agrees with what is written.
        if (channel_rules::PowerClass(Root()) == '4' && Is2WFrequency(*frequency) &&
            power != frequency_text::kNarrowOnly) {
            if (text::ShowMessage(Prompt(), kMsgTwoWattPowerQuestion, kPromptOkCancel | kPromptWarning) !=
                PromptAnswer::Ok)
                return false;
            power = frequency_text::kNarrowOnly;
            form.SetSelection(kPower, power);
        }
        // The row number is passed as the position of the entry, which relies on the table keeping
        // the profile's order.
        const EditResult result = Session().SetFreqAttributeValue(
            Root().GetChildByName(el::kFrequencies), *frequency, bandwidth, power, compander, m_row);
        if (!result.Accepted())
            return false;

        // The row shows what the profile now holds (the script may have adjusted it).
        m_entries[static_cast<std::size_t>(m_row)] = ReadEntry(m_row);
        const std::vector<std::string> cells = RowTexts(m_row, m_entries[static_cast<std::size_t>(m_row)]);
        // Starts at 1 because cell 0 is the row's index, which an edit does not change.
        for (std::size_t c = 1; c < cells.size(); ++c)
            form.SetCell(kTable, m_row, static_cast<int>(c), cells[c]);
    } catch (const CZantTrelkException& e) {
        ShowError(e);
        return false;
    }
    // Edit mode ends first, so the table is enabled again before it takes the focus. Select then
    // refills the inputs from the entry just read back and sets the Edit button anew, in case the
    // entry is now wide only.
    const int row = m_row;
    LeaveEditMode();
    Select(row);
    form.SetFocus(kTable);
    return true;
}

// Also called at the end of OnInitialUpdate, where it gives the controls their first state. It
// leaves the values in the inputs as they are.
void CFrequencyView::LeaveEditMode()
{
    Form& form = GetForm();
    m_editing = false;
    for (ControlId id : kHiddenInputs)
        form.SetEnabled(id, false);
    form.SetEnabled(kCompander, false);
    form.SetText(kAdd, Text(kMsgAddButton));
    form.SetText(kEdit, Text(kMsgEditButton));
    form.SetText(kDelete, Text(kMsgDeleteButton));
    // The check of m_row is needed because IsWideOnly gives false for -1, which would enable Edit
    // with nothing selected.
    form.SetEnabled(kEdit, m_row >= 0 && !IsWideOnly(m_row));
    form.SetEnabled(kTable, true);
}

} // namespace trelk::pages
