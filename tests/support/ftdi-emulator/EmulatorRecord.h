#pragma once

// Reading the emulator's record file back in a test (README.md, "Record").

#include <fstream>
#include <string>

namespace trelk::ftdiemu {

// The values of the last record of `cable` whose event is `what`; empty when there is none.
inline std::string LastRecord(const std::string& recordPath, const std::string& what, int cable = 0)
{
    std::ifstream in(recordPath);
    const std::string prefix = std::to_string(cable) + " " + what + " ";
    std::string line, last;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            last = line.substr(prefix.size());
    return last;
}

// Whether the record holds exactly this event of `cable`.
inline bool Recorded(const std::string& recordPath, const std::string& event, int cable = 0)
{
    std::ifstream in(recordPath);
    const std::string wanted = std::to_string(cable) + " " + event;
    std::string line;
    while (std::getline(in, line))
        if (line == wanted)
            return true;
    return false;
}

} // namespace trelk::ftdiemu
