/*
 * Holds the state of a page's controls and carries changes between the page and its observers. A
 * typical setter finds the control through Mutable, compares with Assign and hands the resulting
 * bits to Changed, so storing an equal value stays silent. User input enters through Send: Accepts
 * refuses events that do not fit the control's kind or state, the same setters store the rest, and
 * the page's handler is called last, when the form already holds the new values.
 */
#include "pages/Form.h"

#include <algorithm>
#include <stdexcept>

namespace trelk::pages {

namespace {

bool IsListLike(ControlKind kind)
{
    return kind == ControlKind::List || kind == ControlKind::Table;
}

// The first `count` characters of UTF-8 text (a limit never splits a character).
std::string FirstCharacters(const std::string& text, int count)
{
    // Only bytes that start a character are counted; continuation bytes have the top bits 10. For
    // a two-byte letter followed by a plain one and a count of 1, the loop stops at index 2 and
    // both bytes of the first are kept.
    std::size_t at = 0;
    for (int seen = 0; at < text.size(); ++at) {
        const bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts && seen++ == count)
            break;
    }
    return text.substr(0, at);
}

template <typename T> bool Assign(T& target, const T& value)
{
    if (target == value)
        return false;
    target = value;
    return true;
}

} // namespace

// An id already in the form gets its control back untouched: the kind, rectangle and style passed
// in are ignored and observers hear nothing. A new control is announced before the caller has the
// reference, so whatever is set directly through it goes unannounced.
Control& Form::Add(ControlId id, ControlKind kind, Rect rect, unsigned style)
{
    auto [it, added] = m_controls.try_emplace(id);
    if (!added)
        return it->second;
    Control& control = it->second;
    control.id = id;
    control.kind = kind;
    control.rect = rect;
    control.style = style;
    m_order.push_back(id);
    m_tabOrder.push_back(id);
    for (IFormObserver* observer : m_observers)
        observer->OnControlAdded(*this, id);
    return control;
}

const Control& Form::Get(ControlId id) const
{
    auto it = m_controls.find(id);
    if (it == m_controls.end())
        throw std::out_of_range("the form has no control " + std::to_string(id));
    return it->second;
}

Control& Form::Mutable(ControlId id)
{
    // The cast is allowed because this method is not const. Going through Get makes the setters
    // throw on an unknown id.
    return const_cast<Control&>(Get(id));
}

void Form::Changed(ControlId id, unsigned changes)
{
    if (changes == 0)
        return;
    // A copy: an observer may add or remove observers while it is told.
    const std::vector<IFormObserver*> observers = m_observers;
    for (IFormObserver* observer : observers)
        observer->OnControlChanged(*this, id, changes);
}

int Form::ItemCount(const Control& control)
{
    return static_cast<int>(control.kind == ControlKind::Table ? control.rows.size() : control.items.size());
}

void Form::SetText(ControlId id, const std::string& text)
{
    Changed(id, Assign(Mutable(id).text, text) ? kChangedText : 0);
}

// New entries start without a selection, shown from the top.
static unsigned ClearSelection(Control& control)
{
    // Answering 0 for an already clear state lets callers join the bits and still stay silent when
    // nothing changed.
    if (control.selection == -1 && control.selections.empty() && control.topRow == 0)
        return 0;
    control.selection = -1;
    control.selections.clear();
    control.topRow = 0;
    return kChangedSelection;
}

void Form::SetItems(ControlId id, std::vector<std::string> items)
{
    Control& control = Mutable(id);
    // Equal items still clear the selection below, and both changes reach the observers in one
    // notice.
    const unsigned changes = Assign(control.items, items) ? kChangedItems : 0;
    Changed(id, changes | ClearSelection(control));
}

void Form::AddItem(ControlId id, const std::string& item)
{
    // Added at the end, so the indexes of an existing selection stay right.
    Mutable(id).items.push_back(item);
    Changed(id, kChangedItems);
}

void Form::SetColumns(ControlId id, std::vector<TableColumn> columns)
{
    Changed(id, Assign(Mutable(id).columns, columns) ? kChangedItems : 0);
}

void Form::SetRows(ControlId id, std::vector<std::vector<std::string>> rows)
{
    Control& control = Mutable(id);
    const unsigned changes = Assign(control.rows, rows) ? kChangedItems : 0;
    Changed(id, changes | ClearSelection(control));
}

void Form::SetCell(ControlId id, int row, int column, const std::string& text)
{
    Control& control = Mutable(id);
    if (row < 0 || column < 0 || row >= static_cast<int>(control.rows.size()))
        throw std::out_of_range("no such cell");
    auto& cells = control.rows[static_cast<std::size_t>(row)];
    // A short row grows to reach the column: writing column 3 of a one-cell row leaves columns 1
    // and 2 empty.
    if (static_cast<std::size_t>(column) >= cells.size())
        cells.resize(static_cast<std::size_t>(column) + 1);
    Changed(id, Assign(cells[static_cast<std::size_t>(column)], text) ? kChangedItems : 0);
}

