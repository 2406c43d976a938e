#include "app/QtTransferSink.h"

#include <QCoreApplication>

namespace trelk::app {

QEvent::Type TransferEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void QtTransferSink::Post(std::uintptr_t wParam, std::intptr_t lParam)
{
    // postEvent is thread-safe and takes ownership of the event.
    QCoreApplication::postEvent(m_target, new TransferEvent(wParam, lParam));
}

} // namespace trelk::app
