// The simulated radio, driven byte by byte as the program drives it over the cable.
#include "sim/SimulatedRadio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trelk::sim;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

// The test's own framing, written from the protocol description: the check byte is the
// complement of the sum of everything before it.
Bytes Checked(Bytes frame)
{
    unsigned sum = 0;
    for (uint8_t b : frame)
        sum += b;
    frame.push_back(static_cast<uint8_t>(~sum));
    return frame;
}

// Byte by byte: gcc 12 warns falsely about vector::insert of short constant vectors.
Bytes Concat(Bytes a, const Bytes& b)
{
    for (uint8_t byte : b)
        a.push_back(byte);
    return a;
}

Bytes Acked(const Bytes& frame)
{
    return Concat({0x50}, frame);
}

const Bytes kStatus = {0xF2, 0x23, 0x09, 0xE1};
const Bytes kFirmware = {0xF2, 0x23, 0x03, 0xE7};
const Bytes kPrepare = {0xF2, 0x22, 0x16, 0xD5};
const Bytes kReset = {0xFF, 0x10, 0x00, 0x01, 0xEF};
const Bytes kFactoryReset = {0xFF, 0x38, 0x00, 0x05, 0x1F, 0x03, 0x01, 0x00, 0xA0};

Bytes ReadRequest(uint32_t address, uint8_t count)
{
    return Checked({0xFF, 0x11, 0x00, 0x05, count, static_cast<uint8_t>(address >> 16),
                    static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)});
}

Bytes WriteRequest(uint32_t address, const Bytes& data)
{
    Bytes frame = {0xFF, 0x17, 0x00, static_cast<uint8_t>(data.size() + 4), static_cast<uint8_t>(address >> 16),
                   static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    return Checked(Concat(frame, data));
}

RadioMemory SampleMemory()
{
    RadioMemory memory;
    memory.SetFirmware({'R', '1', '7'});
    memory.Write(0x010020, Bytes{0xAA, 0xBB, 0xCC});
    memory.Write(0x010A93, Bytes{0x1B});
    memory.KeepAsFactoryCopy();
    return memory;
}

// Sends `request` and returns what came back after the line echo, which must be the request.
Bytes AnswerTo(SimulatedRadio& radio, const Bytes& request)
{
    Bytes all = radio.Exchange(request);
    EXPECT_GE(all.size(), request.size());
    EXPECT_EQ(Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), request.size()))),
              request)
        << "line echo";
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), request.size())), all.end());
}

} // namespace

TEST(SimulatedRadio, AnswersEveryRequestAfterTheEcho)
{
    struct Case {
        const char* name;
        Bytes request;
        Bytes answer;
    };
    const Case cases[] = {
        {"status: good, radio bits above the low 5", kStatus, Acked(Checked({0xF4, 0xA3, 0x00, 0x00, 0x60}))},
        {"firmware characters", kFirmware, Acked(Checked({0xF4, 0xA3, 'R', '1', '7'}))},
        {"prepare", kPrepare, Acked(Checked({0xF2, 0xA2, 0x16}))},
        {"reset: acknowledgement only", kReset, {0x50}},
        {"read 3 bytes at 0x010020", ReadRequest(0x010020, 3),
         {0x50, 0xFF, 0x80, 0x00, 0x07, 0x01, 0x00, 0x20, 0xAA, 0xBB, 0xCC, 0x27}},
        {"write", WriteRequest(0x010009, {'1', '2'}), Acked(Checked({0xFF, 0x84, 0x00, 0x04, 0x01, 0x00, 0x09}))},
        {"control", Checked({0xFF, 0x38, 0x00, 0x05, 0x1F, 0x04, 0x00, 0x00}),
         Acked(Checked({0xF4, 0xB8, 0x1F, 0x04, 0x00}))},
        {"frequency write", Checked({0xFF, 0x9A, 0x00, 0x09, 0x04, 0x02, 1, 2, 3, 4, 5, 6}),
         Acked(Checked({0xF3, 0x9B, 0x04, 0x02}))},
        {"frequency count", Checked({0xF4, 0x9A, 0x05, 0x0A, 0x01}), Acked(Checked({0xF4, 0x9B, 0x05, 0x0A, 0x01}))},
        {"unknown command", Checked({0xF2, 0x42, 0x00}), Acked(Checked({0xF2, 0x8F, 0x42}))},
        {"unknown query", Checked({0xF2, 0x23, 0x07}), Acked(Checked({0xF2, 0x8F, 0x23}))},
        {"read of more than 32 bytes", ReadRequest(0x010000, 33), Acked(Checked({0xF2, 0x8F, 0x11}))},
        {"write of more than 32 bytes", WriteRequest(0x010000, Bytes(33, 1)),
         Acked(Checked({0xFF, 0x85, 0x00, 0x04, 0x01, 0x00, 0x00}))},
        {"frequency index past the 99 records", Checked({0xFF, 0x9A, 0x00, 0x09, 0x04, 99, 1, 2, 3, 4, 5, 6}),
         Acked(Checked({0xF2, 0x8F, 0x9A}))},
        {"wrong check byte: silence", {0xF2, 0x23, 0x09, 0xE0}, {}},
    };
    for (const Case& c : cases) {
        RadioOptions options;
        options.rebootTime = 0ms;
        SimulatedRadio radio(SampleMemory(), options);
        EXPECT_EQ(AnswerTo(radio, c.request), c.answer) << c.name;
    }
}

