#pragma once

class QWidget;

namespace trelk::app {

// The focused edit field the clipboard commands act on.
struct EditFieldState {
    QWidget* widget = nullptr; // null when the focus is not in an edit field
    bool writable = false;
    bool hasSelection = false;
    // One of the codeplug password fields (by control id) or a masked field: no clipboard.
    bool password = false;
};

// The property a page's widget carries its control id in; the password fields are found by it.
inline constexpr const char* kControlIdProperty = "controlId";

EditFieldState FocusedEditField();
bool ClipboardHasText();
// Cut, Copy, Paste or Delete (the selection) on the field.
void RunEditFieldCommand(const EditFieldState& field, int commandId);

} // namespace trelk::app
