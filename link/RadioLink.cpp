#include "link/RadioLink.h"

#include "link/FrameBuilder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace trelk {

namespace {

constexpr std::uint8_t kCodeReset = 0x10;
constexpr std::uint8_t kCodeRead = 0x11;
constexpr std::uint8_t kCodeWrite = 0x17;
constexpr std::uint8_t kCodePrepare = 0x22;
constexpr std::uint8_t kCodeQuery = 0x23;
constexpr std::uint8_t kCodeControl = 0x38;
constexpr std::uint8_t kCodeFrequency = 0x9A;
constexpr std::uint8_t kCodeWriteRefused = 0x85;

constexpr std::uint8_t kQueryStatus = 0x09;
constexpr std::uint8_t kQueryFirmware = 0x03;
constexpr std::uint8_t kQueryPrepare = 0x16;
constexpr std::uint8_t kFrequencyRecordCommand = 0x04;

// Restores the normal attempt count however a response ends.
class AttemptScope {
public:
    AttemptScope(int& attempts, int value) : m_attempts(attempts) { m_attempts = value; }
    ~AttemptScope() { m_attempts = RadioLink::kAttempts; }
    AttemptScope(const AttemptScope&) = delete;
    AttemptScope& operator=(const AttemptScope&) = delete;

private:
    int& m_attempts;
};

} // namespace

RadioLink::RadioLink(std::shared_ptr<cable::ICableDriver> driver) : m_port(std::move(driver)) {}

RadioLink::~RadioLink() = default;

bool RadioLink::Open(int deviceIndex)
{
    bool opened = m_port.Open(deviceIndex);
    for (int delay : kOpenRetryDelaysMs) {
        if (opened)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        opened = m_port.Open(deviceIndex);
    }
    if (!opened)
        return false;
    return m_port.SetBaudRate(kBaudRate)
        && m_port.SetDataCharacteristics(cable::kWordLength8, cable::kStopBits1, cable::kParityNone)
        && m_port.SetFlowControl(cable::kFlowNone, 0, 0) && m_port.SetTimeouts(kTimeoutMs, kTimeoutMs);
}

bool RadioLink::Close() { return m_port.Close(); }

int RadioLink::Send(const std::uint8_t* frame, int count, bool* reached)
{
    if (!m_port.IsUsable())
        return -1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (m_port.Write(frame, count) != count) {
            if (!m_port.IsUsable())
                return -1;
            continue;
        }
        if (reached)
            *reached = true;
        // The cable echoes every byte sent; it is read back and dropped.
        m_receive.resize(static_cast<std::size_t>(count));
        if (PlainRead(m_receive.data(), count) == count)
            return count;
        if (!m_port.IsUsable())
            return -1;
    }
    return -1;
}

int RadioLink::PlainRead(std::uint8_t* buffer, int count)
{
    for (int attempt = 0; attempt < m_attempts; ++attempt) {
        if (!m_port.IsUsable())
            return -1;
        if (m_port.Read(buffer, count) == count)
            return count;
    }
    return -1;
}

int RadioLink::ReceiveAcknowledge()
{
    if (!m_port.IsUsable())
        return -1;
    AttemptScope scope(m_attempts, kResponseAttempts);
    std::uint8_t byte = 0;
    if (PlainRead(&byte, 1) != 1 || byte != ResponseParser::kAcknowledge)
        return -1;
    return 1;
}

int RadioLink::ReceiveResponse(Response& response, std::size_t room)
{
    response = Response{};
    if (!m_port.IsUsable())
        return -1;
    AttemptScope scope(m_attempts, kResponseAttempts);
    ResponseParser parser(room);
    for (;;) {
        m_attempts = parser.Patient() ? kResponseAttempts : kAttempts;
        std::uint8_t byte = 0;
        if (PlainRead(&byte, 1) != 1)
            return -1;
        ResponseParser::Step step = parser.Feed(byte);
        if (step == ResponseParser::Step::Failed)
            return -1;
        if (step == ResponseParser::Step::Complete)
            break;
    }
    response.code = parser.Code();
    response.address = parser.Address();
    response.count = parser.DataCount();
    std::copy_n(parser.Data(), response.count, response.data.begin());
    return response.count;
}

