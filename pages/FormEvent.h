#pragma once

#include "pages/FormTypes.h"

#include <string>
#include <vector>

namespace trelk::pages {

// What a user did to a control. The binder (or a test) hands these to Form::Send after the
// widget changed; the form first takes the new state over, then calls the page's handler.
enum class EventKind {
    TextTyped,         // Edit: the text changed by typing or pasting; `text` is the new text
    FocusGained,       // any focusable control got the keyboard focus
    FocusLost,         // it lost the focus (an Edit's text is committed here)
    ItemChosen,        // List or Table: the user chose entry `index` (-1: none)
    SelectionMade,     // List (kMultiSelect) or Table: the selected entries are `indexes`
    Toggled,           // CheckBox: now `checked`
    Pressed,           // Button
    DoubleClicked,     // List or Table: double-click on entry `index` (-1: on no entry)
    Scrolled,          // Table: the first shown row is `index`
    ListOpened,        // List (drop-down): the user opened its list
    BackgroundClicked, // the page itself (id 0): a left click on no control
};

struct FormEvent {
    EventKind kind = EventKind::Pressed;
    ControlId id = 0;
    std::string text;
    int index = -1;
    std::vector<int> indexes;
    bool checked = false;
    // FocusLost: the control of the same form that gets the focus, 0 when the focus leaves
    // the page (to the tree, the help pane, another window).
    ControlId focusTo = 0;

    static FormEvent Make(EventKind kind, ControlId id)
    {
        FormEvent event;
        event.kind = kind;
        event.id = id;
        return event;
    }
    static FormEvent Typed(ControlId id, std::string text)
    {
        FormEvent event = Make(EventKind::TextTyped, id);
        event.text = std::move(text);
        return event;
    }
    static FormEvent Focused(ControlId id) { return Make(EventKind::FocusGained, id); }
    static FormEvent Left(ControlId id, ControlId focusTo = 0)
    {
        FormEvent event = Make(EventKind::FocusLost, id);
        event.focusTo = focusTo;
        return event;
    }
    static FormEvent Opened(ControlId id) { return Make(EventKind::ListOpened, id); }
    static FormEvent BackgroundClick() { return Make(EventKind::BackgroundClicked, 0); }
    static FormEvent Chosen(ControlId id, int index) { return WithIndex(EventKind::ItemChosen, id, index); }
    static FormEvent Selected(ControlId id, std::vector<int> indexes)
    {
        FormEvent event = Make(EventKind::SelectionMade, id);
        event.indexes = std::move(indexes);
        return event;
    }
    static FormEvent Ticked(ControlId id, bool checked)
    {
        FormEvent event = Make(EventKind::Toggled, id);
        event.checked = checked;
        return event;
    }
    static FormEvent Press(ControlId id) { return Make(EventKind::Pressed, id); }
    static FormEvent DoubleClick(ControlId id, int index)
    {
        return WithIndex(EventKind::DoubleClicked, id, index);
    }
    static FormEvent Scroll(ControlId id, int row) { return WithIndex(EventKind::Scrolled, id, row); }

private:
    static FormEvent WithIndex(EventKind kind, ControlId id, int index)
    {
        FormEvent event = Make(kind, id);
        event.index = index;
        return event;
    }
};

} // namespace trelk::pages
