// The radio setting pages on the product's installation data, in a profile window without
// widgets: opening the General Settings, Audio, Buttons, Customized PL and Customized DPL
// pages of the 4 W display template, and one accepted edit on each, from the handler to the
// stored value (the rule script's hook included). Targets: 30 ms and 1 ms.
#include "bench/support/Installation.h"
#include "pages/CAudioSettingView.h"
#include "pages/CButtonsView.h"
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/CSettingView.h"
#include "pages/ProfileWindowModel.h"
#include "pages/StoreDocument.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace trelk;
using pages::PageKind;

struct Window {
    bench::Installation installation{"trelk-settings-pages-bench"};
    pages::StoreDocument document{&installation.prompt};
    std::unique_ptr<pages::ProfileWindowModel> window;

    Window()
    {
        if (!document.store.LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", true)) {
            std::fprintf(stderr, "the profile did not load\n");
            std::abort();
        }
        window = std::make_unique<pages::ProfileWindowModel>(document, installation.prompt,
                                                             CurrentProductSettings(), "help");
        window->SetPageSize(700, 500);
        window->Open();
    }

    pages::Form& Show(PageKind kind)
    {
        window->SwitchPage(pages::MakeItemData(kind));
        window->DeliverPosted();
        return window->CurrentPage()->GetForm();
    }
    std::string Setting(const char* attribute) const
    {
        return document.store.GetRootDataItem().GetChildByName("setting").GetAttributeText(attribute);
    }
};

// The benchmark's argument: the page kind, one run per radio setting page.
void EverySettingsPage(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("kind");
    for (PageKind kind : {PageKind::GeneralSettings, PageKind::AudioSettings, PageKind::Buttons,
                          PageKind::CustomizedPL, PageKind::CustomizedDPL})
        benchmark->Arg(static_cast<int>(kind));
}

Window& TheWindow()
{
    static Window window;
    return window;
}

void BM_OpenSettingsPage(benchmark::State& state)
{
    Window& window = TheWindow();
    const auto kind = static_cast<PageKind>(state.range(0));
    std::size_t controls = 0;
    for (auto _ : state)
        controls = window.Show(kind).Ids().size();
    const pages::CBaseView* page = window.window->CurrentPage();
    if (page == nullptr || page->Kind() != kind || controls < 13)
        state.SkipWithError("the page was not shown");
    state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(BM_OpenSettingsPage)->Apply(EverySettingsPage)->Unit(benchmark::kMillisecond);

// One accepted edit per iteration, alternating between two values so that every write
// changes the profile.
void BM_SettingsPageEdit(benchmark::State& state)
{
    Window& window = TheWindow();
    const auto kind = static_cast<PageKind>(state.range(0));
    pages::Form& form = window.Show(kind);
    int turn = 0;
    const char* attribute = "";
    for (auto _ : state) {
        turn ^= 1;
        switch (kind) {
        case PageKind::GeneralSettings:
            form.Choose(pages::CSettingView::kTimeout, turn + 1);
            attribute = "timeoutTimer";
            break;
        case PageKind::AudioSettings:
            form.Choose(pages::CAudioSettingView::kMicrophoneGain, turn + 1);
            attribute = "microphoneGain";
            break;
        case PageKind::Buttons:
            form.Tick(pages::CButtonsView::kKeypadLock, turn != 0);
            attribute = "keypadLock";
            break;
        case PageKind::CustomizedPL:
            form.Type(pages::CCustomizedPLView::FieldId(0), turn ? "88.8" : "99.9");
            form.Leave(pages::CCustomizedPLView::FieldId(0), pages::CCustomizedPLView::FieldId(1));
            attribute = "PLcode124";
            break;
        default:
            form.Type(pages::CCustomizedDPLView::FieldId(0), turn ? "17" : "23");
            form.Leave(pages::CCustomizedDPLView::FieldId(0), pages::CCustomizedDPLView::FieldId(1));
            attribute = "PLcode214";
            break;
        }
    }
    if (!window.document.modified || window.Setting(attribute).empty())
        state.SkipWithError("the edits did not reach the profile");
}
BENCHMARK(BM_SettingsPageEdit)->Apply(EverySettingsPage)->Unit(benchmark::kMicrosecond);

} // namespace
