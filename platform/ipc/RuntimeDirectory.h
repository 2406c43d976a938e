#pragma once

#include <string>

namespace trelk::ipc {

// The directory that holds the named objects shared by all running instances of one user:
// "$XDG_RUNTIME_DIR/trelk", or "/tmp/trelk-<uid>" when the variable is unset. It is created
// with mode 0700; an existing one must belong to the user and be private to them. Empty when
// no such directory can be had.
std::string RuntimeDirectory();

// The runtime directory's path and, when it cannot be used, what is wrong with it ("is
// writable by others (mode 0777)", "belongs to another user", "is a symbolic link", ...);
// problem is empty when the directory is usable. Creates it when it is missing.
struct RuntimeDirectoryCheck {
    std::string path;
    std::string problem;
};
RuntimeDirectoryCheck CheckRuntimeDirectory();

// The path of the object `name` in the runtime directory with the given suffix; empty when
// there is no runtime directory. Names are used as they stand, so they must be plain names
// (letters, digits, '-', '_', '.'); anything else gives an empty path.
std::string RuntimePath(const std::string& name, const char* suffix);

} // namespace trelk::ipc
