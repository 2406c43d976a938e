#pragma once

#include <string>
#include <string_view>

namespace trelk::text {

// Writes bytes to path so that readers see either the old file or the whole new one, never a
// part: the bytes go to a temporary file in the same directory, are flushed to disk, and the
// temporary file is renamed over path. An existing file keeps its permission bits; a new one
// gets 0666 less the umask. A symbolic link to a regular file stays a link (the file it names
// is replaced). An existing path that is not a regular file (a FIFO, a device, /dev/stdout on
// a pipe) is written to directly and never replaced. On failure path is untouched, the
// temporary file is removed and error (when given) says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files of the writes in progress and
// then end the process as the signal would have. Signals that are ignored or handled already
// are left as they are. Programs call this once at start.
void RemoveTemporaryFilesOnSignals();

} // namespace trelk::text