TEST(SimulatedRadio, CommandsChangeMemoryAsTheRadioDoes)
{
    std::vector<std::string> trace;
    RadioOptions options;
    options.trace = [&](const std::string& line) { trace.push_back(line); };
    SimulatedRadio radio(SampleMemory(), options);
    RadioMemory& memory = radio.Memory();

    AnswerTo(radio, WriteRequest(0x010009, {'2', '4', '6', '8'}));
    EXPECT_EQ(memory.Read(0x010009, 4), (Bytes{'2', '4', '6', '8'}));

    // Frequency record i goes to 0x10800 + 6 i.
    AnswerTo(radio, Checked({0xFF, 0x9A, 0x00, 0x09, 0x04, 0x0B, 0x38, 0x8C, 0xE0, 0x08, 0x95, 0x44}));
    EXPECT_EQ(memory.Read(0x10800 + 6 * 11, 6), (Bytes{0x38, 0x8C, 0xE0, 0x08, 0x95, 0x44}));

    // The count command sets limit byte 6 and bit 5 of limit byte 7, keeping its other bits.
    AnswerTo(radio, Checked({0xF4, 0x9A, 0x05, 0x0C, 0x01}));
    EXPECT_EQ(memory.Get(0x10A92), 0x0C);
    EXPECT_EQ(memory.Get(0x10A93), 0x3B);
    AnswerTo(radio, Checked({0xF4, 0x9A, 0x05, 0x0C, 0x00}));
    EXPECT_EQ(memory.Get(0x10A93), 0x1B);

    // Commit controls keep the memory; the factory reset brings the loaded image back.
    AnswerTo(radio, Checked({0xFF, 0x38, 0x00, 0x05, 0x1F, 0x03, 0x00, 0x00}));
    EXPECT_EQ(memory.Get(0x010009), '2');
    AnswerTo(radio, kFactoryReset);
    EXPECT_EQ(memory, SampleMemory());

    ASSERT_EQ(radio.Requests().size(), 6u);
    EXPECT_EQ(radio.Requests()[5].frame, (RadioFrame{0x38, {0x1F, 0x03, 0x01, 0x00}, false}));
    EXPECT_EQ(radio.Requests()[5].answerCode, 0xB8);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "PC>radio  FF 38 00 05 1F 03 01 00 A0   control 1F 03 01"),
              trace.end());
}

