/*
 * Turns the process environment into one settings value: which cables exist, how they misbehave
 * and what is logged. FromEnvironment treats an unset variable like an empty one, splits the list
 * variables at commas and hands each fault to AddFault, which reads a bare name or a name with a
 * number. An unreadable value does not stop the reading: its setting keeps its default and a
 * message goes to error.
 */
#include "tests/support/ftdi-emulator/EmulatorSettings.h"

#include <cstdlib>
#include <sstream>

namespace trelk::ftdiemu {

namespace {

std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// A decimal number from first to last (inclusive bounds), the whole text.
bool ParseNumber(const std::string& text, std::uint64_t first, std::uint64_t last, std::uint64_t& value)
{
    // At most 18 digits always fit in 64 bits, so stoull cannot throw; the digit check also
    // refuses the signs and leading spaces that stoull would accept.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return value >= first && value <= last;
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

bool EmulatorSettings::AddFault(const std::string& text)
{
    if (text == "access") {
        faults.accessRefused = true;
        return true;
    }
    if (text == "kernel-driver") {
        faults.kernelDriver = true;
        return true;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string name = text.substr(0, colon);
    std::uint64_t n = 0;
    // "in-timeout:3" gives the name "in-timeout" and n = 3; "unplug:" and "unplug:0" are refused,
    // since the counts start at 1.
    if (!ParseNumber(text.substr(colon + 1), 1, UINT64_MAX / 2, n))
        return false;
    // A repeated unplug replaces the earlier one, while timeouts add up.
    if (name == "unplug")
        faults.unplugAfterBytes = n;
    else if (name == "in-timeout")
        faults.inTimeouts.push_back(n);
    else if (name == "out-timeout")
        faults.outTimeouts.push_back(n);
    else
        return false;
    return true;
}

EmulatorSettings EmulatorSettings::FromEnvironment(std::string& error)
{
    error.clear();
    EmulatorSettings settings;
    settings.sockets = SplitCommas(Variable("TRELK_FTDI_EMULATOR"));
    // Readable faults still apply beside an unreadable one, and a later message overwrites an
    // earlier one.
    for (const std::string& fault : SplitCommas(Variable("TRELK_FTDI_EMULATOR_FAULT")))
        if (!settings.AddFault(fault))
            error = "TRELK_FTDI_EMULATOR_FAULT: cannot read the fault '" + fault + "'";
    std::uint64_t n = 0;
    if (const std::string baud = Variable("TRELK_FTDI_EMULATOR_RADIO_BAUD"); !baud.empty()) {
        if (ParseNumber(baud, 1, 12000000, n))
            settings.radioBaud = static_cast<std::uint32_t>(n);
        else
            error = "TRELK_FTDI_EMULATOR_RADIO_BAUD: not a rate: '" + baud + "'";
    }
    if (const std::string latency = Variable("TRELK_FTDI_EMULATOR_LATENCY"); !latency.empty()) {
        if (ParseNumber(latency, 1, 255, n))
            settings.pinnedLatencyMs = static_cast<std::uint8_t>(n);
        else
            error = "TRELK_FTDI_EMULATOR_LATENCY: not 1 to 255 ms: '" + latency + "'";
    }
    settings.logPath = Variable("TRELK_FTDI_EMULATOR_LOG");
    settings.trace = Variable("TRELK_FTDI_EMULATOR_TRACE") == "1";
    return settings;
}

} // namespace trelk::ftdiemu
