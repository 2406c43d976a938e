#pragma once

#include <QObject>

class QLabel;

namespace trelk::app {

// Keeps the status bar's CAP and NUM panes showing the Caps Lock and Num Lock states. Qt has
// no portable query for them; the key events of the X11 and Wayland platforms carry the
// keyboard's modifier mask, in which Lock and Mod2 are Caps Lock and Num Lock. The panes
// show the state the last key event the program got carried; that is the state before the
// event, so a lock key's own change may show only with the next key. Elsewhere, and before
// the first key, they stay off. Scroll Lock is no modifier and its pane stays off.
class LockKeyPanes final : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 kCapsLockMask = 0x02; // Lock
    static constexpr quint32 kNumLockMask = 0x10;  // Mod2

    // nativeMasksKnown: whether the platform's key events carry that mask (see PlatformCarriesModifierMask).
    LockKeyPanes(QLabel* caps, QLabel* num, bool nativeMasksKnown, QObject* parent = nullptr);
    // Whether the running platform's key events carry the mask.
    static bool PlatformCarriesModifierMask();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_caps;
    QLabel* m_num;
    bool m_nativeMasksKnown;
};

} // namespace trelk::app
