/*
 * Finds the edit field that has the focus and runs cut, copy, paste or delete on it.
 * FocusedEditField() takes a snapshot of the field's state, and RunEditFieldCommand() acts on that
 * snapshot, refusing fields marked as password. The snapshot holds a plain widget pointer, so it
 * must be used while the widget still exists.
 */
#include "app/EditFieldCommands.h"

#include "app/CommandIds.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <iterator>

namespace trelk::app {

namespace {

bool IsPasswordControl(const QWidget* widget)
{
    // The first valid id found decides. The inner line edit of an editable combo box without an id
    // of its own takes the combo's, so 1059 there marks it as a password field.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant id = w->property(kControlIdProperty);
        if (id.isValid())
            return std::find(std::begin(kPasswordFieldIds), std::end(kPasswordFieldIds), id.toInt()) !=
                   std::end(kPasswordFieldIds);
        // Only the widget itself or the combo box it belongs to names the control.
        if (!qobject_cast<const QComboBox*>(w->parentWidget()))
            break;
    }
    return false;
}

} // namespace

EditFieldState FocusedEditField()
{
    EditFieldState state;
    QWidget* focus = QApplication::focusWidget();
    // The focus can rest on the combo box itself, while the text commands need its line edit.
    // Without any focus widget the casts give null and the default state is returned.
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->isEditable())
        focus = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        state.widget = line;
        state.writable = !line->isReadOnly() && line->isEnabled();
        state.hasSelection = line->hasSelectedText();
        state.password = line->echoMode() != QLineEdit::Normal || IsPasswordControl(line);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        state.widget = plain;
        state.writable = !plain->isReadOnly() && plain->isEnabled();
        state.hasSelection = plain->textCursor().hasSelection();
        state.password = IsPasswordControl(plain);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        state.widget = rich;
        state.writable = !rich->isReadOnly() && rich->isEnabled();
        state.hasSelection = rich->textCursor().hasSelection();
        state.password = IsPasswordControl(rich);
    }
    return state;
}

bool ClipboardHasText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Content without text, such as a lone image, and an empty text both count as nothing to
    // paste.
    return data && data->hasText() && !data->text().isEmpty();
}

void RunEditFieldCommand(const EditFieldState& field, int commandId)
{
    if (field.password)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(field.widget)) {
        switch (commandId) {
        case kCmdCut:
            line->cut();
            break;
        case kCmdCopy:
            line->copy();
            break;
        case kCmdPaste:
            line->paste();
            break;
        case kCmdDelete:
            // Without a selection this removes the character after the cursor, whereas the text
            // edits below remove nothing.
            line->del();
            break;
        }
        return;
    }
    // Generic because the two text edit classes offer these methods without sharing a base class
    // that declares them.
    auto run = [commandId](auto* edit) {
        switch (commandId) {
        case kCmdCut:
            edit->cut();
            break;
        case kCmdCopy:
            edit->copy();
            break;
        case kCmdPaste:
            edit->paste();
            break;
        case kCmdDelete:
            // Editing through a text cursor bypasses the widget's read-only flag, so it is checked
            // here.
            if (!edit->isReadOnly())
                edit->textCursor().removeSelectedText();
            break;
        }
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field.widget))
        run(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(field.widget))
        run(rich);
}

} // namespace trelk::app
