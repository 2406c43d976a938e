#pragma once

#include "sim/FaultPlan.h"
#include "sim/RadioFrame.h"
#include "sim/RadioMemory.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace trelk::sim {

using SimClock = std::chrono::steady_clock;

// Where the radio keeps what its commands touch.
namespace radio_map {
inline constexpr uint32_t kFrequencyRecords = 0x10800; // 6 bytes per frequency index
inline constexpr uint32_t kFrequencyCount = 0x10A92;   // limit block byte 6
inline constexpr uint32_t kLimitFlags = 0x10A93;       // limit block byte 7
inline constexpr uint8_t kProgrammingModeBit = 0x20;   // bit 5 of limit block byte 7
} // namespace radio_map

// Command and response codes. Requests, answers and the radio's choices for what the program
// leaves open are listed in sim/README.md.
namespace radio_code {
inline constexpr uint8_t kAck = 0x50;
inline constexpr uint8_t kReset = 0x10;
inline constexpr uint8_t kRead = 0x11;
inline constexpr uint8_t kWrite = 0x17;
inline constexpr uint8_t kPrepare = 0x22;
inline constexpr uint8_t kQuery = 0x23;
inline constexpr uint8_t kControl = 0x38;
inline constexpr uint8_t kFrequency = 0x9A;
inline constexpr uint8_t kReadAnswer = 0x80;
inline constexpr uint8_t kWriteDone = 0x84;
inline constexpr uint8_t kWriteRefused = 0x85;
inline constexpr uint8_t kPrepareAnswer = 0xA2;
inline constexpr uint8_t kQueryAnswer = 0xA3;
inline constexpr uint8_t kControlAnswer = 0xB8;
inline constexpr uint8_t kFrequencyAnswer = 0x9B;
inline constexpr uint8_t kNotSupported = 0x8F;
inline constexpr uint8_t kStatusQuery = 0x09;
inline constexpr uint8_t kFirmwareQuery = 0x03;
inline constexpr uint8_t kStatusHighBits = 0x60; // radio-owned bits above the 5-bit status
inline constexpr uint8_t kStatusCorruptedMemory = 8; // cleared by the factory reset
} // namespace radio_code

// The cable's rate: 16406 baud, 10 bits a byte (start, 8 data, stop).
inline constexpr std::chrono::microseconds kCableByteTime{10 * 1000000 / 16406};

struct RadioOptions {
    bool pace = false;                          // bytes move at the cable's rate
    std::chrono::milliseconds turnaround{0};    // wait between a request's end and the answer
    std::chrono::milliseconds rebootTime{1000}; // silent time after the reset command
    // A frame whose bytes pause longer than this is forgotten, as the radio's receiver does.
    std::chrono::milliseconds frameTimeout{100};
    FaultPlan faults;
    // Receives one line per frame in either direction and per injected fault (no newline).
    std::function<void(const std::string&)> trace;
};

// One request the radio accepted (check byte good), in arrival order. The radio keeps the
// latest 100000 or more.
struct LoggedRequest {
    RadioFrame frame;
    uint8_t answerCode = 0; // response code sent; 0x50 for the reset (acknowledgement only);
                            // 0 when the radio stayed silent (rebooting)
};

// The radio's side of the cable as a state machine without threads or sockets: bytes from the
// PC go in with the time they arrive; the echo and the answers come out with the time they are
// due on the line. Not thread-safe; SimulatorServer serialises its use.
class SimulatedRadio {
public:
    explicit SimulatedRadio(RadioMemory memory, RadioOptions options = {});

    // A PC opened the cable: any partial frame is forgotten; a pulled cable is back.
    void Connect(SimClock::time_point now);
    // The PC closed the cable: undelivered output is dropped.
    void Disconnect();

    // Bytes written by the PC, handed to the radio at `now`.
    void Receive(std::span<const uint8_t> bytes, SimClock::time_point now);
    // Removes and returns the output bytes due at or before `now`.
    std::vector<uint8_t> TakeDue(SimClock::time_point now);
    // When the next output byte or hang-up is due; empty when nothing is pending.
    std::optional<SimClock::time_point> NextDue() const;
    // True when the cable-pulled fault has fired and all bytes before it were taken: the
    // connection is to be closed. Stays true until the next Connect.
    bool HangUpDue(SimClock::time_point now) const;
    bool CablePulled() const { return m_pulled; }

    // Removes and returns every pending output byte, regardless of its time.
    std::vector<uint8_t> TakeAll();
    // Receive(request, now) then TakeAll(): echo followed by the answer, for fast tests.
    std::vector<uint8_t> Exchange(std::span<const uint8_t> request);

    RadioMemory& Memory() { return m_memory; }
    const RadioMemory& Memory() const { return m_memory; }
    FaultPlan& Faults() { return m_options.faults; }
    const std::vector<LoggedRequest>& Requests() const { return m_requests; }
    uint64_t AnswerBytesSent() const { return m_answerBytes; }

private:
    struct Output {
        SimClock::time_point due;
        uint8_t byte;
    };

    void HandleFrame(const RadioFrame& frame, SimClock::time_point now);
    void Answer(std::vector<uint8_t> answer, uint8_t answerCode, uint8_t query, SimClock::time_point now);
    void Log(const RadioFrame& frame, uint8_t answerCode);
    std::vector<uint8_t> Respond(const RadioFrame& request, uint8_t& answerCode);
    // Inverts the garbled bytes of a write that has just been stored.
    void Garble(uint32_t address, std::size_t length);
    void QueueOutput(uint8_t byte, SimClock::time_point due);
    SimClock::time_point NextSlot(SimClock::time_point earliest, SimClock::time_point& free) const;
    void QueueRadioByte(uint8_t byte, SimClock::time_point earliest);
    void QueueEcho(uint8_t byte, SimClock::time_point sent);
    double Random();
    void Trace(const std::string& line) const;

    RadioMemory m_memory;
    RadioOptions m_options;
    FrameReader m_reader;
    std::deque<Output> m_output;
    std::vector<LoggedRequest> m_requests;
    std::mt19937_64 m_random;
    SimClock::time_point m_radioFree{};    // when the radio's last queued byte has left
    SimClock::time_point m_echoFree{};     // when the cable's last echoed byte is back
    SimClock::time_point m_lastReceived{}; // arrival of the last byte from the PC
    SimClock::time_point m_silentUntil{};  // end of the reboot after a reset
    std::optional<SimClock::time_point> m_hangUpAt;
    uint64_t m_answerBytes = 0;
    uint64_t m_answers = 0;
    bool m_pulled = false;
    bool m_pullSpent = false;
};

} // namespace trelk::sim
