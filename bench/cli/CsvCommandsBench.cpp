// trelkctl export --csv and import --csv as whole processes on the 19-channel templates:
// start-up checks, loading the profile through the schema and rule script, the conversion.
//
// TRELK_BENCH_TRELKCTL=PATH measures another build of trelkctl.
#include "bench/support/TrelkctlProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace trelk;

// 19 channel slots, 8 of them in use / all 19 in use.
const std::string kDisplayTemplate = TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0";
const std::string kFullTemplate = TRELK_DATA_DIR "/profiletemplate/KUD51912.ky0";

const std::string& Dir()
{
    static const std::string dir = bench::MakeScratchDirectory("trelk-cli-csv-bench");
    return dir;
}

std::vector<std::string> Environment()
{
    return bench::ScratchEnvironment(Dir());
}

bool Run(const std::vector<std::string>& args)
{
    return bench::RunTrelkctl(bench::TrelkctlPath(TRELKCTL_PATH), args, Environment(), "/dev/null",
                              Dir() + "/err") == 0;
}

void BM_TrelkctlExportCsv(benchmark::State& state, const std::string& profile, const char* format)
{
    for (auto _ : state)
        if (!Run({"export", "--csv", profile, "--format", format, "-o", Dir() + "/channels.csv"})) {
            state.SkipWithError("trelkctl export failed");
            return;
        }
}
BENCHMARK_CAPTURE(BM_TrelkctlExportCsv, KUD41904_trelk, kDisplayTemplate, "trelk")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrelkctlExportCsv, KUD51912_trelk, kFullTemplate, "trelk")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TrelkctlExportCsv, KUD51912_chirp, kFullTemplate, "chirp")
    ->Unit(benchmark::kMillisecond);

// Every channel of the full template renamed: 19 rows, 19 writes through the rule script
// (each name checked against the others), then the save.
void BM_TrelkctlImportCsv(benchmark::State& state)
{
    std::string csv = "Channel,Name\r\n";
    for (int channel = 1; channel <= 19; ++channel)
        csv += std::to_string(channel) + ",SITE " + std::to_string(channel) + "\r\n";
    std::ofstream(Dir() + "/names.csv", std::ios::binary) << csv;
    for (auto _ : state)
        if (!Run({"import", "--csv", Dir() + "/names.csv", kFullTemplate, "-o", Dir() + "/out.ky0"})) {
            state.SkipWithError("trelkctl import failed");
            return;
        }
}
BENCHMARK(BM_TrelkctlImportCsv)->Unit(benchmark::kMillisecond);

} // namespace
