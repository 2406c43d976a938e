// The Buttons page on the product's installation data, in a profile window without widgets:
// opening the page (button list, feature lists, preset channel lists, layout), and one
// accepted edit from the list handler to the stored value (the rule script's hook included).
// Targets: 30 ms and 1 ms.
#include "bench/support/Installation.h"
#include "pages/CButtonsView.h"
#include "pages/ProfileWindowModel.h"
#include "pages/StoreDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace trelk;

// A window on the 4 W display template (presets on Button A and B, five call tones).
struct Window {
    bench::Installation installation{"trelk-buttons-page-bench"};
    pages::StoreDocument document{&installation.prompt};
    std::unique_ptr<pages::ProfileWindowModel> window;

    Window()
    {
        if (!document.store.LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", true)) {
            std::fprintf(stderr, "the profile did not load\n");
            std::abort();
        }
        window = std::make_unique<pages::ProfileWindowModel>(document, installation.prompt, CurrentProductSettings(),
                                                             "help");
        window->SetPageSize(900, 500);
        window->Open();
    }

    pages::CButtonsView& ShowButtons()
    {
        window->SwitchPage(pages::MakeItemData(pages::PageKind::Buttons));
        window->DeliverPosted();
        return dynamic_cast<pages::CButtonsView&>(*window->CurrentPage());
    }
};

Window& TheWindow()
{
    static Window window;
    return window;
}

void BM_OpenButtonsPage(benchmark::State& state)
{
    Window& window = TheWindow();
    for (auto _ : state) {
        // Another page first, so that each iteration builds the Buttons page afresh.
        window.window->SwitchPage(pages::MakeItemData(pages::PageKind::RadioInfo));
        benchmark::DoNotOptimize(&window.ShowButtons());
    }
}
BENCHMARK(BM_OpenButtonsPage)->Unit(benchmark::kMillisecond);

void BM_ButtonsPageEdit(benchmark::State& state)
{
    Window& window = TheWindow();
    pages::Form& form = window.ShowButtons().GetForm();
    int tone = 1;
    for (auto _ : state) {
        form.Choose(pages::CButtonsView::kCallTone, tone);
        tone = tone % 5 + 1;
    }
    if (window.document.store.GetRootDataItem().GetChildByName("setting").GetAttributeNumber("callTone") == 0)
        state.SkipWithError("the edits did not reach the profile");
}
BENCHMARK(BM_ButtonsPageEdit)->Unit(benchmark::kMicrosecond);

} // namespace
