#include "SimRadio.h"

#include "link/CablePort.h"
#include "link/RadioLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace trelk::test {
namespace {

class LinkTest : public SimRadioTest {};

TEST_F(LinkTest, CablesAreRecognisedByTheirWholeDescription)
{
    struct Case {
        std::vector<std::string> descriptions; // in socket (index) order
        int count;
        int first;
    } cases[] = {
        {{"USB Serial Converter", "Vu Trelk Cable"}, 1, 1},
        {{"Kyt Dozara Trelk Cable 2"}, 0, -1},
        {{"Kyt Dozara Trelk Cabl"}, 0, -1},
        {{"Kyt Dozara Trelk Cable", "Vu Trelk Cable"}, 2, 0},
        {{}, 0, -1},
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < c.descriptions.size(); ++i)
            StartRadio(BuildRadio({}), {}, c.descriptions[i], "cable" + std::to_string(i));
        CablePort port(m_driver);
        int first = -1;
        EXPECT_EQ(port.CountCables(first), c.count) << testing::PrintToString(c.descriptions);
        EXPECT_EQ(first, c.first) << testing::PrintToString(c.descriptions);
        EXPECT_EQ(port.LastStatus(), 0);
        for (auto& radio : m_radios)
            radio->Stop();
        m_radios.clear();
    }
}

