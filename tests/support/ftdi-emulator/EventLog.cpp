/*
 * Writes events as single lines, to standard error when tracing is on and to the record file when
 * a path is set. One mutex is held across each write, so lines from several threads do not mix.
 */
#include "tests/support/ftdi-emulator/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

namespace trelk::ftdiemu {

namespace {

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop resumes at the first unwritten byte.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void EventLog::Configure(const std::string& recordPath, bool trace)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = recordPath;
    m_trace = trace;
}

void EventLog::Record(int cable, const std::string& what)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_trace)
        WriteAll(STDERR_FILENO, "ftdi-emulator: cable " + std::to_string(cable) + ": " + what + "\n");
    if (m_path.empty())
        return;
    // O_APPEND puts each write at the file's current end, even with several writers.
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    WriteAll(fd, std::to_string(cable) + " " + what + "\n");
    ::close(fd);
}

void EventLog::Trace(const std::string& call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_trace)
        WriteAll(STDERR_FILENO, "ftdi-emulator: " + call + "\n");
}

} // namespace trelk::ftdiemu
