// The report generator on the product's installation data: a Detailed Report of a profile
// with all 19 channels in use and squelch codes on them (copy, squelch texts, template
// rewrites, transformation, keys, file written), and a Customer Handout.
#include "bench/support/Installation.h"
#include "model/CRadioDataModel.h"
#include "reports/CReportGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace trelk;

struct ReportInstallation : bench::Installation {
    CRadioDataModel model{&prompt};

    ReportInstallation() : bench::Installation("trelk-reports-bench")
    {
        std::filesystem::create_directories(dir + "/Report");
        if (!model.LoadProfile(WithCodes(bench::NineteenChannelsInUse()), false)) {
            std::fprintf(stderr, "the profile does not load\n");
            std::abort();
        }
    }

    // A squelch code on the channels, so that their texts are part of the work.
    static std::string WithCodes(std::string text)
    {
        auto set = [&text](size_t from, const std::string& key, const std::string& value) {
            const size_t at = text.find(key, from);
            if (at == std::string::npos)
                return std::string::npos;
            const size_t start = at + key.size();
            text.replace(start, text.find('"', start) - start, value);
            return start;
        };
        size_t at = 0;
        for (int channel = 0; channel < 19 && at != std::string::npos; ++channel) {
            at = set(at, "rx_code=\"", std::to_string(channel * 11 % 220));
            if (at != std::string::npos)
                at = set(at, "tx_code=\"", std::to_string(channel * 7 % 220));
        }
        return text;
    }

    reports::CReportGenerator Generator()
    {
        reports::ReportSettings settings = reports::ReportSettings::Defaults();
        settings.reportDirectory = TRELK_DATA_DIR "/Report";
        return reports::CReportGenerator(model.GetRootDataItem(), model.GetProfileDocument(), settings, &prompt);
    }
};

ReportInstallation& Install()
{
    static ReportInstallation installation;
    return installation;
}

void BM_DetailedReportWritten(benchmark::State& state)
{
    reports::CReportGenerator generator = Install().Generator();
    const std::string dir = Install().dir + "/Report";
    for (auto _ : state) {
        std::optional<std::string> html = generator.GenOverviewReport();
        std::optional<reports::ReportLocation> written =
            html ? reports::WriteReportFile(dir, "", "Detailed Report.htm", *html) : std::nullopt;
        if (!written) {
            state.SkipWithError("no report");
            return;
        }
    }
}
BENCHMARK(BM_DetailedReportWritten)->Unit(benchmark::kMillisecond);

void BM_CustomerHandoutHtml(benchmark::State& state)
{
    reports::CReportGenerator generator = Install().Generator();
    for (auto _ : state) {
        std::optional<std::string> html = generator.GenSpecReport();
        if (!html) {
            state.SkipWithError("no report (dealer information missing?)");
            return;
        }
        benchmark::DoNotOptimize(html->data());
    }
}
BENCHMARK(BM_CustomerHandoutHtml)->Unit(benchmark::kMillisecond);

} // namespace