TEST_F(LinkTest, PortFailsWhileClosedAndStoresDriverStatus)
{
    CablePort port(m_driver);
    std::uint8_t byte = 0;
    EXPECT_EQ(port.Read(&byte, 1), 0);
    EXPECT_EQ(port.Write(&byte, 1), 0);
    EXPECT_FALSE(port.SetBaudRate(16406));
    EXPECT_FALSE(port.Purge(3));
    EXPECT_FALSE(port.Close());
    EXPECT_EQ(port.LastStatus(), 0);
    EXPECT_FALSE(port.Open(0)); // no cable attached
    EXPECT_EQ(port.LastStatus(), cable::kCableDeviceNotFound);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(LinkTest, OpenWaitsForACableThatComesUpLate)
{
    // The cable appears while the link waits before its second try.
    std::thread plugIn([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        StartRadio(BuildRadio({}));
    });
    RadioLink link(m_driver);
    bool opened = link.Open(0);
    plugIn.join();
    ASSERT_TRUE(opened);
    std::uint8_t status = 0xFF;
    EXPECT_EQ(link.ReadStatus(status), 3);
    EXPECT_EQ(status, 0);
}

TEST_F(LinkTest, ReadThatTimesOutReturnsFewerBytesWithoutStatus)
{
    StartRadio(BuildRadio({}));
    RadioLink link(m_driver);
    ASSERT_TRUE(link.Open(0));
    std::uint8_t buffer[5] = {};
    EXPECT_EQ(link.Port().Read(buffer, 5), 0); // the radio says nothing unasked
    EXPECT_EQ(link.Port().LastStatus(), 0);
    EXPECT_TRUE(link.Port().IsUsable());
    EXPECT_TRUE(link.Close());
    EXPECT_FALSE(link.Close());
}

TEST_F(LinkTest, ReadMemoryMovesChunksOfAtMost32Bytes)
{
    sim::RadioMemory memory = BuildRadio({});
    auto expected = memory.Read(0x10000, 410);
    StartRadio(std::move(memory));
    RadioLink link(m_driver);
    ASSERT_TRUE(link.Open(0));
    std::vector<std::uint8_t> data(410);
    EXPECT_EQ(link.ReadMemory(0x10000, 410, data.data()), 410);
    EXPECT_EQ(data, expected);

    std::vector<std::pair<std::uint32_t, int>> chunks;
    for (std::uint32_t i = 0; i < 12; ++i)
        chunks.emplace_back(0x10000 + 32 * i, 32);
    chunks.emplace_back(0x10000 + 32 * 12, 26);
    EXPECT_EQ(ReadsOf(Requests()), chunks);

    std::vector<std::uint8_t> responses;
    EXPECT_EQ(link.ReadMemory(0x10000, 0, data.data()), 0);
    EXPECT_EQ(link.WriteMemory(data.data(), 0, 0x10000, responses), 0);
    EXPECT_EQ(ReadsOf(Requests()).size(), chunks.size()); // nothing sent for length 0
}

TEST_F(LinkTest, ResponsesWithoutAcknowledgementAreRequestedOnceMore)
{
    struct Case {
        const char* fault;
        int expectedResult;
        int requestsSent;
    } cases[] = {
        {"corrupt:1", 3, 2}, // the first acknowledgement is garbled: sent again, answered
        {"bad-check:1", 3, 2},
        {"bad-check", -1, 2}, // never a good answer: two attempts, then failure
    };
    for (const auto& c : cases) {
        sim::RadioOptions options;
        options.faults.Add(c.fault);
        StartRadio(BuildRadio({}), options);
        RadioLink link(m_driver);
        ASSERT_TRUE(link.Open(0));
        std::uint8_t status = 0xFF;
        EXPECT_EQ(link.ReadStatus(status), c.expectedResult) << c.fault;
        EXPECT_EQ(CountCode(Requests(), 0x23), c.requestsSent) << c.fault;
        if (c.expectedResult > 0) {
            EXPECT_EQ(status, 0) << c.fault;
        }
        link.Close();
        m_radios.back()->Stop();
        m_radios.clear();
    }
}

TEST_F(LinkTest, RefusedWriteChunkIsNotSentAgain)
{
    sim::RadioOptions options;
    options.faults.Add("refuse:10020-1003F");
    StartRadio(BuildRadio({}), options);
    RadioLink link(m_driver);
    ASSERT_TRUE(link.Open(0));
    std::vector<std::uint8_t> block(70, 0xA5);
    std::vector<std::uint8_t> responses;
    EXPECT_EQ(link.WriteMemory(block.data(), 70, 0x10000, responses), -1);
    std::vector<std::pair<std::uint32_t, int>> sent{{0x10000, 32}, {0x10020, 32}};
    EXPECT_EQ(WritesOf(Requests()), sent);
    EXPECT_EQ(m_radios[0]->MemorySnapshot().Get(0x10020), BuildRadio({}).Get(0x10020));

    // Without the refusal every chunk goes once, following the address the radio reports.
    responses.clear();
    EXPECT_GE(link.WriteMemory(block.data(), 70, 0x10100, responses), 0);
    auto writes = WritesOf(Requests());
    std::vector<std::pair<std::uint32_t, int>> tail(writes.begin() + 2, writes.end());
    std::vector<std::pair<std::uint32_t, int>> expected{{0x10100, 32}, {0x10120, 32}, {0x10140, 6}};
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(m_radios[0]->MemorySnapshot().Read(0x10100, 70), block);
}

TEST_F(LinkTest, RefusedFrequencyRecordFailsTheWrite)
{
    sim::RadioOptions options;
    options.faults.Add("refuse:10800-10A4F");
    StartRadio(BuildRadio({}), options);
    RadioLink link(m_driver);
    ASSERT_TRUE(link.Open(0));
    const std::array<std::uint8_t, 6> record{0x70, 0x22, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(link.WriteFrequency(3, record), -1);
    EXPECT_EQ(m_radios[0]->MemorySnapshot().Read(0x10800 + 18, 6), BuildRadio({}).Read(0x10800 + 18, 6));
    link.Close();
}

// Requests that carry the same bytes to the same address each time, and the queries of the
// read and write jobs, are sent again after a lost or damaged answer, as whole exchanges;
// the identify job's queries are not.
TEST_F(LinkTest, LostAnswersOfSafeRequestsAreSentAgainTwice)
{
    const std::array<std::uint8_t, 6> record{0x70, 0x22, 0x00, 0x00, 0x00, 0x00};
    std::vector<std::uint8_t> block(20, 0x5A);
    std::vector<std::uint8_t> read(20);
    struct Case {
        const char* name;
        std::uint8_t code;
        int sendsWhenAlwaysDamaged; // (1 + kRepeats) exchanges of the request's attempts
        std::function<int(RadioLink&)> request;
    } cases[] = {
        {"read chunk", 0x11, 3 * RadioLink::kAttempts,
         [&](RadioLink& link) { return link.ReadMemory(0x10000, 20, read.data()); }},
        {"write chunk", 0x17, 3,
         [&](RadioLink& link) {
             std::vector<std::uint8_t> responses;
             return link.WriteMemory(block.data(), 20, 0x10100, responses);
         }},
        {"frequency record", 0x9A, 3 * RadioLink::kAttempts,
         [&](RadioLink& link) { return link.WriteFrequency(3, record); }},
        {"frequency count", 0x9A, 3 * RadioLink::kAttempts,
         [&](RadioLink& link) { return link.SetFrequencyCount(12, 1); }},
        {"status query as the identify job asks it", 0x23, RadioLink::kAttempts,
         [&](RadioLink& link) {
             std::uint8_t status = 0;
             return link.ReadStatus(status);
         }},
        {"status query as the read and write jobs ask it", 0x23, 3 * RadioLink::kAttempts,
         [&](RadioLink& link) {
             std::uint8_t status = 0;
             return link.ReadStatus(status, RadioLink::kRepeats);
         }},
        {"firmware query of the read job", 0x23, 3 * RadioLink::kAttempts,
         [&](RadioLink& link) {
             std::array<char, 3> firmware{};
             return link.ReadFirmware(firmware, RadioLink::kRepeats);
         }},
        {"preparation", 0x22, 3 * RadioLink::kAttempts,
         [&](RadioLink& link) { return link.PrepareTransfer(RadioLink::kRepeats); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers up to the last chance damaged, then every answer damaged.
        for (bool always : {false, true}) {
            SCOPED_TRACE(always ? "every answer damaged" : "all but the last chance damaged");
            sim::RadioOptions options;
            if (always)
                options.faults.Add("bad-check");
            for (int answer = 1; !always && answer < c.sendsWhenAlwaysDamaged; ++answer)
                options.faults.Add("bad-check:" + std::to_string(answer));
            StartRadio(BuildRadio({}), options);
            RadioLink link(m_driver);
            ASSERT_TRUE(link.Open(0));
            link.ClearWriteState();
            const int result = c.request(link);
            EXPECT_EQ(result >= 0, !always);
            EXPECT_EQ(CountCode(Requests(), c.code), c.sendsWhenAlwaysDamaged);
            // A write that reached the radio may be stored, answered or not.
            EXPECT_EQ(link.MayHoldWrites(), c.code == 0x17 || c.code == 0x9A);
            EXPECT_FALSE(link.RefusedAddress().has_value());
            link.Close();
            m_radios.back()->Stop();
            m_radios.clear();
        }
    }
}

TEST_F(LinkTest, RefusedWriteIsRememberedWithItsAddressAndHoldsNothing)
{
    sim::RadioOptions options;
    options.faults.Add("refuse:10800-10A4F");
    StartRadio(BuildRadio({}), options);
    RadioLink link(m_driver);
    ASSERT_TRUE(link.Open(0));
    link.ClearWriteState();
    EXPECT_EQ(link.WriteFrequency(2, {1, 2, 3, 4, 5, 6}), -1);
    EXPECT_EQ(CountCode(Requests(), 0x9A), 1) << "a refusal is final";
    ASSERT_TRUE(link.RefusedAddress().has_value());
    EXPECT_EQ(*link.RefusedAddress(), 0x10800u + 12);
    EXPECT_FALSE(link.MayHoldWrites());

    std::vector<std::uint8_t> block(40, 0x11), responses;
    link.ClearWriteState();
    EXPECT_GE(link.WriteMemory(block.data(), 40, 0x10100, responses), 0);
    EXPECT_TRUE(link.MayHoldWrites());
    EXPECT_FALSE(link.RefusedAddress().has_value());
    link.Close();
}

} // namespace
} // namespace trelk::test
