#pragma once

// Test radios: radio memories built byte by byte from the memory map (never through the
// codeplug code under test), simulators serving them on sockets in a temporary directory,
// and a sink that records what the jobs post.

#include "link/TransferAgent.h"
#include "platform/base/TransferSink.h"
#include "platform/cable/SimCableDriver.h"
#include "sim/SimulatorServer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace trelk {
bool operator==(const TransferMessage& a, const TransferMessage& b);
void PrintTo(const TransferMessage& message, std::ostream* out);
} // namespace trelk

namespace trelk::test {

struct RadioSpec {
    sim::FirmwareId firmware{'R', '1', '7'};
    std::uint8_t status = 0;
    // Three characters, then five digit values; the first digit is the power class.
    std::array<std::uint8_t, 8> model{'A', 'B', 'C', 4, 0, 0, 1, 0};
    int channels = 19;
    int frequencies = 99;
    int codeCount = 219;
    std::array<char, 4> password{'1', '2', '3', '4'};
    std::uint8_t clone = 7;
    std::uint8_t companderMarker = 0x2F;
    std::uint32_t seed = 1;
};

sim::RadioMemory BuildRadio(const RadioSpec& wanted);

class RecordingSink final : public ITransferSink {
public:
    void Post(std::uintptr_t wParam, std::intptr_t lParam) override;
    std::vector<TransferMessage> Messages() const;
    // Runs on every post, on the posting thread.
    std::function<void(const TransferMessage&)> onPost;

private:
    mutable std::mutex m_mutex;
    std::vector<TransferMessage> m_messages;
};

std::vector<TransferMessage> Progress(std::initializer_list<int> percentages);

// A temporary cable directory (and runtime directory for the named objects) with simulators.
class SimRadioTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a simulator on the socket `name` with the given cable description.
    sim::SimulatorServer& StartRadio(sim::RadioMemory memory, sim::RadioOptions options = {},
                                     const std::string& description = sim::kDefaultCableDescription,
                                     const std::string& name = "cable0");
    // An agent on the cable directory, posting to sink, with no wait after resets.
    std::unique_ptr<TransferAgent> MakeAgent();
    // The requests radio number `radio` (in start order) has accepted so far.
    std::vector<sim::LoggedRequest> Requests(std::size_t radio = 0);

    std::string m_dir;
    std::string m_runtime;
    std::shared_ptr<cable::SimCableDriver> m_driver;
    std::vector<std::unique_ptr<sim::SimulatorServer>> m_radios;
    RecordingSink m_sink;
};

// Read requests (code 0x11) and write requests (0x17) as (address, byte count).
std::vector<std::pair<std::uint32_t, int>> ReadsOf(const std::vector<sim::LoggedRequest>& requests);
std::vector<std::pair<std::uint32_t, int>> WritesOf(const std::vector<sim::LoggedRequest>& requests);
int CountCode(const std::vector<sim::LoggedRequest>& requests, std::uint8_t code);

} // namespace trelk::test