TEST(SimulatedRadio, Serves410BytesIn13Chunks)
{
    RadioMemory memory;
    Bytes block(410);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7 + 3);
    memory.Write(0x10000, block);
    SimulatedRadio radio(memory);

    // The read job: chunks of up to 32 bytes; the next address is the one reported plus k.
    Bytes got;
    std::vector<std::size_t> chunkSizes;
    uint32_t address = 0x10000;
    while (got.size() < block.size()) {
        const uint8_t k = static_cast<uint8_t>(std::min<std::size_t>(32, block.size() - got.size()));
        Bytes answer = AnswerTo(radio, ReadRequest(address, k));
        ASSERT_EQ(answer.size(), 1u + 4 + 3 + k + 1);
        EXPECT_EQ(answer[0], 0x50);
        EXPECT_EQ((Bytes{answer[1], answer[2], answer[3], answer[4]}), (Bytes{0xFF, 0x80, 0x00, uint8_t(k + 4)}));
        EXPECT_EQ(Checked(Bytes(answer.begin() + 1, answer.end() - 1)), Bytes(answer.begin() + 1, answer.end()));
        const uint32_t reported = (uint32_t{answer[5]} << 16) | (uint32_t{answer[6]} << 8) | answer[7];
        EXPECT_EQ(reported, address);
        got.insert(got.end(), answer.begin() + 8, answer.end() - 1);
        chunkSizes.push_back(k);
        address = reported + k;
    }
    EXPECT_EQ(got, block);
    ASSERT_EQ(chunkSizes.size(), 13u);
    EXPECT_EQ(chunkSizes.back(), 26u);
}

TEST(SimulatedRadio, IsSilentWhileRebootingAfterAReset)
{
    RadioOptions options;
    options.rebootTime = 200ms;
    SimulatedRadio radio(SampleMemory(), options);
    const SimClock::time_point t0 = SimClock::now();

    radio.Receive(kReset, t0);
    EXPECT_EQ(radio.TakeAll(), Concat(kReset, {0x50}));
    radio.Receive(kStatus, t0 + 100ms);
    EXPECT_EQ(radio.TakeAll(), kStatus) << "only the cable's echo while rebooting";
    radio.Receive(kStatus, t0 + 300ms);
    EXPECT_EQ(radio.TakeAll().size(), kStatus.size() + 7);
    EXPECT_EQ(radio.Requests()[1].answerCode, 0);
}

