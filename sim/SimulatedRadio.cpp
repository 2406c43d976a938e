#include "sim/SimulatedRadio.h"

#include <algorithm>

namespace trelk::sim {

namespace {

using namespace radio_code;

constexpr std::size_t kMaxChunk = 32;
constexpr unsigned kFrequencyIndexes = 99;
constexpr uint8_t kFrequencyWrite = 0x04;
constexpr uint8_t kFrequencyCountSet = 0x05;

bool Contains(const std::vector<uint64_t>& list, uint64_t n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

uint32_t AddressAt(const std::vector<uint8_t>& p, std::size_t at)
{
    return (uint32_t{p[at]} << 16) | (uint32_t{p[at + 1]} << 8) | p[at + 2];
}

std::vector<uint8_t> WithAddress(uint32_t address, const std::vector<uint8_t>& data = {})
{
    std::vector<uint8_t> payload;
    payload.reserve(3 + data.size());
    for (int shift : {16, 8, 0})
        payload.push_back(static_cast<uint8_t>(address >> shift));
    for (uint8_t b : data)
        payload.push_back(b);
    return payload;
}

} // namespace

SimulatedRadio::SimulatedRadio(RadioMemory memory, RadioOptions options)
    : m_memory(std::move(memory)), m_options(std::move(options)), m_random(m_options.faults.seed)
{
}

void SimulatedRadio::Trace(const std::string& line) const
{
    if (m_options.trace)
        m_options.trace(line);
}

double SimulatedRadio::Random()
{
    // 53 random bits scaled to [0, 1): the same sequence for a seed on every platform.
    return static_cast<double>(m_random() >> 11) * (1.0 / 9007199254740992.0);
}

void SimulatedRadio::Connect(SimClock::time_point now)
{
    m_reader.Reset();
    m_output.clear();
    m_hangUpAt.reset();
    m_pulled = false;
    m_radioFree = std::max(m_radioFree, now);
    m_echoFree = std::max(m_echoFree, now);
    m_lastReceived = std::max(m_lastReceived, now);
}

void SimulatedRadio::Disconnect()
{
    m_reader.Reset();
    m_output.clear();
    m_hangUpAt.reset();
}

void SimulatedRadio::QueueOutput(uint8_t byte, SimClock::time_point due)
{
    // Output leaves in the order it is due; bytes due at the same time keep their queue order.
    auto at = m_output.end();
    while (at != m_output.begin() && std::prev(at)->due > due)
        --at;
    m_output.insert(at, {due, byte});
}

SimClock::time_point SimulatedRadio::NextSlot(SimClock::time_point earliest, SimClock::time_point& free) const
{
    // One byte at a time on a line; with pacing each one takes a byte time to arrive.
    SimClock::time_point due = std::max(earliest, free);
    if (m_options.pace)
        due += kCableByteTime;
    free = due;
    return due;
}

void SimulatedRadio::QueueRadioByte(uint8_t byte, SimClock::time_point earliest)
{
    // The radio's own bytes leave one after another, answers in the order of their requests.
    QueueOutput(byte, NextSlot(earliest, m_radioFree));
}

void SimulatedRadio::QueueEcho(uint8_t byte, SimClock::time_point sent)
{
    // The echo is the cable's: it comes back as the byte is sent, whatever the radio is doing,
    // so a request sent while a late answer is still pending gets its echo at once.
    QueueOutput(byte, NextSlot(sent, m_echoFree));
}

void SimulatedRadio::Receive(std::span<const uint8_t> bytes, SimClock::time_point now)
{
    for (uint8_t byte : bytes) {
        if (m_pulled)
            return; // the cable is out: nothing reaches the radio or comes back
        SimClock::time_point start = m_options.pace ? std::max(now, m_lastReceived) : now;
        SimClock::time_point arrived = m_options.pace ? start + kCableByteTime : now;
        if (m_reader.InFrame() && arrived - m_lastReceived > m_options.frameTimeout) {
            Trace("radio: pause inside a frame, partial frame dropped");
            m_reader.Reset();
        }
        m_lastReceived = arrived;
        QueueEcho(byte, start);

        switch (m_reader.Push(byte)) {
        case FrameReader::Event::Frame:
            HandleFrame(m_reader.Frame(), arrived);
            break;
        case FrameReader::Event::BadCheck:
            if (m_options.trace)
                Trace("PC>radio  " + HexBytes(m_reader.LastFrameBytes()) + "   wrong check byte, ignored");
            break;
        case FrameReader::Event::Oversized:
            Trace("PC>radio  frame with an impossible length ignored");
            break;
        case FrameReader::Event::Skipped:
        case FrameReader::Event::None:
            break;
        }
    }
}

void SimulatedRadio::HandleFrame(const RadioFrame& frame, SimClock::time_point now)
{
    const RadioFrame logged = frame; // the reader's frame is reused by the next byte
    if (m_options.trace)
        Trace("PC>radio  " + HexBytes(m_reader.LastFrameBytes()) + "   " + DescribeFrame(logged, true));
    if (now < m_silentUntil) {
        Trace("radio: rebooting, request ignored");
        Log(logged, 0);
        return;
    }
    uint8_t answerCode = 0;
    std::vector<uint8_t> answer = Respond(logged, answerCode);
    Log(logged, answerCode);
    const uint8_t query = logged.code == kQuery && logged.payload.size() == 1 ? logged.payload[0] : 0;
    Answer(std::move(answer), answerCode, query, now);
    if (logged.code == kReset)
        m_silentUntil = m_radioFree + m_options.rebootTime;
}

void SimulatedRadio::Garble(uint32_t address, std::size_t length)
{
    for (uint32_t garbled : m_options.faults.GarbledIn(address, length)) {
        m_memory.Set(garbled, static_cast<uint8_t>(~m_memory.Get(garbled)));
        Trace("fault: stored byte garbled");
    }
}

std::vector<uint8_t> SimulatedRadio::Respond(const RadioFrame& request, uint8_t& answerCode)
{
    const std::vector<uint8_t>& p = request.payload;
    auto frame = [&](uint8_t code, const std::vector<uint8_t>& payload, bool allowShort = true) {
        answerCode = code;
        std::vector<uint8_t> bytes = {kAck};
        std::vector<uint8_t> body = EncodeFrame(code, payload, allowShort);
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    };
    auto notSupported = [&]() { return frame(kNotSupported, {request.code}); };

    switch (request.code) {
    case kReset:
        answerCode = kAck;
        return {kAck};
    case kRead: {
        if (p.size() != 4 || p[0] == 0 || p[0] > kMaxChunk)
            return notSupported();
        const uint32_t address = AddressAt(p, 1);
        return frame(kReadAnswer, WithAddress(address, m_memory.Read(address, p[0])), false);
    }
    case kWrite: {
        if (p.size() < 3)
            return notSupported();
        const uint32_t address = AddressAt(p, 0);
        const std::size_t count = p.size() - 3;
        if (count == 0 || count > kMaxChunk || m_options.faults.IsRefused(address, count)) {
            if (count != 0 && count <= kMaxChunk)
                Trace("fault: write refused");
            return frame(kWriteRefused, WithAddress(address), false);
        }
        m_memory.Write(address, std::span<const uint8_t>(p).subspan(3));
        Garble(address, count);
        return frame(kWriteDone, WithAddress(address), false);
    }
    case kPrepare:
        if (p.size() != 1)
            return notSupported();
        return frame(kPrepareAnswer, p);
    case kQuery:
        if (p.size() == 1 && p[0] == kStatusQuery) {
            const uint8_t status = m_options.faults.status.value_or(m_memory.Status());
            return frame(kQueryAnswer, {0x00, 0x00, static_cast<uint8_t>(kStatusHighBits | (status & 0x1F))});
        }
        if (p.size() == 1 && p[0] == kFirmwareQuery) {
            const FirmwareId& fw = m_memory.Firmware();
            return frame(kQueryAnswer, {static_cast<uint8_t>(fw.phase), static_cast<uint8_t>(fw.version),
                                        static_cast<uint8_t>(fw.revision)});
        }
        return notSupported();
    case kControl:
        if (p.size() != 4)
            return notSupported();
        if (p[0] == 0x1F && p[1] == 0x03 && p[2] == 0x01) {
            m_memory.RestoreFactoryCopy();
            Trace("radio: factory copy restored");
            // Corrupted memory is what a factory reset mends; other faults stay.
            if (m_memory.Status() == kStatusCorruptedMemory) {
                m_memory.SetStatus(0);
                Trace("radio: memory good again, status 0");
            }
        }
        // The other arguments (1F 03 00, 1F 04 00, 1F 00 00) commit what was written; the
        // memory already holds it, so they are answered and logged only.
        return frame(kControlAnswer, {p[0], p[1], p[2]});
    case kFrequency:
        if (p.size() == 8 && p[0] == kFrequencyWrite && p[1] < kFrequencyIndexes) {
            const uint32_t address = radio_map::kFrequencyRecords + 6u * p[1];
            if (m_options.faults.IsRefused(address, 6)) {
                // A refused record is answered like a refused memory write, with its address.
                Trace("fault: frequency write refused");
                return frame(kWriteRefused, WithAddress(address), false);
            }
            m_memory.Write(address, std::span<const uint8_t>(p).subspan(2));
            Garble(address, 6);
            return frame(kFrequencyAnswer, {p[0], p[1]});
        }
        if (p.size() == 3 && p[0] == kFrequencyCountSet) {
            m_memory.Set(radio_map::kFrequencyCount, p[1]);
            uint8_t flags = m_memory.Get(radio_map::kLimitFlags);
            flags = p[2] != 0 ? (flags | radio_map::kProgrammingModeBit)
                              : static_cast<uint8_t>(flags & ~radio_map::kProgrammingModeBit);
            m_memory.Set(radio_map::kLimitFlags, flags);
            return frame(kFrequencyAnswer, {p[0], p[1], p[2]});
        }
        return notSupported();
    default:
        return notSupported();
    }
}

void SimulatedRadio::Log(const RadioFrame& frame, uint8_t answerCode)
{
    // A simulator left running for days must not grow without end: keep the latest requests.
    constexpr std::size_t kKeep = 100000;
    if (m_requests.size() >= 2 * kKeep)
        m_requests.erase(m_requests.begin(), m_requests.begin() + static_cast<std::ptrdiff_t>(kKeep));
    m_requests.push_back({frame, answerCode});
}

void SimulatedRadio::Answer(std::vector<uint8_t> answer, uint8_t answerCode, uint8_t query, SimClock::time_point now)
{
    const uint64_t number = ++m_answers;
    const FaultPlan& faults = m_options.faults;

    SimClock::time_point start = now + m_options.turnaround;
    if (faults.slowDelay.count() > 0 && (faults.slowAnswers.empty() || Contains(faults.slowAnswers, number))) {
        start += faults.slowDelay;
        Trace("fault: answer " + std::to_string(number) + " delayed " + std::to_string(faults.slowDelay.count()) +
              " ms");
    }
    if (answer.size() > 1 && (faults.badCheckAlways || Contains(faults.badCheckAnswers, number))) {
        answer.back() = static_cast<uint8_t>(answer.back() ^ 0xFF);
        Trace("fault: answer " + std::to_string(number) + " sent with a wrong check byte");
    }

    if (!m_options.trace) {
        // No trace: nothing to describe (the description costs more than the answer).
    } else if (answer.size() > 1) {
        RadioFrame response;
        response.code = answerCode;
        const bool isShort = answer[1] != 0xFF;
        const std::size_t header = isShort ? 3 : 5;
        response.payload.assign(answer.begin() + static_cast<std::ptrdiff_t>(header), answer.end() - 1);
        std::string meaning = DescribeFrame(response, false);
        if (answerCode == kQueryAnswer && response.payload.size() == 3) {
            // The query answer means what the request asked for.
            const std::vector<uint8_t>& d = response.payload;
            meaning = query == kStatusQuery ? "status " + std::to_string(d[2] & 0x1F)
                                            : std::string("firmware ") + char(d[0]) + ' ' + char(d[1]) + ' ' + char(d[2]);
        }
        Trace("radio>PC  " + HexBytes(answer) + "   " + meaning);
    } else {
        Trace("radio>PC  " + HexBytes(answer) + "   acknowledgement");
    }

    for (uint8_t byte : answer) {
        if (faults.pullAfterBytes && !m_pullSpent && m_answerBytes >= *faults.pullAfterBytes) {
            m_pullSpent = true;
            m_pulled = true;
            m_hangUpAt = std::max(start, m_radioFree);
            Trace("fault: cable pulled after " + std::to_string(m_answerBytes) + " answer bytes");
            return;
        }
        const uint64_t index = ++m_answerBytes;
        if (Contains(faults.dropBytes, index) || (faults.dropRate > 0 && Random() < faults.dropRate)) {
            Trace("fault: answer byte " + std::to_string(index) + " lost");
            NextSlot(start, m_radioFree); // a lost byte still takes its time on the line
            continue;
        }
        if (Contains(faults.corruptBytes, index) || (faults.corruptRate > 0 && Random() < faults.corruptRate)) {
            Trace("fault: answer byte " + std::to_string(index) + " corrupted");
            byte = static_cast<uint8_t>(byte ^ 0xFF);
        }
        QueueRadioByte(byte, start);
    }
}

std::vector<uint8_t> SimulatedRadio::TakeDue(SimClock::time_point now)
{
    std::vector<uint8_t> bytes;
    while (!m_output.empty() && m_output.front().due <= now) {
        bytes.push_back(m_output.front().byte);
        m_output.pop_front();
    }
    return bytes;
}

std::optional<SimClock::time_point> SimulatedRadio::NextDue() const
{
    if (!m_output.empty())
        return m_output.front().due;
    return m_hangUpAt;
}

bool SimulatedRadio::HangUpDue(SimClock::time_point now) const
{
    return m_pulled && m_hangUpAt && m_output.empty() && now >= *m_hangUpAt;
}

std::vector<uint8_t> SimulatedRadio::TakeAll()
{
    std::vector<uint8_t> bytes;
    bytes.reserve(m_output.size());
    for (const Output& out : m_output)
        bytes.push_back(out.byte);
    m_output.clear();
    return bytes;
}

std::vector<uint8_t> SimulatedRadio::Exchange(std::span<const uint8_t> request)
{
    Receive(request, SimClock::now());
    return TakeAll();
}

} // namespace trelk::sim
