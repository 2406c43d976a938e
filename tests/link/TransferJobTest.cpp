/*
 * Runs the transfer jobs and their workers against simulated radios and checks three things: the
 * messages posted, the requests the radio received and the memory it ends up with. A typical test
 * builds a memory, starts a radio, reads an image from it, changes or writes that image and then
 * compares. Tests that go through several cases stop and remove the radio after each one, so that
 * the next can take the same socket name and device index. The worker tests add a Host, which
 * records what a worker does to the main window's state.
 */
#include "SimRadio.h"

#include "codeplug/FirmwareFix.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "link/CablePort.h"
#include "link/ContinueFlagSink.h"
#include "link/ReadWriteSession.h"
#include "link/TransferAgent.h"
#include "link/TransferFailure.h"
#include "link/TransferWorkers.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/text/StringTable.h"
#include "sim/RadioImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <new>
#include <thread>

namespace trelk::test {
namespace {

using Messages = std::vector<TransferMessage>;

Messages Concat(Messages a, const Messages& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const TransferMessage kFinished{kTransferFinished, 0};

// Everything the write job sends, as the radio would hold it: the packed setting block and the
// packed frequency records.
std::vector<std::uint8_t> Packed(const VirtualCP& image)
{
    std::vector<std::uint8_t> bytes(410, 0);
    // PackSettingBlock returns how many of the 410 bytes it used; cutting the buffer there puts
    // the records directly behind the block.
    bytes.resize(image.PackSettingBlock(bytes));
    for (int i = 0; i < image.frequencyCount; ++i) {
        std::array<std::uint8_t, 6> record{};
        VirtualCP::PackFrequency(image.frequencies[static_cast<std::size_t>(i)], record);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

class TransferJobTest : public SimRadioTest {
protected:
    // The image a complete read job makes of the radio at the device index.
    std::unique_ptr<VirtualCP> ReadImage()
    {
        // The agent posts to the fixture's m_sink, so tests that check messages give their own
        // agent a separate sink. A failed read marks the test as failed but still returns the
        // image.
        auto image = std::make_unique<VirtualCP>();
        auto agent = MakeAgent();
        EXPECT_TRUE(agent->ReadJob(*image));
        return image;
    }
};

TEST_F(TransferJobTest, IdentifyFillsTheRadioInformation)
{
    RadioSpec wanted;
    wanted.frequencies = 42;
    wanted.clone = 9;
    StartRadio(BuildRadio(wanted));
    RadioInfo info;
    // A value the job has to overwrite; it is expected to be 0 afterwards.
    info.spare = 5;
    auto agent = MakeAgent();
    EXPECT_TRUE(agent->IdentifyJob(info));
    EXPECT_EQ(m_sink.Messages(), Concat(Progress({20, 40, 60, 80, 100}), {kFinished}));
    EXPECT_EQ(info.model, wanted.model);
    EXPECT_EQ(info.firmwarePhase, 'R');
    EXPECT_EQ(info.firmwareVersion, '1');
    EXPECT_EQ(info.firmwareRevision, '7');
    EXPECT_EQ(info.codeplugPhase, 'R');
    EXPECT_EQ(info.codeplugVersion, 3);
    EXPECT_EQ(info.password, wanted.password);
    EXPECT_EQ(info.frequencyCount, 42);
    EXPECT_EQ(info.cloneCompatibility, 9);
    EXPECT_EQ(info.spare, 0);
    // R17 takes the count from limit byte 18. Byte 5 would have given 219 & 0x7F = 91.
    EXPECT_EQ(info.codeCount, 219);
    EXPECT_FALSE(agent->Link().Port().IsOpen());
}

// The identify job takes the code count from limit byte 18 only for R with version 1 and
// revision 7 up, or D with version exactly 7; the read job's layout rule is wider (R20 reads
// layout B there).
TEST_F(TransferJobTest, IdentifyCodeCountAddressIsNotTheReadLayoutRule)
{
    struct Case {
        sim::FirmwareId firmware;
        std::uint32_t identifyAddress;
        bool readLayoutB;
    } cases[] = {
        {{'R', '1', '7'}, 0x10A9E, true},  {{'R', '1', '9'}, 0x10A9E, true}, {{'R', '1', '6'}, 0x10A91, false},
        {{'R', '2', '0'}, 0x10A91, true},  {{'R', '0', '9'}, 0x10A91, false}, {{'D', '7', '0'}, 0x10A9E, true},
        {{'D', '8', '0'}, 0x10A91, true},  {{'D', '6', '9'}, 0x10A91, false},
    };
    for (const auto& c : cases) {
        std::string name{c.firmware.phase, c.firmware.version, c.firmware.revision};
        RadioSpec wanted;
        wanted.firmware = c.firmware;
        // The two places give different answers, 200 from byte 18 and 72 from the masked byte 5,
        // so the count shows which one was used.
        wanted.codeCount = 200; // byte 5 holds 0x80 | (200 & 0x7F) = 0xC8, byte 18 holds 200
        sim::SimulatorServer& radio =
            StartRadio(BuildRadio(wanted), {}, sim::kDefaultCableDescription, "c" + name);
        // The index is 0 in each pass, because the previous radio was removed at the end of its
        // own pass.
        SetCableDeviceIndex(static_cast<int>(m_radios.size() - 1));
        RadioInfo info;
        EXPECT_TRUE(MakeAgent()->IdentifyJob(info)) << name;
        std::vector<sim::LoggedRequest> requests;
        // The log is copied before the read job runs, so the address checks below see the identify
        // job's requests only.
        radio.WithRadio([&](sim::SimulatedRadio& r) { requests = r.Requests(); });
        auto reads = ReadsOf(requests);
        bool readB = std::count(reads.begin(), reads.end(), std::make_pair(0x10A9Eu, 1)) == 1;
        bool readA = std::count(reads.begin(), reads.end(), std::make_pair(0x10A91u, 1)) == 1;
        EXPECT_EQ(readB, c.identifyAddress == 0x10A9E) << name;
        EXPECT_EQ(readA, c.identifyAddress == 0x10A91) << name;
        EXPECT_EQ(info.codeCount, c.identifyAddress == 0x10A9E ? 200 : 200 & 0x7F) << name;

        VirtualCP image;
        EXPECT_TRUE(MakeAgent()->ReadJob(image)) << name;
        // For R20 and D80 the two jobs disagree about the same radio: identify reports 72 and the
        // read job 200.
        EXPECT_EQ(image.codeCount, c.readLayoutB ? 200u : 200u & 0x7F) << name;
        // Sockets sort by name; the device index follows the radio under test.
        radio.Stop();
        m_radios.pop_back();
    }
}

TEST_F(TransferJobTest, ReadJobFailuresPostExactlyTheirResult)
{
    // The expected list is complete, so it also fixes how far a job gets. Status 8 ends it before
    // any progress, a channel count of 25 or a frequency count of 120 ends it after 40 with -1,
    // and a frequency count of 0 only after 70, with 0.
    struct Case {
        const char* name;
        RadioSpec wanted;
        Messages expected;
    } cases[] = {
        {"status 8", [] { RadioSpec s; s.status = 8; return s; }(), {{kTransferStatus, 8}}},
        {"frequency count 0", [] { RadioSpec s; s.frequencies = 0; return s; }(),
         Concat(Progress({10, 20, 30, 40, 50, 60, 70}), {{kTransferFailed, 0}})},
        {"channel count 25", [] { RadioSpec s; s.channels = 25; return s; }(),
         Concat(Progress({10, 20, 30, 40}), {{kTransferFailed, -1}})},
        {"frequency count 120", [] { RadioSpec s; s.frequencies = 120; return s; }(),
         Concat(Progress({10, 20, 30, 40}), {{kTransferFailed, -1}})},
    };
    for (const auto& c : cases) {
        StartRadio(BuildRadio(c.wanted));
        RecordingSink sink;
        auto agent = MakeAgent();
        agent->SetTarget(&sink);
        VirtualCP image;
        EXPECT_FALSE(agent->ReadJob(image)) << c.name;
        EXPECT_EQ(sink.Messages(), c.expected) << c.name;
        EXPECT_FALSE(agent->Link().Port().IsOpen()) << c.name;
        m_radios.back()->Stop();
        // Empties the list so that the next radio is at index 0 again and can use the default
        // socket name.
        m_radios.clear();
    }
}

TEST_F(TransferJobTest, WriteProgressFollowsTheFrequencyEntries)
{
    RadioSpec wanted;
    wanted.frequencies = 10;
    StartRadio(BuildRadio(wanted));
    auto image = ReadImage();
    ASSERT_EQ(image->frequencyCount, 10);

    // At each progress post, how many frequency records the radio has received.
    std::vector<std::pair<std::intptr_t, int>> seen;
    RecordingSink sink;
    // Runs inside Post, so the request log is sampled at the moment of each progress message and
    // not after the job.
    sink.onPost = [&](const TransferMessage& message) {
        if (message.wParam == kTransferProgress)
            seen.emplace_back(message.lParam, CountCode(Requests(), 0x9A));
    };
    auto agent = MakeAgent();
    agent->SetTarget(&sink);
    EXPECT_TRUE(agent->WriteJob(*image));
    EXPECT_EQ(sink.Messages(), Concat(Progress({10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), {kFinished}));
    // With ten records the count is 3 at 40 percent, 6 at 50, 8 at 60 and complete at 70. The step
    // to 100 shows 11, because one more 0x9A frame follows the records.
    std::vector<std::pair<std::intptr_t, int>> expected{{10, 0}, {20, 0}, {30, 0}, {40, 3}, {50, 6},
                                                       {60, 8}, {70, 10}, {80, 10}, {90, 10}, {100, 11}};
    EXPECT_EQ(seen, expected);

    // Quiet flags silence progress but not the outcome.
    RecordingSink quiet;
    agent->SetTarget(&quiet);
    agent->SetQuiet(1, true);
    EXPECT_TRUE(agent->WriteJob(*image));
    EXPECT_EQ(quiet.Messages(), Messages{kFinished});
}

TEST_F(TransferJobTest, FirmwareFixOnlyForR16AndOnlyWhereTheTableDiffers)
{
    const auto& n = FirmwareFix::kTableN;
    const auto& v = FirmwareFix::kTableV;
    // The tables have to differ here, so that comparing the radio's bytes with the expected table
    // also tells which of the two was written.
    ASSERT_EQ(n[89], 0x33);
    ASSERT_EQ(v[89], 0x43);
    std::vector<std::uint8_t> nBytes(n.begin(), n.end()), vBytes(v.begin(), v.end());
    // Firmware and model decide separately. Only R16 with a fitting model gets the fix, and the
    // model then selects table N, table V or no table. The fourth case gets the fix without a
    // table; the second has the right table already and must not be sent it again.
    struct Case {
        const char* name;
        sim::FirmwareId firmware;
        std::array<std::uint8_t, 8> model;
        bool radioHoldsTable;
        bool fix;
        const std::vector<std::uint8_t>* table; // written table, or none
    } cases[] = {
        {"R16 4 W rotary", {'R', '1', '6'}, {'A', 'B', 'C', 4, 0, 0, 1, 0}, false, true, &nBytes},
        {"R16 table already there", {'R', '1', '6'}, {'A', 'B', 'C', 4, 0, 0, 1, 0}, true, true, nullptr},
        {"R16 5 W V model", {'R', '1', '6'}, {'A', 'V', 'C', 5, 0, 0, 1, 0}, false, true, &vBytes},
        {"R16 5 W other model", {'R', '1', '6'}, {'A', 'B', 'C', 5, 0, 0, 1, 0}, false, true, nullptr},
        {"R17 4 W rotary", {'R', '1', '7'}, {'A', 'B', 'C', 4, 0, 0, 1, 0}, false, false, nullptr},
        {"R16 display", {'R', '1', '6'}, {'A', 'B', 'D', 4, 0, 0, 1, 0}, false, false, nullptr},
        {"R16 2 W", {'R', '1', '6'}, {'A', 'B', 'C', 2, 0, 0, 1, 0}, false, false, nullptr},
    };
    for (const auto& c : cases) {
        RadioSpec wanted;
        wanted.firmware = c.firmware;
        wanted.model = c.model;
        sim::RadioMemory memory = BuildRadio(wanted);
        // BuildRadio leaves a random limit byte here. A known 0xE0 makes the expected change
        // visible: bit 7 is cleared, giving 0x60.
        memory.Set(0x10A99, 0xE0);
        memory.Set(0x20466, 0x12);
        if (c.radioHoldsTable)
            memory.Write(0x10C9C, nBytes);
        // Copied before the memory is moved into the simulator, as the reference for cases that
        // must leave the table area alone.
        auto before = memory;
        StartRadio(std::move(memory));
        auto image = ReadImage();
        RecordingSink sink;
        auto agent = MakeAgent();
        agent->SetTarget(&sink);
        EXPECT_TRUE(agent->WriteJob(*image)) << c.name;

        // The log also holds the requests of ReadImage, so a read or write that must be absent has
        // to be absent from both jobs.
        auto requests = Requests();
        auto writes = WritesOf(requests);
        auto reads = ReadsOf(requests);
        // Matches the start address of a request only; a longer request that merely covers the
        // address does not count.
        auto has = [](const auto& list, std::uint32_t address) {
            return std::any_of(list.begin(), list.end(), [&](const auto& a) { return a.first == address; });
        };
        auto after = m_radios[0]->MemorySnapshot();
        EXPECT_EQ(has(writes, 0x10A99), c.fix) << c.name;
        EXPECT_EQ(has(writes, 0x20466), c.fix) << c.name;
        EXPECT_EQ(after.Get(0x10A99), c.fix ? 0x60 : 0xE0) << c.name;
        EXPECT_EQ(after.Get(0x20466), c.fix ? 0x00 : 0x12) << c.name;
        EXPECT_EQ(has(writes, 0x10C9C), c.table != nullptr) << c.name;
        if (c.table)
            EXPECT_EQ(after.Read(0x10C9C, 196), *c.table) << c.name;
        else
            EXPECT_EQ(after.Read(0x10C9C, 196), before.Read(0x10C9C, 196)) << c.name;
        // The table area is read only where the model has a table, whether it then gets written or
        // is found in place. R16 with the other 5 W model has none, so the fix runs without this
        // read.
        bool variantExpected = c.fix && (c.table != nullptr || c.radioHoldsTable);
        EXPECT_EQ(has(reads, 0x10C9C), variantExpected) << c.name;
        m_radios.back()->Stop();
        m_radios.clear();
    }
}

TEST_F(TransferJobTest, CompanderMarkerIsSetOnlyForSlashWithACompander3Record)
{
    // Only 0x2F, the slash, can change, and it gains bit 6: 0x2F | 0x40 = 0x6F. A marker of 0x30
    // stays even with a compander 3 record, and 0x6F already has the bit.
    struct Case {
        std::uint8_t marker;
        bool compander3;
        std::uint8_t after;
    } cases[] = {{0x2F, true, 0x6F}, {0x2F, false, 0x2F}, {0x30, true, 0x30}, {0x6F, true, 0x6F}};
    for (const auto& c : cases) {
        RadioSpec wanted;
        wanted.companderMarker = c.marker;
        StartRadio(BuildRadio(wanted));
        auto image = ReadImage();
        // The records hold random bits and could contain a compander value of 3 by chance, so all
        // are set to 1 before one is chosen.
        for (int i = 0; i < image->frequencyCount; ++i)
            image->frequencies[static_cast<std::size_t>(i)].compander = 1;
        if (c.compander3)
            image->frequencies[17].compander = 3;
        EXPECT_TRUE(MakeAgent()->WriteJob(*image));
        auto writes = WritesOf(Requests());
        bool written = std::count(writes.begin(), writes.end(), std::make_pair(0x10C8Eu, 1)) == 1;
        // A write is expected only where the value changes, so a marker of 0x6F must not be sent
        // again. The cast prints the marker as a number and not as a character.
        EXPECT_EQ(written, c.after != c.marker) << int(c.marker) << c.compander3;
        EXPECT_EQ(m_radios[0]->MemorySnapshot().Get(0x10C8E), c.after);
        m_radios.back()->Stop();
        m_radios.clear();
    }
}

TEST_F(TransferJobTest, ReadWriteReadRoundTrip)
{
    // The three built radios cover both places of the code count: R17 reads it from byte 18, R16
    // from byte 5, where 121 still fits into seven bits. The R16 radio also takes the path with
    // the firmware fix.
    std::vector<sim::RadioMemory> radios{BuildRadio({}),
                                         BuildRadio([] { RadioSpec s; s.channels = 8; s.frequencies = 16; s.codeCount = 121;
                                                         s.firmware = {'R', '1', '6'}; s.seed = 2; return s; }()),
                                         BuildRadio([] { RadioSpec s; s.codeCount = 150; s.model = {'A', 'B', 'D', 2, 0, 0, 0, 0};
                                                         s.seed = 3; return s; }())};
    std::filesystem::path dataSet = std::filesystem::path(TRELK_SOURCE_DIR) / "data" / "sim";
    // The data set is optional. Without the directory only the built radios are tested, but a
    // directory that exists has to contain at least one image.
    if (std::filesystem::is_directory(dataSet)) {
        // Every image of the data set, the model templates' radios below it included, in a
        // fixed order so that a failure names the same index on every run.
        std::vector<std::filesystem::path> images;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataSet)) {
            if (entry.path().extension() == ".img" || entry.path().extension() == ".txt")
                images.push_back(entry.path());
        }
        std::sort(images.begin(), images.end());
        EXPECT_FALSE(images.empty());
        for (const auto& image : images)
            radios.push_back(sim::RadioImageFile::Load(image.string()));
    }
    // The index r appears in failure messages: 0 to 2 are the built radios, and 3 is the first
    // file in sorted order.
    for (std::size_t r = 0; r < radios.size(); ++r) {
        // Passes a copy, because the untouched original is compared with the radio's memory below.
        StartRadio(radios[r]);
        auto first = ReadImage();
        auto agent = MakeAgent();
        EXPECT_TRUE(agent->WriteJob(*first)) << r;
        auto second = ReadImage();
        EXPECT_EQ(Packed(*first), Packed(*second)) << r;
        EXPECT_EQ(first->channelCount, second->channelCount) << r;
        EXPECT_EQ(first->frequencyCount, second->frequencyCount) << r;
        EXPECT_EQ(first->programmingMode, second->programmingMode) << r;
        // Writing what was read changes nothing in the frequency records.
        auto memory = m_radios[0]->MemorySnapshot();
        EXPECT_EQ(memory.Read(0x10800, 6u * first->frequencyCount), radios[r].Read(0x10800, 6u * first->frequencyCount)) << r;
        m_radios.back()->Stop();
        m_radios.clear();
    }
}

TEST_F(TransferJobTest, CablePulledAtAnyStepFailsCleanly)
{
    // Count the radio's answer bytes of a clean read and of a clean write first.
    StartRadio(BuildRadio({}));
    auto image = ReadImage();
    // Despite its name, totalBytes holds the write's share only: the counter runs on after the
    // read, so readBytes is subtracted from it.
    std::uint64_t readBytes = 0, totalBytes = 0;
    m_radios[0]->WithRadio([&](sim::SimulatedRadio& r) { readBytes = r.AnswerBytesSent(); });
    ASSERT_TRUE(MakeAgent()->WriteJob(*image));
    m_radios[0]->WithRadio([&](sim::SimulatedRadio& r) { totalBytes = r.AnswerBytesSent() - readBytes; });
    m_radios[0]->Stop();
    m_radios.clear();

    // The write pass sends the image read above to a fresh radio without reading first, so its
    // answer bytes count from zero and match the measured write.
    for (bool write : {false, true}) {
        std::uint64_t bytes = write ? totalBytes : readBytes;
        // Every few bytes, so that every request of both jobs loses its cable somewhere.
        for (std::uint64_t pullAt = 0; pullAt < bytes; pullAt += 1 + pullAt / 64) {
            sim::RadioOptions options;
            options.faults.pullAfterBytes = pullAt;
            StartRadio(BuildRadio({}), options);
            RecordingSink sink;
            auto agent = MakeAgent();
            agent->SetTarget(&sink);
            VirtualCP target;
            bool finished = write ? agent->WriteJob(*image) : agent->ReadJob(target);
            auto messages = sink.Messages();
            std::string where = (write ? "write, pulled after " : "read, pulled after ") + std::to_string(pullAt);
            EXPECT_FALSE(finished) << where;
            // Fatal on purpose, since the checks below take the last element of the list.
            ASSERT_FALSE(messages.empty()) << where;
            EXPECT_EQ(messages.back().wParam, kTransferFailed) << where;
            EXPECT_LE(messages.back().lParam, 0) << where;
            for (const auto& m : messages)
                EXPECT_NE(m.wParam, kTransferFinished) << where;
            EXPECT_FALSE(agent->Link().Port().IsOpen()) << where;
            // A write the radio accepted means the radio no longer holds what it held: the
            // failure must say so, whatever the step that lost the cable.
            const auto requests = Requests();
            const bool stored = CountCode(requests, 0x17) + CountCode(requests, 0x9A) > 0;
            TransferFailure failure;
            // A result that does not decode counts as not partial, so such a result fails the
            // check for a write that had stored something.
            const bool saysPartial = TransferFailure::Decode(messages.back().lParam, failure) && failure.partial;
            if (write && stored) {
                EXPECT_TRUE(saysPartial) << where;
            }
            // A read changes nothing in the radio, so it must not report a partial write. A write
            // that lost its cable before anything was stored is not checked either way.
            if (!write) {
                EXPECT_FALSE(saysPartial) << where;
            }
            m_radios.back()->Stop();
            m_radios.clear();
        }
    }
}

TEST_F(TransferJobTest, RefusedWriteNamesItsAddressAndWhetherTheRadioWasChanged)
{
    StartRadio(BuildRadio({}));
    // The image comes from a radio without faults and is used for all the cases, so each refusal
    // can only hit the write.
    auto image = ReadImage();
    m_radios[0]->Stop();
    m_radios.clear();
    struct Case {
        const char* refuse;
        bool partial;
        std::uint32_t address;
    } cases[] = {
        {"refuse:10000", false, 0x10000},     // the first chunk of the setting block
        {"refuse:10800-10805", true, 0x10800}, // the first frequency record, after the settings
        {"refuse:10020", true, 0x10020},       // the second chunk, after the first was stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuse);
        sim::RadioOptions options;
        // The refused range is written in hexadecimal. 10800-10805 covers the six bytes of one
        // frequency record.
        options.faults.Add(c.refuse);
        StartRadio(BuildRadio({}), options);
        RecordingSink sink;
        auto agent = MakeAgent();
        agent->SetTarget(&sink);
        EXPECT_FALSE(agent->WriteJob(*image));
        const auto messages = sink.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().wParam, kTransferFailed);
        TransferFailure failure;
        ASSERT_TRUE(TransferFailure::Decode(messages.back().lParam, failure));
        EXPECT_TRUE(failure.refused);
        EXPECT_EQ(failure.partial, c.partial);
        EXPECT_EQ(failure.address, c.address);
        int messageId = 0;
        const std::string text = TransferFailureText(messages.back().lParam, messageId);
        // The text depends on the radio's state: 802 if part of the write was stored, 801 if the
        // radio is unchanged.
        EXPECT_EQ(messageId, c.partial ? 802 : 801);
        // The address is padded to six digits, so 0x10000 has to appear as 0x010000.
        EXPECT_NE(text.find(text::Format("0x%06X", c.address)), std::string::npos) << text;
        m_radios.back()->Stop();
        m_radios.clear();
    }
}

// The main window's side for the workers: what it owns and what the workers did to it.
class Host final : public ITransferHost {
public:
    explicit Host(std::unique_ptr<TransferAgent> agent) : m_agent(std::move(agent)) {}
    TransferAgent& RadioLinkObject() override { return *m_agent; }
    ITransferSink& MainWindowSink() override { return sink; }
    VirtualCP& Image() override { return *image; }
    VirtualCP& ReplaceImage() override
    {
        // Throws before the assignment, so the previous image stays in place.
        if (imageFails)
            throw std::bad_alloc();
        image = std::make_unique<VirtualCP>();
        return *image;
    }
    RadioInfo& ReplaceRadioInfo() override
    {
        // The new record is created while the old one still exists, so the two addresses are sure
        // to differ. The identify check relies on this.
        info = std::make_unique<RadioInfo>();
        return *info;
    }
    void WriteSharedWord(int index, std::uint32_t value) override { words.emplace_back(index, value); }
    void ClearTransferFlag() override { transferFlag = false; }
    void SetEnteredPassword(const std::string& text) override { password = text; }

    RecordingSink sink;
    std::unique_ptr<VirtualCP> image = std::make_unique<VirtualCP>();
    std::unique_ptr<RadioInfo> info = std::make_unique<RadioInfo>();
    std::vector<std::pair<int, std::uint32_t>> words;
    bool transferFlag = true;
    std::string password = "old";
    bool imageFails = false;

private:
    std::unique_ptr<TransferAgent> m_agent;
};

TEST_F(TransferJobTest, WorkersRunTheirJobsUnderTheRadioLinkMutex)
{
    StartRadio(BuildRadio({}));
    Host host(MakeAgent());

    // While another instance holds the radio-link mutex, the worker waits.
    auto held = ipc::NamedMutex(ipc::kRadioLinkMutexName).Acquire();
    ASSERT_TRUE(held.Held());
    RecordingSink dialogSink;
    ContinueFlagSink dialog(dialogSink);
    auto reading = std::async(std::launch::async, [&] { TransferWorkers::RunRead(host, dialog, dialog.ContinueFlag()); });
    // The timeout shows that the worker is still blocked, and the empty request list that it has
    // not touched the radio either.
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_TRUE(Requests().empty());
    held.Release();
    // Waits for the worker to end, so that the sink and the host can be examined from this thread;
    // an exception from the worker would be thrown again here.
    reading.get();

    // Said once that it waits; then preparation, read, reset; then the transfer marks are
    // cleared.
    const TransferMessage waiting{kTransferWaiting, 0};
    // Each stage ends with its own kFinished: the preparation posts nothing else, the read goes
    // from 80 straight to 100, and the reset posts a single 100.
    EXPECT_EQ(dialogSink.Messages(), Concat(Concat({waiting, kFinished}, Progress({10, 20, 30, 40, 50, 60, 70, 80, 100})),
                                            Concat({kFinished}, Concat(Progress({100}), {kFinished}))));
    EXPECT_EQ(host.image->channelCount, 19);
    const std::vector<std::pair<int, std::uint32_t>> cleared{{2, 0}};
    EXPECT_EQ(host.words, cleared);
    EXPECT_FALSE(host.transferFlag);
    // The read worker reports to the dialog it was given, not to the main window.
    EXPECT_TRUE(host.sink.Messages().empty());

    // The write worker leaves the image's password as the entered password.
    host.transferFlag = true;
    // The password ends at the first zero, so the four characters become "98".
    host.image->password = {'9', '8', '\0', '\0'};
    RecordingSink writeSink;
    ContinueFlagSink writeDialog(writeSink);
    TransferWorkers::RunWrite(host, writeDialog, writeDialog.ContinueFlag());
    EXPECT_EQ(writeSink.Messages().back(), kFinished);
    EXPECT_EQ(host.password, "98");
    EXPECT_FALSE(host.transferFlag);
    EXPECT_EQ(CountCode(Requests(), 0x10), 2); // one reset after each transfer

    // The identify worker posts to the main window into a new record.
    RadioInfo* old = host.info.get();
    TransferWorkers::RunIdentify(host);
    EXPECT_NE(host.info.get(), old);
    EXPECT_EQ(host.info->frequencyCount, 99);
    EXPECT_EQ(host.sink.Messages().back(), kFinished);
}

TEST_F(TransferJobTest, WorkerStopsAfterAFailedPreparationOrAClearedContinueFlag)
{
    // No cable at all: the preparation fails and nothing else is tried.
    {
        Host host(MakeAgent());
        RecordingSink sink;
        ContinueFlagSink dialog(sink);
        // No radio was started, so the cable directory is empty. The failure also clears the
        // dialog's continue flag, which keeps the later stages from running.
        TransferWorkers::RunRead(host, dialog, dialog.ContinueFlag());
        const Messages failedOpen{{kTransferFailed, -1}};
        EXPECT_EQ(sink.Messages(), failedOpen);
        EXPECT_FALSE(dialog.ContinueFlag().load());
        EXPECT_FALSE(host.transferFlag);
    }
    StartRadio(BuildRadio({}));
    Host host(MakeAgent());
    RecordingSink sink;
    // This is the continue flag, so false asks the worker to stop. It is looked at after the
    // preparation, which still runs and posts its kFinished.
    std::atomic<bool> stop{false};
    TransferWorkers::RunWrite(host, sink, stop);
    EXPECT_EQ(sink.Messages(), Messages{kFinished});
    // The preparation reached the radio with one 0x22 request, and no write request came after it.
    EXPECT_EQ(CountCode(Requests(), 0x22), 1);
    EXPECT_TRUE(WritesOf(Requests()).empty());
}

TEST_F(TransferJobTest, WorkerWhoseJobsThrowEndsAsAFailureAndClearsTheTransferMarks)
{
    // Run on a thread of its own like the real workers: an exception escaping would end the
    // whole test program.
    StartRadio(BuildRadio({}));
    Host host(MakeAgent());
    // Makes ReplaceImage throw std::bad_alloc inside the worker.
    host.imageFails = true;
    RecordingSink sink;
    ContinueFlagSink dialog(sink);
    std::thread worker([&] { TransferWorkers::RunRead(host, dialog, dialog.ContinueFlag()); });
    // The host and the sink are examined only after the thread has ended.
    worker.join();
    const Messages failed{{kTransferFailed, -1}};
    // The failure is the only message: the image is replaced before the preparation could report
    // kFinished.
    EXPECT_EQ(sink.Messages(), failed);
    const std::vector<std::pair<int, std::uint32_t>> cleared{{2, 0}};
    EXPECT_EQ(host.words, cleared);
    EXPECT_FALSE(host.transferFlag);
    // The radio-link mutex was given back.
    EXPECT_TRUE(ipc::NamedMutex(ipc::kRadioLinkMutexName).TryAcquire().Held());
}

TEST_F(TransferJobTest, ResetsAndCountingCables)
{
    sim::RadioMemory memory = BuildRadio({});
    StartRadio(memory);
    auto agent = MakeAgent();
    EXPECT_EQ(agent->CountCables(), 1);
    EXPECT_TRUE(agent->Link().Port().CablePresent());

    // The factory reset brings back the factory copy over what was written.
    auto image = ReadImage();
    // Flipping the lowest bit changes the value whatever the random record held.
    image->frequencies[0].powerLevel ^= 1;
    ASSERT_TRUE(MakeAgent()->WriteJob(*image));
    // Makes sure that the write really changed the record; otherwise the comparison after the
    // factory reset would prove nothing.
    ASSERT_NE(m_radios[0]->MemorySnapshot().Read(0x10800, 6), memory.Read(0x10800, 6));
    RecordingSink sink;
    agent->SetTarget(&sink);
    EXPECT_TRUE(agent->FactoryResetJob());
    EXPECT_TRUE(agent->ResetJob());
    EXPECT_EQ(sink.Messages(), Concat(Concat(Progress({100}), {kFinished}), Concat(Progress({100}), {kFinished})));
    EXPECT_EQ(m_radios[0]->MemorySnapshot().Read(0x10800, 6), memory.Read(0x10800, 6));
    auto requests = Requests();
    ASSERT_GE(requests.size(), 2u);
    const std::vector<std::uint8_t> factoryReset{0x1F, 0x03, 0x01, 0x00};
    // The two resets are the last two requests, in the order of the calls, so the factory reset is
    // second from the end and the plain reset, code 0x10, comes last.
    EXPECT_EQ(requests[requests.size() - 2].frame.payload, factoryReset);
    EXPECT_EQ(requests.back().frame.code, 0x10);

    m_radios[0]->Stop();
    m_radios.clear();
    // The same agent counted one cable before, so this shows that it looks again on each call.
    EXPECT_EQ(agent->CountCables(), 0);
    EXPECT_FALSE(agent->Link().Port().CablePresent());
}

} // namespace
} // namespace trelk::test
