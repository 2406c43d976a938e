// `trelkctl read` of a full radio over the simulated cable driver: start-up checks, identify,
// the password gate, the read job, the reset job and the saved profile, against a simulated
// radio that paces bytes at the cable's 16406 baud with no turnaround (the line echo comes
// back while a request is being sent and costs no time of its own).
#include "bench/support/TrelkctlRead.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void BM_TrelkctlReadFullRadio(benchmark::State& state)
{
    trelk::bench::MeasureFullRead(state, "trelk-cli-bench", TRELKCTL_PATH, [](const std::string& dir) {
        return std::vector<std::string>{"TRELK_CABLE=sim:" + dir + "/cables"};
    });
}

BENCHMARK(BM_TrelkctlReadFullRadio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
