// What the desktop program spends on its windows once the process runs: the main window made
// and shown, and a template opened into a profile window and shown. Runs on the offscreen
// platform with the build's data set; the whole-process figures (start to window shown, RSS)
// come from `trelk --no-splash --quit-when-shown`.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QtPrompt.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/Prompt.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using trelk::app::MainFrame;

void BM_MainWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        MainFrame frame(false);
        frame.resize(1024, 700);
        frame.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(frame.CountOpenDocuments());
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

void BM_TemplateOpenedInAProfileWindow(benchmark::State& state)
{
    MainFrame frame(false);
    frame.resize(1024, 700);
    frame.show();
    const QString path = QStringLiteral(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0");
    for (auto _ : state) {
        trelk::app::ChildFrame* child = frame.OpenDocumentFile(path);
        QApplication::processEvents();
        if (!child) {
            state.SkipWithError("the template did not open");
            break;
        }
        state.PauseTiming();
        child->CloseUnchecked();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TemplateOpenedInAProfileWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TRELK_MACHINE_CONFIG", TRELK_BUILD_DIR "/machine.conf", 0);
    setenv("TRELK_MESSAGES", "stderr", 0);
    QApplication application(argc, argv);
    trelk::SetCurrentPrompt(&trelk::app::QtPrompt::Instance());
    if (!trelk::RunStartupCore(trelk::CurrentProductSettings()).ok)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