void Form::SetSelection(ControlId id, int index)
{
    Control& control = Mutable(id);
    // An index out of range means no selection, not an error as in SetCell.
    if (index < -1 || index >= ItemCount(control))
        index = -1;
    unsigned changes = Assign(control.selection, index) ? kChangedSelection : 0;
    std::vector<int> selections;
    if (index >= 0)
        selections.push_back(index);
    if (Assign(control.selections, selections))
        changes |= kChangedSelection;
    Changed(id, changes);
}

void Form::SetSelections(ControlId id, std::vector<int> indexes)
{
    Control& control = Mutable(id);
    const int count = ItemCount(control);
    // Sorted first because unique drops only neighbouring duplicates. With five items, 4 2 2 9
    // becomes 2 4, and without kMultiSelect just the 2 is left.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::erase_if(indexes, [count](int i) { return i < 0 || i >= count; });
    if (!control.HasStyle(kMultiSelect) && indexes.size() > 1)
        indexes.resize(1);
    unsigned changes = Assign(control.selections, indexes) ? kChangedSelection : 0;
    // The entry with the focus stays while it is still selected; otherwise the focus moves to the
    // last selected one.
    const int current = indexes.empty() ? -1
                        : std::find(indexes.begin(), indexes.end(), control.selection) != indexes.end()
                            ? control.selection
                            : indexes.back();
    if (Assign(control.selection, current))
        changes |= kChangedSelection;
    Changed(id, changes);
}

void Form::SetTopRow(ControlId id, int row)
{
    // Only the lower end is limited; a row beyond the last is stored as given.
    Changed(id, Assign(Mutable(id).topRow, std::max(0, row)) ? kChangedSelection : 0);
}

void Form::SetChecked(ControlId id, bool checked)
{
    Changed(id, Assign(Mutable(id).checked, checked) ? kChangedChecked : 0);
}

void Form::SetEnabled(ControlId id, bool enabled)
{
    Changed(id, Assign(Mutable(id).enabled, enabled) ? kChangedEnabled : 0);
}

void Form::SetVisible(ControlId id, bool visible)
{
    Changed(id, Assign(Mutable(id).visible, visible) ? kChangedVisible : 0);
}

void Form::SetReadOnly(ControlId id, bool readOnly)
{
    Changed(id, Assign(Mutable(id).readOnly, readOnly) ? kChangedReadOnly : 0);
}

void Form::SetMaxLength(ControlId id, int maxLength)
{
    // Text already in the control is not cut. The limit acts when typed text arrives in Send.
    Changed(id, Assign(Mutable(id).maxLength, std::max(0, maxLength)) ? kChangedStyle : 0);
}

void Form::SetRect(ControlId id, Rect rect)
{
    Changed(id, Assign(Mutable(id).rect, rect) ? kChangedRect : 0);
}

void Form::Move(ControlId id, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    Rect rect = Get(id).rect;
    rect.x += dx;
    rect.y += dy;
    SetRect(id, rect);
}

void Form::SetFont(ControlId id, FontRole font, bool band)
{
    Control& control = Mutable(id);
    // The single | matters: || would skip the second assignment whenever the first one changed
    // something.
    const bool changed = Assign(control.font, font) | Assign(control.band, band);
    Changed(id, changed ? kChangedFont : 0);
}

void Form::SetAccessibleName(ControlId id, const std::string& name)
{
    Changed(id, Assign(Mutable(id).accessibleName, name) ? kChangedAccessible : 0);
}

void Form::SetStyle(ControlId id, unsigned style)
{
    Changed(id, Assign(Mutable(id).style, style) ? kChangedStyle : 0);
}

void Form::SetPicture(ControlId id, const std::string& file)
{
    Changed(id, Assign(Mutable(id).picture, file) ? kChangedPicture : 0);
}

void Form::SetFocus(ControlId id, bool selectAll)
{
    if (id != 0)
        Get(id); // an unknown id is a fault of the page
    // Unlike the other setters this does not compare first, so a repeated request is announced
    // again. An id of 0 means no control has the focus.
    m_focus = id;
    const std::vector<IFormObserver*> observers = m_observers;
    for (IFormObserver* observer : observers)
        observer->OnFocusRequested(*this, id, selectAll);
}

