// The channel page on the product's installation data, in a profile window without widgets:
// opening the page of a channel of a 19-channel profile, and one edit from the list handler
// to the stored value (the rule script's hook included). Targets: 30 ms and 1 ms.
#include "bench/support/Installation.h"
#include "pages/CChannelView.h"
#include "pages/ProfileWindowModel.h"
#include "pages/StoreDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace trelk;

// A window on the 5 W display template, which has all 19 channels in use.
struct Window {
    bench::Installation installation{"trelk-channel-page-bench"};
    pages::StoreDocument document{&installation.prompt};
    std::unique_ptr<pages::ProfileWindowModel> window;

    Window()
    {
        if (!document.store.LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD51912.ky0", true)) {
            std::fprintf(stderr, "the profile did not load\n");
            std::abort();
        }
        window = std::make_unique<pages::ProfileWindowModel>(document, installation.prompt, CurrentProductSettings(),
                                                             "help");
        window->SetPageSize(700, 500);
        window->Open();
    }

    pages::CChannelView& ShowChannel(int channel)
    {
        window->SwitchPage(pages::MakeItemData(pages::PageKind::Channel, channel));
        window->DeliverPosted();
        return dynamic_cast<pages::CChannelView&>(*window->CurrentPage());
    }
};

Window& TheWindow()
{
    static Window window;
    return window;
}

void BM_OpenChannelPage(benchmark::State& state)
{
    Window& window = TheWindow();
    int channel = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&window.ShowChannel(channel));
        channel = (channel + 1) % 19;
    }
}
BENCHMARK(BM_OpenChannelPage)->Unit(benchmark::kMillisecond);

void BM_ChannelPageEdit(benchmark::State& state)
{
    Window& window = TheWindow();
    pages::Form& form = window.ShowChannel(18).GetForm();
    int code = 1;
    for (auto _ : state) {
        form.Choose(pages::CChannelView::kRxCode, code);
        code = code % 200 + 1;
    }
    if (window.document.store.GetRootDataItem()
            .GetChildByName("channels")
            .GetChildByIndex(18)
            .GetAttributeNumber("rx_code") == 0)
        state.SkipWithError("the edits did not reach the profile");
}
BENCHMARK(BM_ChannelPageEdit)->Unit(benchmark::kMicrosecond);

} // namespace
