// The page framework on the installation data: switching from the Radio Information page to
// a channel's page and back (page made, LoadRes, LoadData, visibility, collapse, centring),
// and building the navigation tree of a profile with all 19 channels in use (with the model
// fix-ups it ends with).
#include "bench/support/Installation.h"
#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "pages/ProfileWindowModel.h"
#include "pages/StoreDocument.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/TextFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

namespace {

using namespace trelk;

bench::Installation& Install()
{
    static bench::Installation installation("trelk-pages-bench");
    return installation;
}

// The 19-channel template with all its channels in use.
std::unique_ptr<pages::StoreDocument> NineteenChannels()
{
    auto document = std::make_unique<pages::StoreDocument>(&Install().prompt);
    std::string text = text::ReadTextFile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0").text;
    text = std::regex_replace(text, std::regex("numberChannels=\"8\""), "numberChannels=\"19\"");
    if (!document->store.LoadProfile(text, false))
        std::abort();
    return document;
}

void BM_SwitchPageAndBack(benchmark::State& state)
{
    const auto document = NineteenChannels();
    pages::ProfileWindowModel window(*document, Install().prompt, CurrentProductSettings(),
                                     "help/trelk_en.qch");
    window.SetPageSize(800, 600);
    window.Open();
    for (auto _ : state) {
        window.SwitchPage(pages::MakeItemData(pages::PageKind::Channel, 3));
        window.SwitchPage(pages::MakeItemData(pages::PageKind::RadioInfo));
        window.DeliverPosted();
    }
}
BENCHMARK(BM_SwitchPageAndBack)->Unit(benchmark::kMillisecond);

void BM_BuildTreeNineteenChannels(benchmark::State& state)
{
    const auto document = NineteenChannels();
    pages::ProfileWindowModel window(*document, Install().prompt, CurrentProductSettings(),
                                     "help/trelk_en.qch");
    window.SetPageSize(800, 600);
    for (auto _ : state) {
        window.Tree().BuildTree();
        window.DeliverPosted();
    }
    state.counters["channels"] =
        static_cast<double>(window.Tree().Get(window.Tree().ChannelsFolder()).children.size());
}
BENCHMARK(BM_BuildTreeNineteenChannels)->Unit(benchmark::kMillisecond);

} // namespace