void Form::SetTabOrder(const std::vector<ControlId>& ids)
{
    // The listed ids go first, without unknown and repeated ones, and the remaining controls
    // follow in the order they were added. With controls 1 2 3, the list 3 9 3 gives 3 1 2, so no
    // control drops out.
    std::vector<ControlId> order;
    for (ControlId id : ids) {
        if (Has(id) && std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    }
    for (ControlId id : m_order) {
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    }
    m_tabOrder = std::move(order);
}

ControlId Form::NextInTabOrder(ControlId from, bool backwards) const
{
    const int count = static_cast<int>(m_tabOrder.size());
    if (count == 0)
        return 0;
    auto at = std::find(m_tabOrder.begin(), m_tabOrder.end(), from);
    // An unknown start is placed just outside the list, so the first step lands on the first
    // entry, or on the last when going backwards.
    int start = at == m_tabOrder.end() ? (backwards ? count : -1) : static_cast<int>(at - m_tabOrder.begin());
    for (int step = 1; step <= count; ++step) {
        // Adding count before the second remainder keeps the index from being negative: among
        // three controls, one step back from 0 is -1, which becomes 2. The last step returns to
        // the start, so a lone focusable control is its own successor.
        const int i = ((start + (backwards ? -step : step)) % count + count) % count;
        const ControlId id = m_tabOrder[static_cast<std::size_t>(i)];
        if (Get(id).IsFocusable())
            return id;
    }
    return 0;
}

void Form::SetScrollSize(Size size)
{
    if (m_scrollSize == size)
        return;
    m_scrollSize = size;
    const std::vector<IFormObserver*> observers = m_observers;
    for (IFormObserver* observer : observers)
        observer->OnScrollSizeChanged(*this);
}

void Form::AddObserver(IFormObserver* observer)
{
    // Adding twice has no effect, so an observer is told once per change. The form keeps the bare
    // pointer, so an observer has to be removed before it is destroyed.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Form::RemoveObserver(IFormObserver* observer)
{
    std::erase(m_observers, observer);
}

bool Form::Accepts(const Control& control, const FormEvent& event) const
{
    if (!control.visible || !control.enabled)
        return false;
    switch (event.kind) {
    case EventKind::TextTyped:
        return control.kind == ControlKind::Edit && !control.readOnly;
    case EventKind::FocusGained:
    case EventKind::FocusLost:
        return control.IsFocusable();
    case EventKind::ItemChosen:
        return IsListLike(control.kind) && event.index >= -1 && event.index < ItemCount(control);
    case EventKind::SelectionMade:
        // The indexes need no check here, as SetSelections drops those that do not exist.
        return IsListLike(control.kind);
    case EventKind::DoubleClicked:
        return IsListLike(control.kind) && event.index >= -1 && event.index < ItemCount(control);
    case EventKind::Toggled:
        return control.kind == ControlKind::CheckBox;
    case EventKind::Pressed:
        return control.kind == ControlKind::Button;
    case EventKind::Scrolled:
        return control.kind == ControlKind::Table;
    case EventKind::ListOpened:
        return control.kind == ControlKind::List && !control.HasStyle(kListBox);
    case EventKind::BackgroundClicked:
        return false;
    }
    return false;
}

bool Form::Send(const FormEvent& event)
{
    // A click on the page's background belongs to no control.
    if (event.kind == EventKind::BackgroundClicked) {
        if (m_handler)
            m_handler(event);
        return true;
    }
    if (!Has(event.id) || !Accepts(Get(event.id), event))
        return false;
    const Control& control = Get(event.id);
    switch (event.kind) {
    case EventKind::TextTyped: {
        // The limit counts characters, not bytes. The handler still receives the event with the
        // uncut text, so the text that was kept has to be read from the form.
        SetText(event.id,
                control.maxLength > 0 ? FirstCharacters(event.text, control.maxLength) : event.text);
        break;
    }
    case EventKind::FocusGained:
        m_focus = event.id;
        break;
    case EventKind::FocusLost:
        // When the next control's FocusGained arrives first, m_focus already names that control
        // and must not be cleared.
        if (m_focus == event.id)
            m_focus = 0;
        break;
    case EventKind::ItemChosen:
        SetSelection(event.id, event.index);
        break;
    case EventKind::SelectionMade:
        SetSelections(event.id, event.indexes);
        break;
    case EventKind::Toggled:
        SetChecked(event.id, event.checked);
        break;
    case EventKind::Scrolled:
        SetTopRow(event.id, event.index);
        break;
    // These store nothing in the form; only the handler acts on them.
    case EventKind::Pressed:
    case EventKind::DoubleClicked:
    case EventKind::ListOpened:
    case EventKind::BackgroundClicked:
        break;
    }
    if (m_handler)
        m_handler(event);
    return true;
}

} // namespace trelk::pages
