#include "platform/ipc/RuntimeDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace trelk::ipc {

namespace {

// Why path is not a directory private to this user; empty when it is one.
std::string PrivacyProblem(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::string("cannot be examined: ") + std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return "is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return "is not a directory";
    if (info.st_uid != ::getuid())
        return "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        const char* what = (info.st_mode & 022) != 0 ? "is writable by others" : "is open to others";
        return std::string(what) + " (mode " + mode + ", it must be 0700)";
    }
    return {};
}

} // namespace

RuntimeDirectoryCheck CheckRuntimeDirectory()
{
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    RuntimeDirectoryCheck check;
    check.path = (base && *base) ? std::string(base) + "/trelk" : "/tmp/trelk-" + std::to_string(::getuid());
    if (::mkdir(check.path.c_str(), 0700) != 0 && errno != EEXIST)
        check.problem = std::string("cannot be created: ") + std::strerror(errno);
    else
        check.problem = PrivacyProblem(check.path);
    return check;
}

std::string RuntimeDirectory()
{
    RuntimeDirectoryCheck check = CheckRuntimeDirectory();
    return check.problem.empty() ? check.path : std::string();
}

std::string RuntimePath(const std::string& name, const char* suffix)
{
    if (name.empty() || name[0] == '.')
        return {};
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '_' || c == '.';
        if (!plain)
            return {};
    }
    std::string directory = RuntimeDirectory();
    if (directory.empty())
        return {};
    return directory + "/" + name + suffix;
}

} // namespace trelk::ipc
