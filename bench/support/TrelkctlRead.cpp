#include "bench/support/TrelkctlRead.h"

#include "bench/support/PacedSimulator.h"
#include "bench/support/TrelkctlProcess.h"
#include "codeplug/RadioMemory.h"
#include "codeplug/VirtualCP.h"
#include "link/TransferAgent.h"
#include "platform/text/TextFile.h"
#include "sim/RadioImageFile.h"

#include <chrono>
#include <thread>

namespace trelk::bench {

namespace {

// The 4 W display radio of the model template with 19 channels, widened to 19 channels in use
// and 99 frequencies: the most a read or a write moves.
sim::RadioMemory FullRadio()
{
    sim::RadioMemory memory = sim::RadioImageFile::Load(TRELK_SOURCE_DIR "/data/sim/templates/KUD41904.img");
    const std::uint32_t channelsInUse = radiomem::kSettingBlockAddress + 6;
    memory.Set(channelsInUse, static_cast<std::uint8_t>((memory.Get(channelsInUse) & 0x80) | 19));
    memory.Set(radiomem::kLimitBlockAddress + 6, 99); // the frequency count
    const std::uint32_t synthBase =
        (memory.Get(radiomem::kSynthBaseAddress) << 8) | memory.Get(radiomem::kSynthBaseAddress + 1);
    for (std::uint32_t i = 0; i < 99; ++i) {
        VirtualCP::Frequency frequency;
        VirtualCP::SetFrequencyHz(frequency, 451000000 + 12500 * i, synthBase);
        frequency.powerLevel = 3;
        frequency.bandwidth = 1;
        std::array<std::uint8_t, radiomem::kFrequencyRecordSize> record{};
        VirtualCP::PackFrequency(frequency, record);
        memory.Write(static_cast<std::uint32_t>(radiomem::kFrequencyRecordsAddress + record.size() * i),
                     record);
    }
    memory.KeepAsFactoryCopy();
    return memory;
}

// The full radio on the simulated cable "cables/cable0".
class PacedRadio : public PacedSimulator {
public:
    explicit PacedRadio(const char* dirPrefix) : PacedSimulator(FullRadio(), "cables/cable0", dirPrefix) {}

    // trelkctl's environment: the cable's, and this radio's directory for the rest.
    std::vector<std::string> Environment(const CableEnvironment& cableEnvironment) const
    {
        std::vector<std::string> environment = cableEnvironment(Dir());
        environment.push_back("XDG_RUNTIME_DIR=" + Dir());
        environment.push_back("XDG_CONFIG_HOME=" + Dir() + "/config");
        return environment;
    }
};

// The profile holds the whole radio.
bool HoldsFullRadio(const std::string& path)
{
    const std::string text = text::ReadTextFile(path).text;
    int frequencies = 0;
    for (std::size_t at = text.find("<frequency "); at != std::string::npos;
         at = text.find("<frequency ", at + 1))
        ++frequencies;
    return frequencies == 99 && text.find("numberChannels=\"19\"") != std::string::npos;
}

// The radio is silent for a second while it restarts after the reset that ends a transfer.
void WaitForRestart()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
}

// Runs one transfer a turn (run answers null, or why the turn failed) and fills the counters.
void MeasureTransfers(benchmark::State& state, PacedRadio& radio, const std::function<const char*()>& run)
{
    double measured = 0, wire = 0;
    std::uint64_t requests = 0, lineBytes = 0;
    for (auto _ : state) {
        auto before = radio.LineBytes();
        auto start = std::chrono::steady_clock::now();
        if (const char* failure = run()) {
            state.SkipWithError(failure);
            return;
        }
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto after = radio.LineBytes();
        lineBytes += after.first - before.first;
        requests += after.second - before.second;
        measured += elapsed;
        wire += WireSeconds(after.first - before.first);
        state.SetIterationTime(elapsed);
        state.PauseTiming();
        WaitForRestart();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    const double wait = std::chrono::duration<double>(TransferAgent::kResetWait).count() * runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["bound_s"] = (wire + wait) / runs;
    state.counters["ratio"] = measured / (wire + wait);
    state.counters["ratio_wire"] = (measured - wait) / wire;
    state.counters["requests"] = static_cast<double>(requests) / runs;
    state.counters["line_bytes"] = static_cast<double>(lineBytes) / runs;
}

int Read(const PacedRadio& radio, const std::string& trelkctl, const CableEnvironment& cableEnvironment,
         const std::string& output)
{
    return RunTrelkctl(trelkctl, {"read", "--force", "-o", output}, radio.Environment(cableEnvironment),
                       "/dev/null", radio.Dir() + "/err");
}

} // namespace

void MeasureFullRead(benchmark::State& state, const char* dirPrefix, const std::string& trelkctl,
                     const CableEnvironment& cableEnvironment)
{
    PacedRadio radio(dirPrefix);
    const std::string output = radio.Dir() + "/read.ky0";
    MeasureTransfers(state, radio, [&]() -> const char* {
        if (Read(radio, trelkctl, cableEnvironment, output) != 0)
            return "trelkctl read failed";
        return HoldsFullRadio(output) ? nullptr : "the profile does not hold the full radio";
    });
}

void MeasureFullWrite(benchmark::State& state, const char* dirPrefix, const std::string& trelkctl,
                      const CableEnvironment& cableEnvironment)
{
    PacedRadio radio(dirPrefix);
    const std::string profile = radio.Dir() + "/full.ky0";
    if (Read(radio, trelkctl, cableEnvironment, profile) != 0 || !HoldsFullRadio(profile)) {
        state.SkipWithError("the full radio could not be read");
        return;
    }
    WaitForRestart();
    MeasureTransfers(state, radio, [&]() -> const char* {
        const int code = RunTrelkctl(trelkctl, {"write", profile}, radio.Environment(cableEnvironment),
                                     "/dev/null", radio.Dir() + "/err");
        return code == 0 ? nullptr : "trelkctl write failed";
    });
}

} // namespace trelk::bench
