// The cable monitor of several program instances in one process (each monitor is one
// instance: the named locks are per open file, so they exclude each other as processes do),
// over simulated cables: sockets with a cable description in a temporary directory.

#include "link/CableMonitor.h"
#include "platform/cable/SimCableDriver.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedWords.h"

#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace trelk {
namespace {

constexpr int kPeriodMs = 50;

// A directory of attached cables; a cable is a listening socket with its description beside.
class CableDirectory {
public:
    CableDirectory() : m_dir(testing::MakeTempDir("trelk-cables")) {}
    ~CableDirectory()
    {
        for (int fd : m_sockets)
            ::close(fd);
        std::filesystem::remove_all(m_dir);
    }
    void Attach(const std::string& name, const std::string& description = "Kyt Dozara Trelk Cable")
    {
        const std::string path = m_dir + "/" + name;
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::listen(fd, 1);
        m_sockets.push_back(fd);
        std::ofstream(path + ".desc") << description << "\n";
    }
    std::shared_ptr<cable::ICableDriver> Driver() const
    {
        return std::make_shared<cable::SimCableDriver>(m_dir);
    }

private:
    std::string m_dir;
    std::vector<int> m_sockets;
};

// What one instance's monitor reported last.
struct Reports {
    std::mutex mutex;
    int count = -1;
    bool usable = false;
    int reports = 0;
    CableMonitor::Report Callback()
    {
        return [this](bool isUsable, int cableCount) {
            std::lock_guard<std::mutex> lock(mutex);
            usable = isUsable;
            count = cableCount;
            ++reports;
        };
    }
    bool Usable()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return usable;
    }
    int Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
};

template <typename Condition> bool Eventually(Condition condition, int timeoutMs = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class CableMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named objects of this test only.
        m_runtime = testing::MakeTempDir("trelk-runtime");
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_runtime); }
    std::string m_runtime;
};

TEST_F(CableMonitorTest, OneCableIsUsableTwoAreNotAndOnlyOneInstancePolls)
{
    CableDirectory cables;
    cables.Attach("cable0");
    cables.Attach("mouse", "Some Other Device");
    Reports first, second;
    CableMonitor a(cables.Driver(), {}, first.Callback(), kPeriodMs);
    CableMonitor b(cables.Driver(), {}, second.Callback(), kPeriodMs);
    a.Start();
    b.Start();
    ASSERT_TRUE(Eventually([&] { return first.Usable() && second.Usable(); }));
    EXPECT_EQ(first.Count(), 1);
    EXPECT_NE(a.RunsPoller(), b.RunsPoller());

    cables.Attach("cable1");
    ASSERT_TRUE(Eventually([&] { return first.Count() == 2 && second.Count() == 2; }));
    EXPECT_FALSE(first.Usable());
    EXPECT_FALSE(second.Usable());
}

TEST_F(CableMonitorTest, PollingMovesToAnotherInstanceWhenThePollerEndsOrVanishes)
{
    CableDirectory cables;
    cables.Attach("cable0");
    Reports first, second;
    auto a =
        std::make_unique<CableMonitor>(cables.Driver(), std::function<bool()>{}, first.Callback(), kPeriodMs);
    a->Start();
    ASSERT_TRUE(Eventually([&] { return a->RunsPoller(); }));
    CableMonitor b(cables.Driver(), {}, second.Callback(), kPeriodMs);
    b.Start();
    ASSERT_TRUE(Eventually([&] { return second.Usable(); }));
    EXPECT_FALSE(b.RunsPoller());
    a.reset();
    ASSERT_TRUE(Eventually([&] { return b.RunsPoller(); }));

    // A poller that vanished without handing over, as after a crash: word 0 still says a
    // poller runs and the block stays alive (held here), but the poller's lock is free.
    b.Stop();
    auto words = ipc::SharedWords::Create(ipc::kCableMonitorMemoryName);
    ASSERT_TRUE(words);
    words->Write(0, 1);
    Reports third;
    CableMonitor c(cables.Driver(), {}, third.Callback(), kPeriodMs);
    c.Start();
    EXPECT_TRUE(Eventually([&] { return c.RunsPoller(); }));
    EXPECT_TRUE(Eventually([&] { return third.Usable(); }));
}

TEST_F(CableMonitorTest, ATransferAnywhereMakesTheCableUnusableAndPausesPolling)
{
    CableDirectory cables;
    cables.Attach("cable0");
    std::atomic<bool> transfer{false};
    Reports mine, other;
    CableMonitor a(
        cables.Driver(), [&] { return transfer.load(); }, mine.Callback(), kPeriodMs);
    CableMonitor b(cables.Driver(), {}, other.Callback(), kPeriodMs);
    a.Start();
    b.Start();
    ASSERT_TRUE(Eventually([&] { return mine.Usable() && other.Usable(); }));
    // The transferring instance marks word 2 under its transfer hold (the orchestrator does)
    // and sets its own flag.
    auto words = ipc::SharedWords::Open(ipc::kCableMonitorMemoryName);
    ASSERT_TRUE(words);
    transfer = true;
    ipc::NamedMutexLock hold = ipc::NamedMutex(ipc::kTransferHoldName).AcquireShared();
    ASSERT_TRUE(hold.Held());
    words->Write(2, 1);
    ASSERT_TRUE(Eventually([&] { return !other.Usable(); }));
    // The transferring instance's own monitor stays quiet meanwhile.
    int reportsBefore = 0;
    {
        std::lock_guard<std::mutex> lock(mine.mutex);
        reportsBefore = mine.reports;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * kPeriodMs));
    {
        std::lock_guard<std::mutex> lock(mine.mutex);
        EXPECT_LE(mine.reports, reportsBefore + 1);
    }
    transfer = false;
    words->Write(2, 0);
    hold.Release();
    EXPECT_TRUE(Eventually([&] { return mine.Usable() && other.Usable(); }));

    // An instance that died mid-transfer leaves word 2 set without a hold: it is cleared.
    words->Write(2, 1);
    EXPECT_TRUE(Eventually([&] { return words->Read(2) == 0 && other.Usable(); }));
}

} // namespace
} // namespace trelk
