#include "platform/ipc/NamedMutex.h"

#include "platform/ipc/RuntimeDirectory.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace trelk::ipc {

NamedMutexLock& NamedMutexLock::operator=(NamedMutexLock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void NamedMutexLock::Release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

NamedMutex::NamedMutex(std::string name) : m_name(std::move(name)) {}

NamedMutexLock NamedMutex::Acquire() const
{
    return Take(true);
}

NamedMutexLock NamedMutex::Acquire(const std::function<void()>& waiting) const
{
    bool busy = false;
    NamedMutexLock lock = Take(false, &busy);
    if (lock.Held() || !busy)
        return lock;
    if (waiting)
        waiting();
    return Take(true);
}

NamedMutexLock NamedMutex::TryAcquire() const
{
    return Take(false);
}

NamedMutexLock NamedMutex::AcquireShared() const
{
    return Take(true, nullptr, true);
}

NamedMutexLock NamedMutex::Take(bool wait, bool* busy, bool shared) const
{
    std::string path = RuntimePath(m_name, ".lock");
    if (path.empty())
        return {};
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {};
    const int mode = shared ? LOCK_SH : LOCK_EX;
    if (LockFile(fd, wait ? mode : mode | LOCK_NB))
        return NamedMutexLock(fd);
    if (busy)
        *busy = errno == EWOULDBLOCK;
    ::close(fd);
    return {};
}

bool LockFile(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace trelk::ipc
