/*
 * Supplies an edit field that can block pasting and a drop-down that announces its opening. The
 * edit checks one flag in its key, mouse, menu and drop handlers and hands what it does not block
 * to QLineEdit.
 */
#include "app/binder/FormWidgets.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace trelk::binder {

GuardedLineEdit::GuardedLineEdit(QWidget* parent) : QLineEdit(parent) {}

void GuardedLineEdit::SetPasteAllowed(bool allowed)
{
    m_pasteAllowed = allowed;
    setAcceptDrops(allowed);
}

void GuardedLineEdit::keyPressEvent(QKeyEvent* event)
{
    // Shift+Insert is tested separately because a platform's paste shortcuts need not include it.
    const bool paste = event->matches(QKeySequence::Paste) ||
                       (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier);
    if (paste && !m_pasteAllowed) {
        // Accepting the event keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GuardedLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection on X11 desktops.
    if (event->button() == Qt::MiddleButton && !m_pasteAllowed) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void GuardedLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!m_pasteAllowed) {
        for (QAction* action : menu->actions()) {
            // Qt gives the standard menu's Paste action this object name, which does not change
            // with the language.
            if (action->objectName() == QLatin1String("edit-paste"))
                action->setEnabled(false);
        }
    }
    // popup() returns at once, so the menu must delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void GuardedLineEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_pasteAllowed) {
        event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void GuardedLineEdit::dropEvent(QDropEvent* event)
{
    if (!m_pasteAllowed) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void OpeningComboBox::showPopup()
{
    // The signal comes first, so items a directly connected receiver fills in are there when the
    // list opens.
    emit opened();
    QComboBox::showPopup();
}

} // namespace trelk::binder