TEST(SimulatedRadio, InjectsEachFault)
{
    const Bytes good = Acked(Checked({0xF4, 0xA3, 0x00, 0x00, 0x60}));
    auto with = [](Bytes bytes, std::size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto without = [](Bytes bytes, std::size_t at) {
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    const Bytes write10 = WriteRequest(0x10010, {1});
    const Bytes write20 = WriteRequest(0x10020, {1});
    const Bytes frequency1 = Checked({0xFF, 0x9A, 0x00, 0x09, 0x04, 0x01, 1, 2, 3, 4, 5, 6});
    const Bytes frequency2 = Checked({0xFF, 0x9A, 0x00, 0x09, 0x04, 0x02, 1, 2, 3, 4, 5, 6});

    struct Case {
        std::vector<const char*> faults;
        std::vector<std::pair<Bytes, Bytes>> exchanges; // request, everything that comes back
    };
    const Case cases[] = {
        {{"drop:1"}, {{kStatus, Concat(kStatus, without(good, 0))}, {kStatus, Concat(kStatus, good)}}},
        {{"drop:10"}, {{kStatus, Concat(kStatus, good)}, {kStatus, Concat(kStatus, without(good, 2))}}},
        {{"corrupt:2"}, {{kStatus, Concat(kStatus, with(good, 1, 0x0B))}}},
        {{"bad-check"}, {{kStatus, Concat(kStatus, with(good, 6, uint8_t(~good[6])))},
                         {kStatus, Concat(kStatus, with(good, 6, uint8_t(~good[6])))}}},
        {{"bad-check:2"}, {{kStatus, Concat(kStatus, good)}, {kStatus, Concat(kStatus, with(good, 6, uint8_t(~good[6])))}}},
        {{"status:8"}, {{kStatus, Concat(kStatus, Acked(Checked({0xF4, 0xA3, 0x00, 0x00, 0x68})))}}},
        {{"refuse:10000-1001F"},
         {{write10, Concat(write10, Acked(Checked({0xFF, 0x85, 0x00, 0x04, 0x01, 0x00, 0x10})))},
          {write20, Concat(write20, Acked(Checked({0xFF, 0x84, 0x00, 0x04, 0x01, 0x00, 0x20})))}}},
        // Frequency record 1 lies at 0x10806: refused with its address; record 2 is stored.
        {{"refuse:1080B"},
         {{frequency1, Concat(frequency1, Acked(Checked({0xFF, 0x85, 0x00, 0x04, 0x01, 0x08, 0x06})))},
          {frequency2, Concat(frequency2, Acked(Checked({0xF3, 0x9B, 0x04, 0x02})))}}},
        // The cable is pulled after 3 answer bytes: nothing more, not even the echo.
        {{"pull:3"}, {{kStatus, Concat(kStatus, Bytes(good.begin(), good.begin() + 3))}, {kStatus, {}}}},
    };
    for (const Case& c : cases) {
        std::string name;
        RadioOptions options;
        for (const char* faultText : c.faults) {
            options.faults.Add(faultText);
            name += faultText;
        }
        SimulatedRadio radio(SampleMemory(), options);
        for (const auto& [request, expected] : c.exchanges)
            EXPECT_EQ(radio.Exchange(request), expected) << name;
    }
}

TEST(SimulatedRadio, GarbledBytesAreStoredInvertedAndAnsweredAsStored)
{
    RadioOptions options;
    options.faults.Add("garble:10011");
    options.faults.Add("garble:10807");
    SimulatedRadio radio(SampleMemory(), options);
    const Bytes write = WriteRequest(0x10010, {0x12, 0x34, 0x56});
    EXPECT_EQ(radio.Exchange(write), Concat(write, Acked(Checked({0xFF, 0x84, 0x00, 0x04, 0x01, 0x00, 0x10}))));
    EXPECT_EQ(radio.Memory().Read(0x10010, 3), (Bytes{0x12, 0xCB, 0x56}));
    const Bytes frequency1 = Checked({0xFF, 0x9A, 0x00, 0x09, 0x04, 0x01, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(radio.Exchange(frequency1), Concat(frequency1, Acked(Checked({0xF3, 0x9B, 0x04, 0x01}))));
    EXPECT_EQ(radio.Memory().Read(0x10806, 6), (Bytes{1, 0xFD, 3, 4, 5, 6}));
    EXPECT_THROW(options.faults.Add("garble:xyz"), std::invalid_argument);
}

TEST(SimulatedRadio, PulledCableComesBackWithTheNextConnection)
{
    RadioOptions options;
    options.faults.Add("pull:3");
    SimulatedRadio radio(SampleMemory(), options);
    radio.Connect(SimClock::now());
    radio.Exchange(kStatus);
    EXPECT_TRUE(radio.CablePulled());
    EXPECT_TRUE(radio.HangUpDue(SimClock::now()));
    radio.Disconnect();
    radio.Connect(SimClock::now());
    EXPECT_FALSE(radio.CablePulled());
    EXPECT_EQ(radio.Exchange(kStatus).size(), kStatus.size() + 7) << "the fault fires once";
}

TEST(SimulatedRadio, RandomFaultsRepeatWithTheSeed)
{
    auto run = [](uint64_t seed) {
        RadioOptions options;
        options.faults.Add("drop-rate:0.2");
        options.faults.Add("corrupt-rate:0.1");
        options.faults.seed = seed;
        SimulatedRadio radio(SampleMemory(), options);
        Bytes all;
        for (int i = 0; i < 100; ++i)
            all = Concat(all, radio.Exchange(kFirmware));
        return all;
    };
    const Bytes first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
    // 100 echoes of 4 bytes always arrive; about a fifth of the 700 answer bytes is lost.
    const std::size_t answerBytes = first.size() - 400;
    EXPECT_GT(answerBytes, 450u);
    EXPECT_LT(answerBytes, 650u);
}

TEST(SimulatedRadio, PacesBytesAtTheCableRate)
{
    RadioOptions options;
    options.pace = true;
    options.turnaround = 20ms;
    options.faults.Add("slow:3000@2");
    SimulatedRadio radio(SampleMemory(), options);
    const auto byte = kCableByteTime;
    const SimClock::time_point t0 = SimClock::now();

    radio.Receive(kStatus, t0);
    // Each echoed byte arrives one byte time after the one before.
    EXPECT_EQ(*radio.NextDue(), t0 + byte);
    EXPECT_EQ(radio.TakeDue(t0 + 4 * byte - 1us).size(), 3u);
    EXPECT_EQ(radio.TakeDue(t0 + 4 * byte).size(), 1u);
    // The answer starts after the turnaround and takes 7 byte times.
    const SimClock::time_point answerStart = t0 + 4 * byte + 20ms;
    EXPECT_EQ(*radio.NextDue(), answerStart + byte);
    EXPECT_EQ(radio.TakeDue(answerStart + 7 * byte - 1us).size(), 6u);
    EXPECT_EQ(radio.TakeDue(answerStart + 7 * byte), Bytes{Checked({0xF4, 0xA3, 0x00, 0x00, 0x60}).back()});
    EXPECT_FALSE(radio.NextDue());

    // The second answer is slower than any time-out of the program.
    const SimClock::time_point t1 = answerStart + 7 * byte;
    radio.Receive(kStatus, t1);
    radio.TakeDue(t1 + 4 * byte);
    EXPECT_EQ(*radio.NextDue(), t1 + 4 * byte + 20ms + 3000ms + byte);
}

TEST(SimulatedRadio, ForgetsAFrameInterruptedByAPause)
{
    SimulatedRadio radio(SampleMemory());
    const SimClock::time_point t0 = SimClock::now();
    radio.Receive(Bytes{0xFF, 0x11, 0x00}, t0); // a request cut short
    radio.Receive(kStatus, t0 + 500ms);
    EXPECT_EQ(radio.TakeAll(), Concat(Bytes{0xFF, 0x11, 0x00}, Concat(kStatus, Acked(Checked({0xF4, 0xA3, 0x00, 0x00, 0x60})))));
}

// The echo is the cable's: a request sent while a late answer is still on its way is echoed at
// once, and the radio's answers still leave in the order of their requests.
TEST(SimulatedRadio, EchoesARetryAtOnceWhileALateAnswerIsPending)
{
    RadioOptions options;
    options.faults.Add("slow:3000@1");
    SimulatedRadio radio(SampleMemory(), options);
    const SimClock::time_point t0 = SimClock::now();
    const Bytes status = Acked(Checked({0xF4, 0xA3, 0x00, 0x00, 0x60}));
    const Bytes firmware = Acked(Checked({0xF4, 0xA3, 'R', '1', '7'}));

    radio.Receive(kStatus, t0);
    EXPECT_EQ(radio.TakeDue(t0), kStatus);
    radio.Receive(kFirmware, t0 + 2400ms); // the program gave up and asks again
    EXPECT_EQ(radio.TakeDue(t0 + 2400ms), kFirmware);
    EXPECT_EQ(radio.TakeDue(t0 + 2999ms), Bytes{});
    EXPECT_EQ(radio.TakeDue(t0 + 3000ms), Concat(status, firmware));
}

// A factory reset mends corrupted memory (status 8); a radio with another fault keeps
// reporting it, and so does a radio told to report a status by the fault plan.
TEST(SimulatedRadio, FactoryResetMendsOnlyCorruptedMemory)
{
    struct Case {
        uint8_t imageStatus;
        const char* fault;
        uint8_t after;
    };
    const Case cases[] = {{8, nullptr, 0}, {5, nullptr, 5}, {0, nullptr, 0}, {0, "status:8", 8}};
    for (const Case& c : cases) {
        RadioMemory memory = SampleMemory();
        memory.SetStatus(c.imageStatus);
        RadioOptions options;
        if (c.fault)
            options.faults.Add(c.fault);
        SimulatedRadio radio(memory, options);
        AnswerTo(radio, kFactoryReset);
        EXPECT_EQ(AnswerTo(radio, kStatus), Acked(Checked({0xF4, 0xA3, 0x00, 0x00, uint8_t(0x60 | c.after)})))
            << int(c.imageStatus) << (c.fault ? c.fault : "");
    }
}
