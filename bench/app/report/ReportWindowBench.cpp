// Opening the report window on a Detailed Report of a profile with all 19 channels in use:
// the window made, the report file read and laid out, the first picture of the window drawn.
#include "app/report/CReportDlg.h"

#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/TextFile.h"
#include "reports/CReportGenerator.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace trelk;

class SilentPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string& text, unsigned, int) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return PromptAnswer::Ok;
    }
};

std::string NineteenChannels()
{
    std::string text = text::ReadTextFile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0").text;
    const std::string key = "numberChannels=\"";
    const size_t at = text.find(key);
    if (at != std::string::npos)
        text.replace(at + key.size(), text.find('"', at + key.size()) - at - key.size(), "19");
    return text;
}

void BM_OpenDetailedReportWindow(benchmark::State& state)
{
    SilentPrompt prompt;
    SetCurrentPrompt(&prompt);
    const std::string dir = (std::filesystem::temp_directory_path() / "trelk-report-window-bench").string();
    std::filesystem::create_directories(dir + "/Report");
    std::filesystem::copy_file(TRELK_DATA_DIR "/Report/Detailed.xsl", dir + "/Report/Detailed.xsl",
                               std::filesystem::copy_options::overwrite_existing);
    config::ConfigStore store(TRELK_BUILD_DIR "/machine.conf", dir + "/user.conf");
    config::SetCurrentConfig(&store);
    CRadioDataModel model(&prompt);
    if (!RunStartupCore(CurrentProductSettings()).ok || !model.LoadProfile(NineteenChannels(), false)) {
        state.SkipWithError("start-up or profile load failed");
        return;
    }
    reports::ReportSettings settings = reports::ReportSettings::Defaults();
    settings.reportDirectory = dir + "/Report";
    reports::CReportGenerator generator(model.GetRootDataItem(), model.GetProfileDocument(), settings, &prompt);
    std::optional<reports::WrittenReport> written = generator.MakeReport(reports::ReportKind::Detailed);
    if (!written) {
        state.SkipWithError("no report");
        return;
    }
    report::ReportWindowInput input;
    input.displayModel = written->isDisplayModel;
    input.directory = QString::fromStdString(written->location.directory);
    input.path = QString::fromStdString(written->location.path);
    for (auto _ : state) {
        report::CReportDlg window(input);
        window.show();
        QPixmap drawn = window.grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
    config::SetCurrentConfig(nullptr);
    SetCurrentPrompt(nullptr);
}
BENCHMARK(BM_OpenDetailedReportWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
