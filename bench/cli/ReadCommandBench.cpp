// `trelkctl read` and `trelkctl write` of a full radio (19 channels in use, 99 frequencies) as
// whole processes: start-up checks, identify, the password gate, the read or write job, the
// reset job and the saved profile, against a simulated radio that paces bytes at the cable's
// 16406 baud with no turnaround. Compared with the bound: every byte of every request and
// answer the process made the radio exchange, at 10 bits a byte (the line echo comes back
// while a request is being sent and costs no time of its own), plus the radio's restart wait
// after the reset.
//
// Counters: wire_s (the line time of one run), bound_s (wire_s plus the restart wait), ratio
// (process time / bound), ratio_wire (the process time without the restart wait / wire_s),
// requests and line bytes of one run.
//
// TRELK_BENCH_TRELKCTL=PATH measures another build of trelkctl against the same radio.
#include "bench/cli/FullRadio.h"
#include "bench/cli/TrelkctlProcess.h"
#include "platform/text/TextFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace trelk;
using bench::PacedFullRadio;

// The profile the read saved holds the whole radio.
bool HoldsFullRadio(const std::string& path)
{
    const std::string text = text::ReadTextFile(path).text;
    int frequencies = 0;
    for (std::size_t at = text.find("<frequency "); at != std::string::npos;
         at = text.find("<frequency ", at + 1))
        ++frequencies;
    return frequencies == 99 && text.find("numberChannels=\"19\"") != std::string::npos;
}

int Read(const PacedFullRadio& radio, const std::string& output)
{
    return bench::RunTrelkctl({"read", "--force", "-o", output}, radio.Environment(), "/dev/null",
                              radio.Dir() + "/err");
}

// Runs one transfer a turn and fills the counters; run answers whether the turn succeeded.
void MeasureTransfers(benchmark::State& state, PacedFullRadio& radio, const std::function<const char*()>& run)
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
        wire += bench::WireSeconds(after.first - before.first);
        state.SetIterationTime(elapsed);
        // The radio restarts after the reset that ends the transfer (silent for a second).
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    const double wait = bench::ResetWaitSeconds() * runs;
    state.counters["wire_s"] = wire / runs;
    state.counters["bound_s"] = (wire + wait) / runs;
    state.counters["ratio"] = measured / (wire + wait);
    state.counters["ratio_wire"] = (measured - wait) / wire;
    state.counters["requests"] = static_cast<double>(requests) / runs;
    state.counters["line_bytes"] = static_cast<double>(lineBytes) / runs;
}

void BM_TrelkctlReadFullRadio(benchmark::State& state)
{
    PacedFullRadio radio("trelk-cli-bench");
    const std::string output = radio.Dir() + "/read.ky0";
    MeasureTransfers(state, radio, [&]() -> const char* {
        if (Read(radio, output) != 0)
            return "trelkctl read failed";
        return HoldsFullRadio(output) ? nullptr : "the profile does not hold the full radio";
    });
}
BENCHMARK(BM_TrelkctlReadFullRadio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrelkctlWriteFullRadio(benchmark::State& state)
{
    PacedFullRadio radio("trelk-cli-bench");
    // The profile written is the radio's own, read once beforehand.
    const std::string profile = radio.Dir() + "/full.ky0";
    if (Read(radio, profile) != 0 || !HoldsFullRadio(profile)) {
        state.SkipWithError("the full radio could not be read");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    MeasureTransfers(state, radio, [&]() -> const char* {
        const int code =
            bench::RunTrelkctl({"write", profile}, radio.Environment(), "/dev/null", radio.Dir() + "/err");
        return code == 0 ? nullptr : "trelkctl write failed";
    });
}
BENCHMARK(BM_TrelkctlWriteFullRadio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
