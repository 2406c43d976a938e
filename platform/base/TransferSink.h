#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace trelk {

// Codes carried in wParam of a transfer message.
enum TransferCode : std::uintptr_t {
    kTransferProgress = 1, // lParam: percentage
    kTransferFinished = 2, // lParam: result of the job
    kTransferFailed = 3,   // lParam: step that failed
    kTransferStatus = 4,   // lParam: the radio's status code
    kTransferWaiting = 5,  // another transfer holds the radio link; this one waits for it
};

struct TransferMessage {
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Where transfer workers post their progress and results. Post must be safe from any thread
// and must not block on the receiver: the desktop program posts an event to a window, the
// command line and the tests queue the messages.
class ITransferSink {
public:
    virtual ~ITransferSink() = default;
    virtual void Post(std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// A thread-safe queue of transfer messages, for the command line and the tests.
class QueueTransferSink final : public ITransferSink {
public:
    void Post(std::uintptr_t wParam, std::intptr_t lParam) override;
    // Waits up to timeoutMs for the next message; nothing when none arrived in time.
    std::optional<TransferMessage> Wait(int timeoutMs);
    std::optional<TransferMessage> TryTake();

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<TransferMessage> m_queue;
};

} // namespace trelk
