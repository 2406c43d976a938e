#pragma once

#include <mutex>
#include <string>

namespace trelk::ftdiemu {

// Where the emulator tells what happened: the record file a test reads back (one line per
// setting or event, "<cable> <what> [values]", appended so several processes can share one
// file) and, when tracing, every libusb call on stderr.
class EventLog {
public:
    void Configure(const std::string& recordPath, bool trace);
    void Record(int cable, const std::string& what);
    void Trace(const std::string& call);
    bool Tracing() const { return m_trace; }

private:
    std::mutex m_mutex;
    std::string m_path;
    bool m_trace = false;
};

} // namespace trelk::ftdiemu
