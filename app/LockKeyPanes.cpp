/*
 * Watches key events as an event filter and enables or greys the two lock panes by the native
 * modifier mask, letting the event travel on.
 */
#include "app/LockKeyPanes.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

namespace trelk::app {

LockKeyPanes::LockKeyPanes(QLabel* caps, QLabel* num, bool nativeMasksKnown, QObject* parent)
    : QObject(parent), m_caps(caps), m_num(num), m_nativeMasksKnown(nativeMasksKnown)
{
}

bool LockKeyPanes::PlatformCarriesModifierMask()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("wayland");
}

bool LockKeyPanes::eventFilter(QObject* watched, QEvent* event)
{
    if (m_nativeMasksKnown && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const quint32 mask = static_cast<QKeyEvent*>(event)->nativeModifiers();
        // A mask of 0x12 has both bits set and enables both panes; 0x10 enables NUM alone and
        // greys CAP.
        if (m_caps)
            m_caps->setEnabled(mask & kCapsLockMask);
        if (m_num)
            m_num->setEnabled(mask & kNumLockMask);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace trelk::app
