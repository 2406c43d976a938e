#include "bench/support/TrelkctlRead.h"

#include "bench/support/PacedSimulator.h"
#include "platform/text/TextFile.h"
#include "sim/RadioImageFile.h"

#include <chrono>
#include <spawn.h>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace trelk::bench {

namespace {

constexpr double kResetWaitSeconds = 2.0;

// A frequency record as the radio keeps it: reference code 7, synthesizer steps of 1.05 MHz
// above the base, power, compander, bandwidth, step code 4 and the remainder in hertz.
std::vector<std::uint8_t> FrequencyRecord(std::uint32_t hertz, int base)
{
    const std::uint32_t steps = hertz / 1050000;
    const std::uint32_t n = steps - static_cast<std::uint32_t>(base);
    const std::uint32_t rest = hertz - 1050000 * steps;
    const std::uint32_t high = rest >> 16, low = rest & 0xFFFF;
    return {static_cast<std::uint8_t>((7 << 3) | ((n >> 4) & 0x07)),
            static_cast<std::uint8_t>(((n & 0x0F) << 4) | (3 << 2)),
            static_cast<std::uint8_t>((1 << 6) | (4 << 3) | ((high >> 8) & 0x07)),
            static_cast<std::uint8_t>(high & 0xFF),
            static_cast<std::uint8_t>(low >> 8),
            static_cast<std::uint8_t>(low & 0xFF)};
}

// The 4 W display radio of the model template with 19 channels, widened to 19 channels in use
// and 99 frequencies.
sim::RadioMemory FullRadio()
{
    sim::RadioMemory memory = sim::RadioImageFile::Load(TRELK_SOURCE_DIR "/data/sim/templates/KUD41904.img");
    memory.Set(0x10006, static_cast<std::uint8_t>((memory.Get(0x10006) & 0x80) | 19));
    memory.Set(0x10A92, 99);
    const int base = (memory.Get(0x10D80) << 8) | memory.Get(0x10D81);
    for (std::uint32_t i = 0; i < 99; ++i)
        memory.Write(0x10800 + 6 * i, FrequencyRecord(451000000 + 12500 * i, base));
    memory.KeepAsFactoryCopy();
    return memory;
}

// The full radio on the simulated cable "cables/cable0".
class PacedRadio : public PacedSimulator {
public:
    explicit PacedRadio(const char* dirPrefix) : PacedSimulator(FullRadio(), "cables/cable0", dirPrefix) {}
};

// The profile the read saved holds the whole radio.
bool HoldsFullRadio(const PacedRadio& radio)
{
    const std::string text = text::ReadTextFile(radio.Dir() + "/read.ky0").text;
    int frequencies = 0;
    for (std::size_t at = text.find("<frequency "); at != std::string::npos;
         at = text.find("<frequency ", at + 1))
        ++frequencies;
    return frequencies == 99 && text.find("numberChannels=\"19\"") != std::string::npos;
}

// Runs trelkctl read to its end; its exit status, -1 when it could not run.
int RunRead(const PacedRadio& radio, const std::string& trelkctl, const std::vector<std::string>& cableEnvironment)
{
    const std::string output = radio.Dir() + "/read.ky0";
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.insert(environment.end(), cableEnvironment.begin(), cableEnvironment.end());
    environment.push_back("XDG_RUNTIME_DIR=" + radio.Dir());
    environment.push_back("XDG_CONFIG_HOME=" + radio.Dir() + "/config");
    environment.push_back("TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf");
    std::vector<std::string> args = {trelkctl, "read", "--force", "-o", output};
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (radio.Dir() + "/err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void MeasureFullRead(benchmark::State& state, const char* dirPrefix, const std::string& trelkctl,
                     const std::function<std::vector<std::string>(const std::string& dir)>& cableEnvironment)
{
    PacedRadio radio(dirPrefix);
    double measured = 0, bound = 0;
    std::uint64_t requests = 0, lineBytes = 0;
    for (auto _ : state) {
        auto before = radio.LineBytes();
        auto start = std::chrono::steady_clock::now();
        const int code = RunRead(radio, trelkctl, cableEnvironment(radio.Dir()));
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0 || !HoldsFullRadio(radio)) {
            state.SkipWithError(code != 0 ? "trelkctl read failed"
                                          : "the profile does not hold the full radio");
            return;
        }
        auto after = radio.LineBytes();
        lineBytes += after.first - before.first;
        requests += after.second - before.second;
        measured += elapsed;
        bound += WireSeconds(after.first - before.first);
        state.SetIterationTime(elapsed);
        // The radio restarts after the reset that ends the read (silent for a second).
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["wire_s"] = bound / runs;
    state.counters["ratio"] = measured / bound;
    state.counters["ratio_no_reset_wait"] = (measured - kResetWaitSeconds * runs) / bound;
    state.counters["requests"] = static_cast<double>(requests) / runs;
    state.counters["line_bytes"] = static_cast<double>(lineBytes) / runs;
}


} // namespace trelk::bench
