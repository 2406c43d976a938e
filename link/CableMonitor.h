#pragma once

#include "platform/cable/CableDriver.h"
#include "platform/ipc/AutoResetEvent.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace trelk {

// The cable watch of one program instance, shared with every other running instance through
// the cable monitor block (ipc::kCableMonitorMemoryName): word 0 a poller runs, word 1 the
// last count found a cable, word 2 a transfer runs somewhere, word 3 the cables counted.
//
// The monitor thread reads the block once a period under the monitor mutex and reports
// whether exactly one usable cable is attached and no transfer runs anywhere. The poller
// thread (normally one among all instances) counts the cables under the radio-link mutex and
// writes the block; it pauses while a transfer runs. When the instance that polls ends, or
// dies, another instance's monitor starts its own poller within about two periods: a live
// poller holds the poller lock, so a word 0 left behind by a crashed one is recognised.
//
// Both threads only call the report callback, which must post to the user-interface thread
// and return at once.
class CableMonitor {
public:
    // usable: exactly one cable and no transfer; cableCount: the count last seen.
    using Report = std::function<void(bool usable, int cableCount)>;

    // transferRunning: this instance's transfer flag (read from the threads).
    CableMonitor(std::shared_ptr<cable::ICableDriver> driver, std::function<bool()> transferRunning,
                 Report report, int periodMs = 1000);
    ~CableMonitor();
    CableMonitor(const CableMonitor&) = delete;
    CableMonitor& operator=(const CableMonitor&) = delete;

    void Start();
    // Hands the polling over (word 0 back to 0 when this instance polled), ends both threads
    // and waits for them.
    void Stop();

    bool RunsPoller() const { return m_pollerRunning.load(); }
    // The event both threads wait on between passes.
    ipc::AutoResetEvent& WakeEvent() { return m_wake; }

    // The name of the lock a running poller holds.
    static const char* PollerLockName();

private:
    void MonitorLoop();
    void PollerLoop();
    void MonitorPass();
    // Starts the poller unless this instance has one; false when another poller lives.
    bool StartPoller();
    // Waits one period or until stopped; false when stopped.
    bool Pause();

    std::shared_ptr<cable::ICableDriver> m_driver;
    std::function<bool()> m_transferRunning;
    Report m_report;
    int m_periodMs;
    ipc::AutoResetEvent m_wake;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_pollerRunning{false};
    std::mutex m_threadsMutex;
    std::thread m_monitor;
    std::thread m_poller;
};

} // namespace trelk