int RadioLink::Exchange(const std::vector<std::uint8_t>& frame, Expect expect, Response& response, std::size_t room,
                        bool* reached, int attempts)
{
    const int size = static_cast<int>(frame.size());
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!m_port.IsUsable())
            return -1;
        if (m_answerBroken)
            DrainLine();
        m_port.Purge(cable::kPurgeRx | cable::kPurgeTx);
        if (Send(frame.data(), size, reached) != size) {
            if (expect == Expect::ReadChunk)
                return -1;
            continue;
        }
        int result = expect == Expect::Acknowledge ? ReceiveAcknowledge() : ReceiveResponse(response, room);
        m_answerBroken = result < 0;
        if (result >= 0)
            return result;
    }
    return -1;
}

void RadioLink::DrainLine()
{
    // The rest of an answer that broke off may still be on its way; a purge alone would let
    // it arrive after the next request and be taken for that request's echo and answer.
    std::array<std::uint8_t, 64> scrap{};
    for (int reads = 0; reads < kDrainReads && m_port.IsUsable(); ++reads)
        if (m_port.Read(scrap.data(), static_cast<int>(scrap.size())) <= 0)
            break;
    m_answerBroken = false;
}

void RadioLink::ClearWriteState()
{
    m_mayHoldWrites = false;
    m_refusedAddress.reset();
}

int RadioLink::ExchangeWrite(const std::vector<std::uint8_t>& frame, Response& response, int attempts)
{
    int result = -1;
    for (int round = 0; round <= kRepeats; ++round) {
        if (!m_port.IsUsable())
            return -1;
        bool reached = false;
        result = Exchange(frame, Expect::Response, response, ResponseParser::kMaxData, &reached, attempts);
        if (result >= 0 && response.code == kCodeWriteRefused) {
            // A definite answer: the radio stored nothing and will refuse the same again.
            m_refusedAddress = response.address;
            return -1;
        }
        // A write that reached the radio may be stored even when its answer was lost.
        if (reached)
            m_mayHoldWrites = true;
        if (result >= 0)
            return result;
    }
    return result;
}

std::vector<std::uint8_t> RadioLink::ResetFrame() { return FrameBuilder::Long(kCodeReset, {}); }

std::vector<std::uint8_t> RadioLink::PrepareFrame()
{
    const std::uint8_t payload[] = {kQueryPrepare};
    return FrameBuilder::Short(kCodePrepare, payload);
}

std::vector<std::uint8_t> RadioLink::StatusFrame()
{
    const std::uint8_t payload[] = {kQueryStatus};
    return FrameBuilder::Short(kCodeQuery, payload);
}

std::vector<std::uint8_t> RadioLink::FirmwareFrame()
{
    const std::uint8_t payload[] = {kQueryFirmware};
    return FrameBuilder::Short(kCodeQuery, payload);
}

std::vector<std::uint8_t> RadioLink::ControlFrame(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    const std::uint8_t payload[] = {a, b, c, 0x00};
    return FrameBuilder::Long(kCodeControl, payload);
}

std::vector<std::uint8_t> RadioLink::ReadChunkFrame(std::uint32_t address, std::uint8_t count)
{
    const std::uint8_t payload[] = {count, static_cast<std::uint8_t>(address >> 16),
                                    static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
    return FrameBuilder::Long(kCodeRead, payload);
}

std::vector<std::uint8_t> RadioLink::WriteChunkFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count)
{
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                                      static_cast<std::uint8_t>(address)};
    payload.insert(payload.end(), data, data + count);
    return FrameBuilder::Long(kCodeWrite, payload);
}

std::vector<std::uint8_t> RadioLink::WriteFrequencyFrame(std::uint8_t index, const std::array<std::uint8_t, 6>& record)
{
    std::vector<std::uint8_t> payload{kFrequencyRecordCommand, index};
    payload.insert(payload.end(), record.begin(), record.end());
    return FrameBuilder::Long(kCodeFrequency, payload);
}

