// trelkctl's profile commands as whole processes on the installed 19-channel template: the
// start-up checks, the installation's files and the command itself, as a user sees them.
//
// TRELK_BENCH_TRELKCTL=PATH measures another build of trelkctl.
#include "bench/support/TrelkctlProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace trelk;

const std::string kTemplate = TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0";

// A directory of the benchmark's own for the user hive, the runtime directory and outputs.
const std::string& Dir()
{
    static const std::string dir = bench::MakeScratchDirectory("trelk-cli-commands-bench");
    return dir;
}

std::vector<std::string> Environment()
{
    return bench::ScratchEnvironment(Dir());
}

void RunCommand(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state) {
        if (bench::RunTrelkctl(bench::TrelkctlPath(TRELKCTL_PATH), args, Environment(), "/dev/null",
                               Dir() + "/err") != 0) {
            state.SkipWithError("trelkctl failed");
            return;
        }
    }
}

void BM_TrelkctlInfo(benchmark::State& state)
{
    RunCommand(state, {"info"});
}
BENCHMARK(BM_TrelkctlInfo)->Unit(benchmark::kMillisecond);

void BM_TrelkctlValidateTemplate(benchmark::State& state)
{
    RunCommand(state, {"validate", kTemplate});
}
BENCHMARK(BM_TrelkctlValidateTemplate)->Unit(benchmark::kMillisecond);

void BM_TrelkctlNewFromTemplate(benchmark::State& state)
{
    RunCommand(state, {"new", kTemplate, "-o", Dir() + "/new.ky0"});
}
BENCHMARK(BM_TrelkctlNewFromTemplate)->Unit(benchmark::kMillisecond);

void BM_TrelkctlDecodeSavedProfile(benchmark::State& state)
{
    const std::string saved = Dir() + "/saved.ky0";
    if (bench::RunTrelkctl(bench::TrelkctlPath(TRELKCTL_PATH), {"new", kTemplate, "-o", saved},
                           Environment()) != 0) {
        state.SkipWithError("trelkctl new failed");
        return;
    }
    RunCommand(state, {"decode", saved});
}
BENCHMARK(BM_TrelkctlDecodeSavedProfile)->Unit(benchmark::kMillisecond);

} // namespace
