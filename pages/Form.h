#pragma once

#include "pages/Control.h"
#include "pages/FormEvent.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace trelk::pages {

class Form;

// Watches a form: the binder mirrors every change onto its widgets. Each call comes after the
// form's state has changed.
class IFormObserver {
public:
    virtual ~IFormObserver() = default;
    virtual void OnControlAdded(const Form& form, ControlId id) = 0;
    // `changes` holds ControlChange bits.
    virtual void OnControlChanged(const Form& form, ControlId id, unsigned changes) = 0;
    // The page wants the keyboard focus on a control (with its whole text selected).
    virtual void OnFocusRequested(const Form& form, ControlId id, bool selectAll) = 0;
    // The scroll size of the page changed.
    virtual void OnScrollSizeChanged(const Form& /*form*/) {}
};

// A page's controls by id, their state, and the one way the user's actions reach the page.
//
// Setters change a control and tell the observers when something really changed (setting
// the same value again is silent). Send takes a user's action: it checks that the control
// can take it (shown, enabled, an Edit not read-only for typing, an index inside the list),
// takes over the new state, tells the observers, and calls the handler. An action a control
// cannot take is dropped and Send answers false, so a page never sees typing into a
// read-only field or a press on a disabled button.
//
// Asking for an id the form does not hold is a programming fault: std::out_of_range.
class Form {
public:
    using Handler = std::function<void(const FormEvent&)>;

    Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Building. Adding an id twice replaces nothing and returns the control already there.
    Control& Add(ControlId id, ControlKind kind, Rect rect, unsigned style = kStyleNone);
    bool Has(ControlId id) const noexcept { return m_controls.count(id) != 0; }
    const Control& Get(ControlId id) const;
    // Every control, in the order they were added.
    const std::vector<ControlId>& Ids() const noexcept { return m_order; }

    // State.
    void SetText(ControlId id, const std::string& text);
    void SetItems(ControlId id, std::vector<std::string> items); // also clears the selection
    void AddItem(ControlId id, const std::string& item);
    void SetColumns(ControlId id, std::vector<TableColumn> columns);
    void SetRows(ControlId id, std::vector<std::vector<std::string>> rows); // also clears the selection
    void SetCell(ControlId id, int row, int column, const std::string& text);
    void SetSelection(ControlId id, int index); // -1 = none; an index outside the list = none
    void SetSelections(ControlId id, std::vector<int> indexes);
    void SetTopRow(ControlId id, int row);
    void SetChecked(ControlId id, bool checked);
    void SetEnabled(ControlId id, bool enabled);
    void SetVisible(ControlId id, bool visible);
    void SetReadOnly(ControlId id, bool readOnly);
    void SetMaxLength(ControlId id, int maxLength);
    void SetRect(ControlId id, Rect rect);
    void Move(ControlId id, int dx, int dy);
    void SetFont(ControlId id, FontRole font, bool band);
    void SetAccessibleName(ControlId id, const std::string& name);
    void SetStyle(ControlId id, unsigned style);
    void SetPicture(ControlId id, const std::string& file);

    // Convenience reads.
    const std::string& Text(ControlId id) const { return Get(id).text; }
    int Selection(ControlId id) const { return Get(id).selection; }
    bool Checked(ControlId id) const { return Get(id).checked; }
    bool IsVisible(ControlId id) const { return Get(id).visible; }
    bool IsEnabled(ControlId id) const { return Get(id).enabled; }

    // Keyboard focus. The page asks for it with SetFocus; FocusGained / FocusLost events
    // record where it really is. 0 = no control.
    void SetFocus(ControlId id, bool selectAll = false);
    ControlId Focus() const noexcept { return m_focus; }

    // Tab order: the given ids first (in that order, duplicates dropped), then every other
    // control in the order it was added. The page sets it from its layout table.
    void SetTabOrder(const std::vector<ControlId>& ids);
    const std::vector<ControlId>& TabOrder() const noexcept { return m_tabOrder; }
    // The control Tab (or Shift+Tab) moves to from `from`: the next focusable one in tab
    // order, wrapping round; 0 when none is focusable. From 0 it is the first (last).
    ControlId NextInTabOrder(ControlId from, bool backwards = false) const;

    // The size the page's scroll area needs (page pixels).
    void SetScrollSize(Size size);
    Size ScrollSize() const noexcept { return m_scrollSize; }

    // Observers are not owned; remove one before it goes.
    void AddObserver(IFormObserver* observer);
    void RemoveObserver(IFormObserver* observer);

    // The page's handler of user events (one per form).
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // A user's action (see the class comment). True when the control took it.
    bool Send(const FormEvent& event);

    // Shorthands for Send, used by tests as a user would act.
    bool Type(ControlId id, const std::string& text) { return Send(FormEvent::Typed(id, text)); }
    bool Leave(ControlId id, ControlId focusTo = 0) { return Send(FormEvent::Left(id, focusTo)); }
    bool Open(ControlId id) { return Send(FormEvent::Opened(id)); }
    bool FocusOn(ControlId id) { return Send(FormEvent::Focused(id)); }
    bool Choose(ControlId id, int index) { return Send(FormEvent::Chosen(id, index)); }
    bool Tick(ControlId id, bool checked) { return Send(FormEvent::Ticked(id, checked)); }
    bool Press(ControlId id) { return Send(FormEvent::Press(id)); }
    bool DoubleClick(ControlId id, int index) { return Send(FormEvent::DoubleClick(id, index)); }
    bool ClickBackground() { return Send(FormEvent::BackgroundClick()); }

private:
    Control& Mutable(ControlId id);
    void Changed(ControlId id, unsigned changes);
    bool Accepts(const Control& control, const FormEvent& event) const;
    static int ItemCount(const Control& control);

    std::map<ControlId, Control> m_controls;
    std::vector<ControlId> m_order;
    std::vector<ControlId> m_tabOrder;
    std::vector<IFormObserver*> m_observers;
    Handler m_handler;
    ControlId m_focus = 0;
    Size m_scrollSize;
};

} // namespace trelk::pages
