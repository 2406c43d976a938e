/*
 * Shows a start-up picture and holds its caller in a local event loop until the window is gone.
 * Closing the window deletes it, and that deletion ends the loop. An event filter on the whole
 * application blocks input meanwhile.
 */
#include "app/SplashWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace trelk::app {

SplashWindow* SplashWindow::s_instance = nullptr;

SplashWindow::SplashWindow(const QPixmap& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(picture)
{
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    const QSize size = m_picture.isNull() ? QSize(480, 300) : m_picture.size();
    setFixedSize(size);
    // Needs the fixed size set above, as rect() reads it. On a 1920 x 1080 screen at the origin, a
    // 480 x 300 window moves to (959 - 239, 539 - 149) = (720, 390).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    s_instance = this;
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow()
{
    qApp->removeEventFilter(this);
    if (s_instance == this)
        s_instance = nullptr;
}

void SplashWindow::ShowAndWait(const QPixmap& picture, int milliseconds)
{
    if (s_instance)
        return;
    // Must be on the heap, because WA_DeleteOnClose deletes it.
    auto* splash = new SplashWindow(picture);
    splash->show();
    QEventLoop loop;
    connect(splash, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(milliseconds, splash, &QWidget::close);
    loop.exec();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(0, 0, m_picture);
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        // Returning true drops the event; paint and timer events pass, so the splash can still
        // draw and close.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace trelk::app
