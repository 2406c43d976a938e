// `trelkctl read` and `trelkctl write` of a full radio over the simulated cable driver: start-up
// checks, identify, the password gate, the read or write job, the reset job and the saved
// profile, against a simulated radio that paces bytes at the cable's 16406 baud with no
// turnaround (the line echo comes back while a request is being sent and costs no time of its
// own). The bound is the line time plus the radio's restart wait.
//
// TRELK_BENCH_TRELKCTL=PATH measures another build of trelkctl against the same radio.
#include "bench/support/TrelkctlProcess.h"
#include "bench/support/TrelkctlRead.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> SimulatedCable(const std::string& dir)
{
    return {"TRELK_CABLE=sim:" + dir + "/cables"};
}

void BM_TrelkctlReadFullRadio(benchmark::State& state)
{
    trelk::bench::MeasureFullRead(state, "trelk-cli-bench", trelk::bench::TrelkctlPath(TRELKCTL_PATH),
                                  SimulatedCable);
}
BENCHMARK(BM_TrelkctlReadFullRadio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrelkctlWriteFullRadio(benchmark::State& state)
{
    trelk::bench::MeasureFullWrite(state, "trelk-cli-bench", trelk::bench::TrelkctlPath(TRELKCTL_PATH),
                                   SimulatedCable);
}
BENCHMARK(BM_TrelkctlWriteFullRadio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
