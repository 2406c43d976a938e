// The report generator on the product's installation data: a Detailed Report of a profile
// with all 19 channels in use and squelch codes on them (copy, squelch texts, template
// rewrites, transformation, keys, file written), and a Customer Handout.
#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/TextFile.h"
#include "reports/CReportGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace trelk;

class SilentPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, unsigned, int) override { return PromptAnswer::Ok; }
};

struct Installation {
    SilentPrompt prompt;
    std::string dir = (std::filesystem::temp_directory_path() / "trelk-reports-bench").string();
    config::ConfigStore store{TRELK_BUILD_DIR "/machine.conf", dir + "/user.conf"};
    CRadioDataModel model{&prompt};

    Installation()
    {
        std::filesystem::create_directories(dir + "/Report");
        SetCurrentPrompt(&prompt);
        config::SetCurrentConfig(&store);
        if (!RunStartupCore(CurrentProductSettings()).ok || !model.LoadProfile(NineteenChannels(), false)) {
            std::fprintf(stderr, "start-up or profile load failed\n");
            std::abort();
        }
    }

    // The 19-channel template with every channel in use and a code on most channels.
    static std::string NineteenChannels()
    {
        std::string text = text::ReadTextFile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0").text;
        auto set = [&text](size_t from, const std::string& key, const std::string& value) {
            const size_t at = text.find(key, from);
            if (at == std::string::npos)
                return std::string::npos;
            const size_t start = at + key.size();
            text.replace(start, text.find('"', start) - start, value);
            return start;
        };
        set(0, "numberChannels=\"", "19");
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

Installation& Install()
{
    static Installation installation;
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
