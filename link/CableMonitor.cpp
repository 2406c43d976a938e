#include "link/CableMonitor.h"

#include "link/TransferAgent.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedWords.h"

#include <chrono>

namespace trelk {

namespace {

enum Word : std::size_t { kPollerRuns = 0, kCableFound = 1, kTransferRuns = 2, kCableCount = 3 };

// Whether word 2 says a transfer runs. A word 2 that no instance holds the transfer hold for
// was left by one that died mid-transfer: it is cleared, or every instance would wait forever.
bool TransferRunsSomewhere(ipc::SharedWords& words)
{
    if (words.Read(kTransferRuns) != 1)
        return false;
    if (!ipc::NamedMutex(ipc::kTransferHoldName).TryAcquire().Held())
        return true;
    words.Write(kTransferRuns, 0);
    return false;
}

} // namespace

const char* CableMonitor::PollerLockName()
{
    return "ZantTrelkFileMap.poller";
}

CableMonitor::CableMonitor(std::shared_ptr<cable::ICableDriver> driver, std::function<bool()> transferRunning,
                           Report report, int periodMs)
    : m_driver(std::move(driver)), m_transferRunning(std::move(transferRunning)), m_report(std::move(report)),
      m_periodMs(periodMs)
{
}

CableMonitor::~CableMonitor()
{
    Stop();
}

void CableMonitor::Start()
{
    std::lock_guard<std::mutex> lock(m_threadsMutex);
    if (m_monitor.joinable())
        return;
    m_quit.store(false);
    m_monitor = std::thread([this] { MonitorLoop(); });
}

void CableMonitor::Stop()
{
    if (m_pollerRunning.load()) {
        // Another instance's monitor starts its own poller on its next pass.
        if (auto words = ipc::SharedWords::Open(ipc::kCableMonitorMemoryName))
            words->Write(kPollerRuns, 0);
    }
    m_quit.store(true);
    // Both threads may be waiting; the event wakes one per Set and a thread that wakes to
    // quit passes it on. The monitor goes first: it is the one that starts pollers.
    m_wake.Set();
    if (m_monitor.joinable())
        m_monitor.join();
    std::lock_guard<std::mutex> lock(m_threadsMutex);
    if (m_poller.joinable()) {
        m_wake.Set();
        m_poller.join();
    }
}

bool CableMonitor::Pause()
{
    if (m_quit.load())
        return false;
    m_wake.Wait(m_periodMs);
    if (m_quit.load()) {
        m_wake.Set(); // pass the wake-up on to the other thread
        return false;
    }
    return true;
}

void CableMonitor::MonitorLoop()
{
    while (!m_quit.load()) {
        if (m_transferRunning && m_transferRunning()) {
            if (!Pause())
                return;
            continue;
        }
        MonitorPass();
        if (!Pause())
            return;
    }
}

void CableMonitor::MonitorPass()
{
    ipc::NamedMutexLock monitorLock = ipc::NamedMutex(ipc::kMonitorMutexName).Acquire();
    bool usable = false;
    int count = 0;
    if (auto words = ipc::SharedWords::Open(ipc::kCableMonitorMemoryName)) {
        count = static_cast<int>(words->Read(kCableCount));
        if (!m_pollerRunning.load()) {
            // Word 0 says a poller runs; the poller lock says whether it is still alive.
            if (words->Read(kPollerRuns) != 1 || ipc::NamedMutex(PollerLockName()).TryAcquire().Held()) {
                if (StartPoller())
                    words->Write(kPollerRuns, 1);
            }
        }
        usable = !TransferRunsSomewhere(*words) && words->Read(kCableFound) == 1 && count <= 1;
    } else {
        StartPoller();
    }
    m_report(usable, count);
}

bool CableMonitor::StartPoller()
{
    std::lock_guard<std::mutex> lock(m_threadsMutex);
    if (m_pollerRunning.load() || m_quit.load())
        return false;
    ipc::NamedMutexLock pollerLock = ipc::NamedMutex(PollerLockName()).TryAcquire();
    if (!pollerLock.Held())
        return false;
    if (m_poller.joinable())
        m_poller.join();
    m_pollerRunning.store(true);
    m_poller = std::thread([this, held = std::move(pollerLock)]() mutable {
        PollerLoop();
        held.Release();
        m_pollerRunning.store(false);
    });
    return true;
}

void CableMonitor::PollerLoop()
{
    // The poller's own reference keeps the block alive while it runs.
    std::unique_ptr<ipc::SharedWords> words;
    TransferAgent agent(m_driver);
    while (!m_quit.load()) {
        if (!words)
            words = ipc::SharedWords::Create(ipc::kCableMonitorMemoryName);
        if (words) {
            if ((m_transferRunning && m_transferRunning()) || TransferRunsSomewhere(*words)) {
                if (!Pause())
                    return;
                continue;
            }
            words->Write(kPollerRuns, 1);
            int count = 0;
            {
                ipc::NamedMutexLock linkLock = ipc::NamedMutex(ipc::kRadioLinkMutexName).Acquire();
                count = agent.CountCables();
            }
            words->Write(kCableCount, static_cast<std::uint32_t>(count));
            words->Write(kCableFound, count > 0 ? 1 : 0);
        }
        if (!Pause())
            return;
    }
}

} // namespace trelk
