#include "platform/text/AtomicFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trelk::text {

namespace {

bool Fail(std::string* error, const std::string& what, const std::string& path)
{
    if (error)
        *error = what + " '" + path + "': " + std::strerror(errno);
    return false;
}

// The temporary files being written, for the signal handler. A slot is claimed with `used`
// and published with `ready`; the handler reads only published slots and calls only
// async-signal-safe functions.
struct PendingSlot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX]{};
};
std::array<PendingSlot, 8> g_pending;

class PendingTemporary {
public:
    explicit PendingTemporary(const std::string& path)
    {
        if (path.size() >= PATH_MAX)
            return;
        for (PendingSlot& slot : g_pending) {
            bool expected = false;
            if (slot.used.compare_exchange_strong(expected, true)) {
                std::memcpy(slot.path, path.c_str(), path.size() + 1);
                slot.ready.store(true);
                m_slot = &slot;
                return;
            }
        }
    }
    ~PendingTemporary()
    {
        if (m_slot) {
            m_slot->ready.store(false);
            m_slot->used.store(false);
        }
    }
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;

private:
    PendingSlot* m_slot = nullptr;
};

void RemovePendingAndReraise(int signal)
{
    for (PendingSlot& slot : g_pending)
        if (slot.ready.load())
            ::unlink(slot.path);
    // The process ends as the signal would have ended it, so its caller sees the usual status.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The process's umask, without changing it for other threads even for a moment.
mode_t CurrentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// An output that is a pipe, a FIFO, a terminal or a device is written to as it stands:
// replacing it would turn it into a regular file (or, for root, replace a system device).
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string* error)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Fail(error, "Cannot open", path);
    if (!WriteAll(fd, bytes)) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return Fail(error, "Cannot write", path);
    }
    if (::close(fd) != 0)
        return Fail(error, "Cannot write", path);
    return true;
}

bool ReplaceAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    std::string temp = path + ".XXXXXX";
    // The ending signals wait while the file is made and registered, so none can come
    // between and leave it behind.
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &previous);
    int fd = ::mkstemp(temp.data());
    int made = errno;
    std::optional<PendingTemporary> pending;
    if (fd >= 0)
        pending.emplace(temp);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = made;
    if (fd < 0)
        return Fail(error, "Cannot create a temporary file beside", path);

    // A replaced file keeps its permission bits; a new one gets what the user's umask allows.
    struct stat existing {};
    mode_t mode = 0666 & ~CurrentUmask();
    if (::stat(path.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;
    ::fchmod(fd, mode);

    if (!WriteAll(fd, bytes)) {
        int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        return Fail(error, "Cannot write", temp);
    }
    bool synced = ::fsync(fd) == 0;
    int saved = errno;
    if (::close(fd) != 0 || !synced) {
        if (synced)
            saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return Fail(error, "Cannot flush", temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return Fail(error, "Cannot replace", path);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return WriteInPlace(path, bytes, error);
    // A symbolic link to a regular file stays a link: the file it names is replaced.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string real = resolved;
            std::free(resolved);
            return ReplaceAtomically(real, bytes, error);
        }
    }
    return ReplaceAtomically(path, bytes, error);
}

void RemoveTemporaryFilesOnSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue; // an ignored or handled signal stays as its owner set it
        struct sigaction cleanup {};
        cleanup.sa_handler = &RemovePendingAndReraise;
        sigemptyset(&cleanup.sa_mask);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

} // namespace trelk::text
