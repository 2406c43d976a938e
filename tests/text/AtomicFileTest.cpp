#include "platform/text/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace trelk::text {
namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/trelk-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        ::umask(m_umask);
        std::filesystem::remove_all(m_dir);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static mode_t ModeOf(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // Only the given names are in the directory: no temporary file was left behind.
    void ExpectOnly(std::initializer_list<std::string> names)
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            found.insert(entry.path().filename().string());
        EXPECT_EQ(found, std::set<std::string>(names));
    }

    std::string m_dir;
    mode_t m_umask = ::umask(022);
};

TEST_F(AtomicFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode)
{
    struct Case {
        mode_t umask;
        mode_t existing; // 0: the file is new
        mode_t expected;
    } cases[] = {
        {077, 0, 0600},    {022, 0, 0644},    {027, 0, 0640},    {002, 0, 0664},
        {077, 0644, 0644}, {022, 0600, 0600}, {000, 0640, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask << " existing " << c.existing);
        const std::string path = Path("profile.ky0");
        std::filesystem::remove(path);
        if (c.existing) {
            std::ofstream(path) << "old";
            ASSERT_EQ(::chmod(path.c_str(), c.existing), 0);
        }
        ::umask(c.umask);
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(path, "new", &error)) << error;
        EXPECT_EQ(ModeOf(path), c.expected);
        EXPECT_EQ(ReadAll(path), "new");
    }
    ExpectOnly({"profile.ky0"});
}

TEST_F(AtomicFileTest, OutputsThatAreNotRegularFilesAreWrittenToAndKept)
{
    // A FIFO with a reader: it gets the bytes and stays a FIFO.
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadAll(fifo); });
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(fifo, "through the pipe", &error)) << error;
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    struct stat info {};
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));

    // A character device (a null device made in the temporary directory, where that is
    // allowed) is written to, never replaced by a regular file.
    const std::string device = Path("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_TRUE(WriteFileAtomically(device, "discarded", &error)) << error;
        ASSERT_EQ(::lstat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
    }

    // A directory is refused with its reason and nothing is left.
    ASSERT_EQ(::mkdir(Path("dir").c_str(), 0700), 0);
    EXPECT_FALSE(WriteFileAtomically(Path("dir"), "x", &error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;

    // A symbolic link to a regular file stays a link; the file it names is replaced.
    std::ofstream(Path("target")) << "old";
    ASSERT_EQ(::symlink("target", Path("link").c_str()), 0);
    EXPECT_TRUE(WriteFileAtomically(Path("link"), "new", &error)) << error;
    ASSERT_EQ(::lstat(Path("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadAll(Path("target")), "new");
    if (std::filesystem::exists(device))
        ExpectOnly({"pipe", "null", "dir", "target", "link"});
    else
        ExpectOnly({"pipe", "dir", "target", "link"});
}

} // namespace
} // namespace trelk::text