std::vector<std::uint8_t> RadioLink::FrequencyCountFrame(std::uint8_t count, std::uint8_t flag)
{
    const std::uint8_t payload[] = {0x05, count, flag};
    return FrameBuilder::Short(kCodeFrequency, payload);
}

int RadioLink::ResetRadio()
{
    Response unused;
    return Exchange(ResetFrame(), Expect::Acknowledge, unused);
}

int RadioLink::ExchangeQuery(const std::vector<std::uint8_t>& frame, Response& response, int repeats, int least)
{
    int result = -1;
    for (int round = 0; round <= repeats; ++round) {
        if (!m_port.IsUsable())
            return -1;
        result = Exchange(frame, Expect::Response, response);
        if (result < 0 || (result > 0 && result < least))
            continue;
        return result;
    }
    return result;
}

int RadioLink::PrepareTransfer(int repeats)
{
    Response response;
    return ExchangeQuery(PrepareFrame(), response, repeats, 0);
}

int RadioLink::ReadStatus(std::uint8_t& status, int repeats)
{
    Response response;
    int result = ExchangeQuery(StatusFrame(), response, repeats, 3);
    // The status is the third data byte; a shorter answer carries none.
    if (result > 0 && result < 3)
        return -1;
    if (result > 0)
        status = response.data[2] & 0x1F;
    return result;
}

int RadioLink::ReadFirmware(std::array<char, 3>& firmware, int repeats)
{
    Response response;
    int result = ExchangeQuery(FirmwareFrame(), response, repeats, 3);
    if (result > 0 && result < 3)
        return -1;
    if (result > 0) {
        for (int i = 0; i < 3; ++i)
            firmware[static_cast<std::size_t>(i)] = static_cast<char>(response.data[static_cast<std::size_t>(i)]);
    }
    return result;
}

int RadioLink::Control(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    Response response;
    return Exchange(ControlFrame(a, b, c), Expect::Response, response);
}

int RadioLink::WriteFrequency(std::uint8_t index, const std::array<std::uint8_t, 6>& record)
{
    // A radio that refuses the record has not stored it: the write must not count as done.
    Response response;
    return ExchangeWrite(WriteFrequencyFrame(index, record), response, kAttempts);
}

int RadioLink::SetFrequencyCount(std::uint8_t count, std::uint8_t programmingModeFlag)
{
    Response response;
    return ExchangeWrite(FrequencyCountFrame(count, programmingModeFlag), response, kAttempts);
}

int RadioLink::ReadMemory(std::uint32_t address, int length, std::uint8_t* destination)
{
    if (length < 0)
        return -1;
    int offset = 0;
    while (offset < length) {
        int k = std::min(kMaxChunk, length - offset);
        Response response;
        const auto frame = ReadChunkFrame(address, static_cast<std::uint8_t>(k));
        // A chunk that brought fewer bytes than asked would leave stale bytes in the
        // destination; it counts as lost, like an empty one.
        int result = -1;
        for (int round = 0; round <= kRepeats && result < k; ++round) {
            if (!m_port.IsUsable())
                return -1;
            result = Exchange(frame, Expect::ReadChunk, response);
        }
        if (result <= 0 || result < k)
            return -1;
        std::memcpy(destination + offset, response.data.data(), static_cast<std::size_t>(k));
        offset += k;
        address = response.address + static_cast<std::uint32_t>(k);
    }
    return length;
}

int RadioLink::WriteMemory(const std::uint8_t* source, int length, std::uint32_t address,
                           std::vector<std::uint8_t>& responses)
{
    if (length < 0)
        return -1;
    int collected = 0;
    int offset = 0;
    while (offset < length) {
        int k = std::min(kMaxChunk, length - offset);
        // A chunk sent again goes to its own address, never to one a lost answer moved on.
        auto frame = WriteChunkFrame(address, source + offset, static_cast<std::uint8_t>(k));
        Response response;
        // One send per round, as a memory chunk always had: its repeats are the rounds.
        int result = ExchangeWrite(frame, response, 1);
        if (result < 0)
            return -1;
        responses.insert(responses.end(), response.data.begin(), response.data.begin() + result);
        collected += result;
        offset += k;
        address = response.address + static_cast<std::uint32_t>(k);
    }
    return collected;
}

} // namespace trelk
