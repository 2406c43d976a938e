#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelk::ftdiemu {

// The USB-level faults of the emulated cables (TRELK_FTDI_EMULATOR_FAULT); every fault applies
// to every cable. Transfer and byte numbers count from 1 per plugged-in cable.
struct FaultSettings {
    bool accessRefused = false;                    // access: opening is refused (no permission on the node)
    bool kernelDriver = false;                     // kernel-driver: the kernel's serial driver is bound
    std::optional<std::uint64_t> unplugAfterBytes; // unplug:N: the cable goes once N bytes went out
    std::vector<std::uint64_t> inTimeouts;         // in-timeout:N: bulk IN transfer N gets no packet
    std::vector<std::uint64_t> outTimeouts;        // out-timeout:N: bulk OUT transfer N is never taken

    bool operator==(const FaultSettings&) const = default;
};

// What the emulator is told by its environment variables (README.md beside this file).
struct EmulatorSettings {
    std::vector<std::string> sockets; // TRELK_FTDI_EMULATOR: one simulator socket per cable
    FaultSettings faults;
    std::uint32_t radioBaud = 16406;             // TRELK_FTDI_EMULATOR_RADIO_BAUD: the radio side's rate
    std::optional<std::uint8_t> pinnedLatencyMs; // TRELK_FTDI_EMULATOR_LATENCY: timer kept at this
    std::string logPath;                         // TRELK_FTDI_EMULATOR_LOG: the record of settings and events
    bool trace = false;                          // TRELK_FTDI_EMULATOR_TRACE=1: every libusb call to stderr

    bool operator==(const EmulatorSettings&) const = default;

    // Reads the variables; a value that cannot be read leaves `error` naming it.
    static EmulatorSettings FromEnvironment(std::string& error);
    // Adds one fault in its variable form; false when it cannot be read.
    bool AddFault(const std::string& text);
};

} // namespace trelk::ftdiemu
