// Opening the report window on a Detailed Report of a profile with all 19 channels in use:
// the window made, the report file read and laid out, the first picture of the window drawn.
#include "app/report/CReportDlg.h"

#include "bench/support/Installation.h"
#include "model/CRadioDataModel.h"
#include "reports/CReportGenerator.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace trelk;

// Loading the profile and making the report happen once, before the loop, so their cost stays out
// of the figure; each pass opens the same written file again.
void BM_OpenDetailedReportWindow(benchmark::State& state)
{
    bench::Installation installation("trelk-report-window-bench");
    const std::string& dir = installation.dir;
    IPrompt& prompt = installation.prompt;
    std::filesystem::create_directories(dir + "/Report");
    // The template goes into the scratch Report directory because the settings below point the
    // generator there instead of at the data set.
    std::filesystem::copy_file(TRELK_DATA_DIR "/Report/Detailed.xsl", dir + "/Report/Detailed.xsl",
                               std::filesystem::copy_options::overwrite_existing);
    CRadioDataModel model(&prompt);
    if (!model.LoadProfile(bench::NineteenChannelsInUse(), false)) {
        // Marks the benchmark as failed and leaves before the loop, so no time is reported for a
        // window without a report.
        state.SkipWithError("the profile does not load");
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
        // The window lives for one pass, so its destruction is timed along with its making.
        report::CReportDlg window(input);
        window.show();
        // Grabbing renders the widget into a pixmap at once, without waiting for the event loop to
        // deliver a paint event.
        QPixmap drawn = window.grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
    // Both settings outlive this function, while the prompt belongs to the local installation and
    // goes with it on return.
    config::SetCurrentConfig(nullptr);
    SetCurrentPrompt(nullptr);
}
BENCHMARK(BM_OpenDetailedReportWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin while being
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
