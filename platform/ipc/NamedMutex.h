#pragma once

#include <functional>
#include <string>

namespace trelk::ipc {

// One holding of a named mutex; released when destroyed (or by Release). A holding is an
// flock on its own descriptor of the lock file, so it excludes every other holding, in this
// process and in others, and a crashed holder never leaves the lock taken.
class NamedMutexLock {
public:
    NamedMutexLock() = default;
    explicit NamedMutexLock(int fd) : m_fd(fd) {}
    NamedMutexLock(NamedMutexLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    NamedMutexLock& operator=(NamedMutexLock&& other) noexcept;
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    ~NamedMutexLock() { Release(); }

    bool Held() const { return m_fd >= 0; }
    void Release();

private:
    int m_fd = -1;
};

// A mutex shared by all running instances of one user, known by its name: a lock file in the
// runtime directory.
class NamedMutex {
public:
    explicit NamedMutex(std::string name);

    // Waits without limit. The result is not held when the lock file cannot be opened.
    NamedMutexLock Acquire() const;
    // Acquire, calling waiting() once first when another holding exists, so that the caller
    // can say why it does not go on.
    NamedMutexLock Acquire(const std::function<void()>& waiting) const;
    // Does not wait; the result is not held when another holding exists.
    NamedMutexLock TryAcquire() const;
    // A shared holding: any number exist together and all of them exclude the exclusive ones,
    // so TryAcquire() tells whether any shared holder lives. Waits for exclusive holders.
    NamedMutexLock AcquireShared() const;

    const std::string& Name() const { return m_name; }

private:
    // busy (when given) tells whether a lock that was not had is held by someone else.
    NamedMutexLock Take(bool wait, bool* busy = nullptr, bool shared = false) const;

    std::string m_name;
};

// flock(fd, operation), tried again when a signal interrupts it. False when the lock cannot be
// had (with LOCK_NB: another holding exists).
bool LockFile(int fd, int operation);

// The names of the two machine-wide mutexes: the radio-link mutex (held while cables are
// counted and while a transfer talks to the radio) and the monitor mutex (held by a cable
// monitor pass while it reads the shared words).
inline constexpr const char* kRadioLinkMutexName = "6E79D9DD-1F26-44a5-B5D6-4A2BD1DDC5B5";
inline constexpr const char* kMonitorMutexName = "BA08E0C2-ACCF-49b5-AED7-FA64B8BE69A8";
// Held shared by every instance while its transfer has shared word 2 set, so that a word 2
// left behind by an instance that died mid-transfer is recognised (no holder) and cleared.
inline constexpr const char* kTransferHoldName = "ZantTrelkFileMap.transfer";

} // namespace trelk::ipc
