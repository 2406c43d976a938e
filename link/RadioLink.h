#pragma once

#include "link/CablePort.h"
#include "link/ResponseParser.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace trelk {

// The radio's programming protocol over a cable port: opens and configures the port, sends
// request frames (reading back the cable's line echo), parses the acknowledged responses with
// their check byte, retries, and offers the requests the transfer jobs need. Every failure is
// a result of -1 (0 from a read that carried no data); the link never throws and never shows
// anything. Used by one thread at a time.
class RadioLink {
public:
    static constexpr int kAttempts = 2;          // per request, per send and per plain read
    static constexpr int kResponseAttempts = 20; // per acknowledgement and header byte
    static constexpr int kOpenRetryDelaysMs[] = {500, 1000};
    static constexpr std::uint32_t kBaudRate = 16406;
    static constexpr std::uint32_t kTimeoutMs = 120;
    static constexpr int kMaxChunk = 32;
    // More sends of a request whose answer was lost or damaged, above the attempts of one
    // exchange: read chunks, write chunks, frequency records and the frequency count carry
    // the same bytes to the same address each time, so repeating them is safe. The reset,
    // the preparation and the status and firmware queries are not repeated.
    static constexpr int kRepeats = 2;
    // After a broken answer the line is read until it is quiet (one read time-out) before the
    // next request, at most this many reads.
    static constexpr int kDrainReads = 16;

    // What a response carried.
    struct Response {
        std::uint8_t code = 0;
        std::uint32_t address = 0; // 0 when the response had none
        int count = 0;
        std::array<std::uint8_t, ResponseParser::kMaxData> data{};
    };

    explicit RadioLink(std::shared_ptr<cable::ICableDriver> driver = cable::DefaultCableDriver());
    virtual ~RadioLink();
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    // Opens the device (trying again after 500 ms and after 1000 ms more) and sets up the line:
    // baud rate, 8N1, no flow control, 120 ms time-outs.
    virtual bool Open(int deviceIndex);
    virtual bool Close();

    CablePort& Port() { return m_port; }

    // --- requests; each gives the number of response data bytes, or -1 ---

    // Acknowledgement only: 1 on success.
    int ResetRadio();
    // The queries change nothing in the radio; `repeats` more exchanges follow a lost or
    // damaged answer (the read and write jobs ask for kRepeats; the identify job for none).
    int PrepareTransfer(int repeats = 0);
    // status: the third data byte's low 5 bits (0 = good).
    int ReadStatus(std::uint8_t& status, int repeats = 0);
    // The phase, version and revision characters.
    int ReadFirmware(std::array<char, 3>& firmware, int repeats = 0);
    int Control(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    int WriteFrequency(std::uint8_t index, const std::array<std::uint8_t, 6>& record);
    int SetFrequencyCount(std::uint8_t count, std::uint8_t programmingModeFlag);

    // Reads length bytes from address in chunks of at most 32; each chunk goes to the address
    // the previous response reported plus its size. The total length, or -1.
    int ReadMemory(std::uint32_t address, int length, std::uint8_t* destination);
    // Writes length bytes in chunks of at most 32; the response data of the chunks are
    // appended to `responses`. A chunk whose answer is lost is sent again to the same address
    // (kRepeats); a refused one (code 0x85) is not. The number of response bytes collected,
    // or -1 at the first chunk that fails or is refused.
    int WriteMemory(const std::uint8_t* source, int length, std::uint32_t address,
                    std::vector<std::uint8_t>& responses);

    // What the memory and frequency writes since ClearWriteState did to the radio: whether
    // any of them may have been stored (a write that reached the radio and was not refused,
    // answered or not), and the address of the last refused write.
    void ClearWriteState();
    bool MayHoldWrites() const noexcept { return m_mayHoldWrites; }
    const std::optional<std::uint32_t>& RefusedAddress() const noexcept { return m_refusedAddress; }

    // --- the protocol steps (public for tests and tools) ---

    // reached (when given) becomes true once the whole frame went out on the port, whether or
    // not its echo came back.
    int Send(const std::uint8_t* frame, int count, bool* reached = nullptr);
    int PlainRead(std::uint8_t* buffer, int count);
    int ReceiveAcknowledge();
    // The number of data bytes, at most `room`; -1 on any failure.
    int ReceiveResponse(Response& response, std::size_t room = ResponseParser::kMaxData);

    // Frames of the requests (check byte included).
    static std::vector<std::uint8_t> ResetFrame();
    static std::vector<std::uint8_t> PrepareFrame();
    static std::vector<std::uint8_t> StatusFrame();
    static std::vector<std::uint8_t> FirmwareFrame();
    static std::vector<std::uint8_t> ControlFrame(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    static std::vector<std::uint8_t> ReadChunkFrame(std::uint32_t address, std::uint8_t count);
    static std::vector<std::uint8_t> WriteChunkFrame(std::uint32_t address, const std::uint8_t* data,
                                                     std::uint8_t count);
    static std::vector<std::uint8_t> WriteFrequencyFrame(std::uint8_t index, const std::array<std::uint8_t, 6>& record);
    static std::vector<std::uint8_t> FrequencyCountFrame(std::uint8_t count, std::uint8_t flag);

private:
    enum class Expect { Acknowledge, Response, ReadChunk };

    // Purge, send, receive; up to kAttempts times (a read chunk whose send fails is not tried
    // again).
    int Exchange(const std::vector<std::uint8_t>& frame, Expect expect, Response& response,
                 std::size_t room = ResponseParser::kMaxData, bool* reached = nullptr, int attempts = kAttempts);
    // A query with its repeats: the result of the first exchange that brought an answer of at
    // least `least` data bytes, else -1.
    int ExchangeQuery(const std::vector<std::uint8_t>& frame, Response& response, int repeats, int least);
    // A write-type request (memory chunk, frequency record, frequency count) with its
    // repeats, each an exchange of `attempts`; keeps the write state. The result of the last
    // exchange, -1 when refused.
    int ExchangeWrite(const std::vector<std::uint8_t>& frame, Response& response, int attempts);

    CablePort m_port;
    int m_attempts = kAttempts; // the count in force for plain reads
    std::vector<std::uint8_t> m_receive;
    // Reads what is left of a broken answer until the line is quiet.
    void DrainLine();

    bool m_answerBroken = false;
    bool m_mayHoldWrites = false;
    std::optional<std::uint32_t> m_refusedAddress;
};

} // namespace trelk
