#include "platform/ipc/AutoResetEvent.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/RuntimeDirectory.h"
#include "platform/ipc/SharedWords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelk::ipc {
namespace {

class NamedObjectsTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/trelk-ipc-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_base = pattern;
        ::setenv("XDG_RUNTIME_DIR", m_base.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_base); }

    std::string m_base;
};

TEST_F(NamedObjectsTest, RuntimeDirectoryIsPrivateAndNamesArePlain)
{
    std::string directory = RuntimeDirectory();
    ASSERT_EQ(directory, m_base + "/trelk");
    struct stat info {};
    ASSERT_EQ(::stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(RuntimePath(kRadioLinkMutexName, ".lock"), directory + "/" + kRadioLinkMutexName + ".lock");
    for (const char* bad : {"", "../escape", "a/b", ".hidden", "sp ace"})
        EXPECT_TRUE(RuntimePath(bad, ".lock").empty()) << bad;

    // A directory others can enter is not used for the named objects.
    ASSERT_EQ(::chmod(directory.c_str(), 0755), 0);
    EXPECT_TRUE(RuntimeDirectory().empty());
}

TEST_F(NamedObjectsTest, RuntimeDirectoryProblemSaysWhatIsWrong)
{
    const std::string directory = m_base + "/trelk";
    const std::string elsewhere = m_base + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* problem; // the start of the reason; empty: usable
    } cases[] = {
        {"created private", [] {}, ""},
        {"world-writable", [&] { ::mkdir(directory.c_str(), 0700); ::chmod(directory.c_str(), 0777); },
         "is writable by others (mode 0777"},
        {"readable by the group", [&] { ::mkdir(directory.c_str(), 0700); ::chmod(directory.c_str(), 0750); },
         "is open to others (mode 0750"},
        {"a symbolic link to a private directory", [&] { ::symlink(elsewhere.c_str(), directory.c_str()); },
         "is a symbolic link"},
        {"a file", [&] { ::close(::open(directory.c_str(), O_CREAT | O_WRONLY, 0600)); }, "is not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(directory);
        c.make();
        const RuntimeDirectoryCheck check = CheckRuntimeDirectory();
        EXPECT_EQ(check.path, directory);
        EXPECT_EQ(check.problem.rfind(c.problem, 0), 0u) << check.problem;
        EXPECT_EQ(check.problem.empty(), std::string(c.problem).empty()) << check.problem;
    }
    if (::geteuid() == 0) {
        std::filesystem::remove_all(directory);
        ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
        ASSERT_EQ(::chown(directory.c_str(), 4242, 4242), 0);
        EXPECT_EQ(CheckRuntimeDirectory().problem, "belongs to another user (uid 4242)");
    }
}

TEST_F(NamedObjectsTest, AcquireSaysOnceThatItWaits)
{
    NamedMutex mutex(kRadioLinkMutexName);
    std::atomic<int> told{0};
    NamedMutexLock free = mutex.Acquire([&] { ++told; });
    ASSERT_TRUE(free.Held());
    EXPECT_EQ(told, 0) << "a free mutex is taken without a word";
    std::thread other([&] {
        NamedMutexLock later = NamedMutex(kRadioLinkMutexName).Acquire([&] { ++told; });
        EXPECT_TRUE(later.Held());
    });
    while (told == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    free.Release();
    other.join();
    EXPECT_EQ(told, 1);
}

TEST_F(NamedObjectsTest, NamedMutexExcludesEveryOtherHolding)
{
    NamedMutex mutex(kRadioLinkMutexName);
    NamedMutexLock first = mutex.Acquire();
    ASSERT_TRUE(first.Held());
    // Another holding in the same process (another thread would do the same) must wait.
    EXPECT_FALSE(NamedMutex(kRadioLinkMutexName).TryAcquire().Held());
    EXPECT_TRUE(NamedMutex(kMonitorMutexName).TryAcquire().Held()); // names are separate

    // Another process too; and a holder that dies without releasing frees the mutex.
    pid_t child = ::fork();
    if (child == 0) {
        bool blocked = !NamedMutex(kRadioLinkMutexName).TryAcquire().Held();
        _exit(blocked ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Release();
    child = ::fork();
    if (child == 0) {
        NamedMutexLock held = NamedMutex(kRadioLinkMutexName).Acquire();
        _exit(held.Held() ? 0 : 1); // ends without releasing
    }
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(mutex.TryAcquire().Held());

    EXPECT_FALSE(NamedMutex("not/plain").Acquire().Held());
}

TEST_F(NamedObjectsTest, SharedWordsLiveWhileHeldAndStartZeroed)
{
    EXPECT_EQ(SharedWords::Open(kCableMonitorMemoryName), nullptr); // nobody created it

    auto poller = SharedWords::Create(kCableMonitorMemoryName);
    ASSERT_NE(poller, nullptr);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(poller->Read(i), 0u);
    poller->Write(2, 1);
    poller->Write(3, 2);
    poller->Write(SharedWords::kWordCount, 9); // outside: ignored
    EXPECT_EQ(poller->Read(SharedWords::kWordCount), 0u);

    auto monitor = SharedWords::Open(kCableMonitorMemoryName);
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->Read(2), 1u);
    EXPECT_EQ(monitor->Read(3), 2u);
    monitor->Write(2, 0);
    EXPECT_EQ(poller->Read(2), 0u);

    // A second creator while it lives joins it and keeps the words.
    auto other = SharedWords::Create(kCableMonitorMemoryName);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Read(3), 2u);

    other.reset();
    monitor.reset();
    poller.reset();
    EXPECT_EQ(SharedWords::Open(kCableMonitorMemoryName), nullptr);
}

TEST_F(NamedObjectsTest, SharedWordsOfACrashedCreatorAreReset)
{
    pid_t child = ::fork();
    if (child == 0) {
        auto words = SharedWords::Create(kCableMonitorMemoryName);
        if (!words)
            _exit(1);
        words->Write(0, 1);
        words->Write(3, 5);
        _exit(0); // no destructor runs: the holder dies with the block marked as polled
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(SharedWords::Open(kCableMonitorMemoryName), nullptr);
    auto words = SharedWords::Create(kCableMonitorMemoryName);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->Read(0), 0u);
    EXPECT_EQ(words->Read(3), 0u);
}

TEST(AutoResetEventTest, WakesOneWaitAndResetsItself)
{
    AutoResetEvent event;
    EXPECT_FALSE(event.Wait(1));
    event.Set();
    EXPECT_TRUE(event.Wait(1000));
    EXPECT_FALSE(event.Wait(1)); // reset by the wait that saw it
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(1));
}

} // namespace
} // namespace trelk::ipc
