/*
 * Keeps two form lists in step with m_list, which is read from the profile root in LoadData and
 * changed only through Move. The lists show channel names, and a move passes names rather than row
 * numbers to m_list, so the form's rows are just a picture that FillLists can redraw. Selection
 * events clear the opposite list and refresh the buttons, while the buttons and double-clicks lead
 * to Move. Rows must be filled before a selection is set, and SetButtons comes after both because
 * it reads the selections.
 */
#include "pages/CScanView.h"

#include "model/EditSession.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>

namespace trelk::pages {

namespace {

using C = CScanView;

constexpr Rect kAvailableRect{20, 78, 220, 300};
constexpr Rect kMembersRect{380, 78, 220, 300};

constexpr ControlTemplate kControls[] = {
    {C::kTitle, ControlKind::HeadingBand, {15, 15, 590, 28}, kStyleNone, kMsgScanListTitle},
    {C::kAvailableLabel, ControlKind::Label, {20, 55, 220, 20}, kStyleNone, kMsgAvailableChannels},
    {C::kAvailable, ControlKind::Table, kAvailableRect, kMultiSelect, 0},
    {C::kAdd, ControlKind::Button, {255, 170, 110, 26}, kStyleNone, kMsgScanAdd},
    {C::kRemove, ControlKind::Button, {255, 210, 110, 26}, kStyleNone, kMsgScanRemove},
    {C::kMembersLabel, ControlKind::Label, {380, 55, 220, 20}, kStyleNone, kMsgScanListMembers},
    {C::kMembers, ControlKind::Table, kMembersRect, kMultiSelect, 0},
};

// Each RunBreak entry repeats the id of the control that began its run: kAvailableLabel after the
// left list, kAdd after the two buttons. A control added to a run has to go before that entry.
constexpr LayoutEntry kLayout[] = {
    {C::kTitle, LayoutKind::Heading, LayoutColumn::Full},
    {C::kAvailableLabel, LayoutKind::Ordinary, LayoutColumn::Left},
    {C::kAvailable, LayoutKind::Ordinary, LayoutColumn::Left},
    {C::kAvailableLabel, LayoutKind::RunBreak, LayoutColumn::Left},
    {C::kAdd, LayoutKind::Ordinary, LayoutColumn::Right},
    {C::kRemove, LayoutKind::Ordinary, LayoutColumn::Right},
    {C::kAdd, LayoutKind::RunBreak, LayoutColumn::Right},
    {C::kMembersLabel, LayoutKind::Ordinary, LayoutColumn::Right},
    {C::kMembers, LayoutKind::Ordinary, LayoutColumn::Right},
    {0},
};

std::vector<std::vector<std::string>> RowsOf(const std::vector<std::string>& names)
{
    std::vector<std::vector<std::string>> rows;
    rows.reserve(names.size());
    for (const std::string& name : names)
        rows.push_back({name});
    return rows;
}

// A row without cells yields an empty name instead of being skipped, so position i in the result
// is still row i. Move depends on this when it looks up names by selected row.
std::vector<std::string> NamesIn(const Form& form, ControlId list)
{
    std::vector<std::string> names;
    for (const auto& row : form.Get(list).rows)
        names.push_back(row.empty() ? std::string() : row.front());
    return names;
}

ControlId OtherList(ControlId list)
{
    return list == C::kAvailable ? C::kMembers : C::kAvailable;
}

} // namespace

CScanView::CScanView() : CBaseView(PageKind::ScanList, kControls, kLayout)
{
    for (ControlId list : {kAvailable, kMembers}) {
        On(EventKind::SelectionMade, list, [this](const FormEvent& e) { SelectionIn(e.id); });
        On(EventKind::ItemChosen, list, [this](const FormEvent& e) { SelectionIn(e.id); });
        On(EventKind::DoubleClicked, list, [this](const FormEvent& e) { DoubleClickIn(e.id); });
    }
    On(EventKind::Pressed, kAdd, [this](const FormEvent&) { Move(true); });
    On(EventKind::Pressed, kRemove, [this](const FormEvent&) { Move(false); });
}

void CScanView::LoadRes()
{
    CBaseView::LoadRes();
    Form& form = GetForm();
    // One column as wide as the list (0: the list's width less its frame and scroll bar).
    form.SetColumns(kAvailable, {{Text(kMsgChannelsColumn), 0, false}});
    form.SetColumns(kMembers, {{Text(kMsgChannelsColumn), 0, false}});
}

void CScanView::LoadData()
{
    try {
        m_list.Read(Root());
    } catch (const CZantTrelkException& e) {
        // The page still opens, with empty lists, and says what went wrong.
        Prompt().Show(e.Trail(), kPromptOk | kPromptError, e.MessageId());
    }
    // Runs after a failed read as well, so the form shows whatever m_list holds instead of the
    // rows of an earlier load.
    FillLists();
}

void CScanView::OnInitialUpdate(IPageSite& site)
{
    CBaseView::OnInitialUpdate(site);
    ApplyVisibility(Info().visibilityKey);
    Form& form = GetForm();
    // The first available channel is preferred, and a member is selected only when nothing is
    // available. With both lists empty there is no selection and SetButtons disables both buttons.
    if (!form.Get(kAvailable).rows.empty())
        form.SetSelection(kAvailable, 0);
    else if (!form.Get(kMembers).rows.empty())
        form.SetSelection(kMembers, 0);
    SetButtons();
}

void CScanView::FillLists()
{
    Form& form = GetForm();
    form.SetRows(kAvailable, RowsOf(m_list.Available()));
    form.SetRows(kMembers, RowsOf(m_list.Members()));
}

void CScanView::SetButtons()
{
    Form& form = GetForm();
    form.SetEnabled(kAdd, !form.Get(kAvailable).selections.empty());
    form.SetEnabled(kRemove, !form.Get(kMembers).selections.empty());
}

void CScanView::SelectionIn(ControlId list)
{
    // One list's selection at a time: the buttons then say what will move.
    GetForm().SetSelections(OtherList(list), {});
    SetButtons();
}

void CScanView::DoubleClickIn(ControlId list)
{
    // A double-click that leaves nothing selected, such as one in an empty list, moves nothing.
    if (GetForm().Get(list).selections.empty())
        return;
    Move(list == kAvailable);
}

int CScanView::FindName(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The names and the follow-up selection are worked out from the rows as they stand before the
// move, because FillLists replaces those rows. Once m_list.Move has been tried, both lists are
// refilled whether it was accepted, refused or threw, so they match m_list again.
void CScanView::Move(bool adding)
{
    Form& form = GetForm();
    const ControlId source = adding ? kAvailable : kMembers;
    const ControlId other = OtherList(source);
    // Held as a copy, since refilling the list changes the form's own rows and selections.
    const std::vector<int> selected = form.Get(source).selections;
    if (selected.empty())
        return;
    const std::vector<std::string> before = NamesIn(form, source);
    std::vector<std::string> names;
    for (int index : selected)
        names.push_back(before[static_cast<std::size_t>(index)]);
    const std::string next = ScanList::NextSelection(before, selected);

    try {
        const EditResult result = m_list.Move(Session(), Root(), names, adding);
        if (!result.Accepted()) {
            // The session showed the script's own message; a refusal without one still
            // tells the user the value was not taken.
            if (result.messageId == 0)
                text::ShowMessage(Prompt(), kMsgInvalidValue, kPromptOk | kPromptWarning);
            FillLists();
            SetButtons();
            return;
        }
    } catch (const CZantTrelkException& e) {
        ShowError(e);
        FillLists();
        SetButtons();
        return;
    }

    FillLists();
    const std::vector<std::string> after = NamesIn(form, source);
    const int position = next == ScanList::kNoNext ? -1 : FindName(after, next);
    // Falls back to row 0 when there is no next name or it is gone: position -1 becomes max(-1, 0)
    // = 0. If the name is found at row 3, row 3 is selected. An emptied list gets -1.
    form.SetSelection(source, after.empty() ? -1 : std::max(position, 0));
    SetButtons();
    form.SetFocus(source);
    // The source list has run out, so selection and focus cross to the other list and the opposite
    // button becomes the enabled one.
    if (after.empty() && !form.Get(other).rows.empty()) {
        form.SetSelection(other, 0);
        form.SetFocus(other);
        SetButtons();
    }
}

} // namespace trelk::pages
