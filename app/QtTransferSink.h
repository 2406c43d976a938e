#pragma once

#include "platform/base/TransferSink.h"

#include <QEvent>
#include <QPointer>

class QObject;

namespace trelk::app {

// A transfer message as a Qt event.
class TransferEvent final : public QEvent {
public:
    static QEvent::Type EventType();
    TransferEvent(std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(EventType()), wParam(wParam), lParam(lParam)
    {
    }
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

// The sink of the transfer workers: every message becomes a TransferEvent posted to the
// target object, which handles it on the user-interface thread. Posting never blocks.
class QtTransferSink final : public ITransferSink {
public:
    explicit QtTransferSink(QObject* target) : m_target(target) {}
    void Post(std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    QObject* m_target;
};

} // namespace trelk::app
