/*
 * Builds radio memories for the link tests, serves them from simulators and turns what a radio was
 * asked into lists the tests can compare. A memory goes to StartRadio, which puts a simulator on a
 * socket in the test's own cable directory; agents from MakeAgent reach it through the shared
 * driver on that directory. Afterwards the simulator's request log is copied out and filtered by
 * frame code. SetUp has to make the directories and the driver before a radio or an agent is
 * created.
 */
#include "SimRadio.h"

#include "link/CablePort.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace trelk {

bool operator==(const TransferMessage& a, const TransferMessage& b)
{
    return a.wParam == b.wParam && a.lParam == b.lParam;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TransferMessage.
void PrintTo(const TransferMessage& message, std::ostream* out)
{
    *out << "(" << message.wParam << ", " << message.lParam << ")";
}

} // namespace trelk

namespace trelk::test {

sim::RadioMemory BuildRadio(const RadioSpec& wanted)
{
    sim::RadioMemory memory;
    // Each call draws 20 limit bytes, 410 setting bytes and 594 record bytes whatever the spec
    // asks for, so with one seed two memories differ only in the bytes that their differing fields
    // set.
    std::mt19937 random(wanted.seed);
    auto byte = [&] { return static_cast<std::uint8_t>(random() & 0xFF); };
    memory.SetFirmware(wanted.firmware);
    memory.SetStatus(wanted.status);

    // Factory block: serial, model, codeplug phase, version, development version.
    const char serial[] = "123ABC4DEF";
    for (int i = 0; i < 10; ++i)
        memory.Set(0x10E18 + i, static_cast<std::uint8_t>(serial[i]));
    for (int i = 0; i < 8; ++i)
        memory.Set(0x10E22 + i, wanted.model[static_cast<std::size_t>(i)]);
    memory.Set(0x10E2A, 'R');
    memory.Set(0x10E2B, 3);
    memory.Set(0x10E2C, 1);

    memory.Set(0x10D80, 0x01); // synthesizer base 400
    memory.Set(0x10D81, 0x90);

    // Limit block: random flags around the counts asked for.
    for (std::uint32_t i = 0; i < 20; ++i)
        memory.Set(0x10A8C + i, byte());
    // Only the low five bits hold the channel count: 19 over a random 0xE7 gives 0xE0 | 0x13 =
    // 0xF3.
    memory.Set(0x10A8C + 4,
               static_cast<std::uint8_t>((memory.Get(0x10A8C + 4) & 0xE0) | (wanted.channels & 0x1F)));
    // Byte 5 keeps seven bits of the code count under a set top bit, byte 18 keeps eight. A count
    // of 219 stores 0xDB in both, but masking byte 5 with 0x7F yields 91.
    memory.Set(0x10A8C + 5, static_cast<std::uint8_t>(0x80 | (wanted.codeCount & 0x7F)));
    memory.Set(0x10A8C + 6, static_cast<std::uint8_t>(wanted.frequencies));
    memory.Set(0x10A8C + 18, static_cast<std::uint8_t>(wanted.codeCount));

    const std::uint32_t bandStart = 450000000, bandEnd = 470000000;
    for (int i = 0; i < 4; ++i) {
        // Most significant byte first: 450000000 is 0x1AD27480, stored as 1A D2 74 80.
        memory.Set(0x10A80 + i, static_cast<std::uint8_t>(bandStart >> (24 - 8 * i)));
        memory.Set(0x10A84 + i, static_cast<std::uint8_t>(bandEnd >> (24 - 8 * i)));
    }
    memory.Set(0x10C01, wanted.clone);
    memory.Set(0x10C8E, wanted.companderMarker);

    // Setting block, channel records and customized codes.
    for (std::uint32_t i = 0; i < 410; ++i)
        memory.Set(0x10000 + i, byte());
    // The password lies inside the setting block, so it has to be set after the random fill.
    for (int i = 0; i < 4; ++i)
        memory.Set(0x10009 + i, static_cast<std::uint8_t>(wanted.password[static_cast<std::size_t>(i)]));

    // Frequency records (bit 7 of the first byte is always clear).
    for (int i = 0; i < 6 * 99; ++i) {
        std::uint8_t value = byte();
        if (i % 6 == 0)
            value &= 0x7F;
        memory.Set(0x10800 + static_cast<std::uint32_t>(i), value);
    }
    // Has to come last, because a factory reset is expected to bring back these finished contents.
    memory.KeepAsFactoryCopy();
    return memory;
}

void RecordingSink::Post(std::uintptr_t wParam, std::intptr_t lParam)
{
    TransferMessage message{wParam, lParam};
    // Called before the lock is taken, so the callback may use Messages() without deadlock; it
    // does not yet find this message there.
    if (onPost)
        onPost(message);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(message);
}

std::vector<TransferMessage> RecordingSink::Messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<TransferMessage> Progress(std::initializer_list<int> percentages)
{
    std::vector<TransferMessage> messages;
    for (int p : percentages)
        messages.push_back({kTransferProgress, p});
    return messages;
}

void SimRadioTest::SetUp()
{
    char pattern[] = "/tmp/trelk-link-test-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable array.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_runtime = m_dir + "/run";
    ASSERT_EQ(::mkdir(m_runtime.c_str(), 0700), 0);
    m_dir += "/cables";
    ASSERT_EQ(::mkdir(m_dir.c_str(), 0700), 0);
    ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    m_driver = std::make_shared<cable::SimCableDriver>(m_dir);
    SetCableDeviceIndex(0);
}

void SimRadioTest::TearDown()
{
    for (auto& radio : m_radios)
        radio->Stop();
    m_radios.clear();
    std::filesystem::remove_all(std::filesystem::path(m_dir).parent_path());
}

sim::SimulatorServer& SimRadioTest::StartRadio(sim::RadioMemory memory, sim::RadioOptions options,
                                               const std::string& description, const std::string& name)
{
    // Exactly 1000 ms is replaced by no reboot time, even if a test asks for it; other values pass
    // through.
    if (options.rebootTime == std::chrono::milliseconds(1000))
        options.rebootTime = std::chrono::milliseconds(0);
    sim::ServerOptions server;
    server.socketPath = m_dir + "/" + name;
    server.description = description;
    m_radios.push_back(std::make_unique<sim::SimulatorServer>(std::move(memory), std::move(options), server));
    m_radios.back()->Start();
    // The reference stays valid while later radios are added, since the vector holds pointers, and
    // ends when this entry is removed.
    return *m_radios.back();
}

std::unique_ptr<TransferAgent> SimRadioTest::MakeAgent()
{
    auto agent = std::make_unique<TransferAgent>(m_driver);
    agent->SetTarget(&m_sink);
    agent->SetResetWait(std::chrono::milliseconds(0));
    return agent;
}

std::vector<sim::LoggedRequest> SimRadioTest::Requests(std::size_t radio)
{
    std::vector<sim::LoggedRequest> requests;
    m_radios.at(radio)->WithRadio([&](sim::SimulatedRadio& r) { requests = r.Requests(); });
    return requests;
}

namespace {

std::vector<std::pair<std::uint32_t, int>> AccessesOf(const std::vector<sim::LoggedRequest>& requests,
                                                      std::uint8_t code)
{
    std::vector<std::pair<std::uint32_t, int>> accesses;
    for (const auto& request : requests) {
        const auto& p = request.frame.payload;
        if (request.frame.code != code)
            continue;
        // A read carries the byte count before the address: 01 01 0A 9E becomes (0x10A9E, 1).
        // Reads of another payload length are left out.
        if (code == 0x11 && p.size() == 4)
            accesses.emplace_back((p[1] << 16) | (p[2] << 8) | p[3], p[0]);
        // A write starts with the address, and what follows its three bytes is data.
        if (code == 0x17 && p.size() >= 3)
            accesses.emplace_back((p[0] << 16) | (p[1] << 8) | p[2], static_cast<int>(p.size() - 3));
    }
    return accesses;
}

} // namespace

std::vector<std::pair<std::uint32_t, int>> ReadsOf(const std::vector<sim::LoggedRequest>& requests)
{
    return AccessesOf(requests, 0x11);
}

std::vector<std::pair<std::uint32_t, int>> WritesOf(const std::vector<sim::LoggedRequest>& requests)
{
    return AccessesOf(requests, 0x17);
}

int CountCode(const std::vector<sim::LoggedRequest>& requests, std::uint8_t code)
{
    int count = 0;
    for (const auto& request : requests)
        count += request.frame.code == code ? 1 : 0;
    return count;
}

} // namespace trelk::test
