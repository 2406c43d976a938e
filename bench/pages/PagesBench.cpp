// The page framework on the installation data: switching from the Radio Information page to
// a channel's page and back (page made, LoadRes, LoadData, visibility, collapse, centring),
// and building the navigation tree of a profile with all 19 channels in use (with the model
// fix-ups it ends with).
#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "pages/ProfileWindowModel.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/TextFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

using namespace trelk;

class SilentPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, unsigned, int) override { return PromptAnswer::Ok; }
};

struct Installation {
    SilentPrompt prompt;
    std::string dir = (std::filesystem::temp_directory_path() / "trelk-pages-bench").string();
    config::ConfigStore store{TRELK_BUILD_DIR "/machine.conf", dir + "/user.conf"};

    Installation()
    {
        std::filesystem::create_directories(dir);
        SetCurrentPrompt(&prompt);
        config::SetCurrentConfig(&store);
        if (!RunStartupCore(CurrentProductSettings()).ok) {
            std::fprintf(stderr, "start-up failed\n");
            std::abort();
        }
    }
};

Installation& Install()
{
    static Installation installation;
    return installation;
}

class StoreDocument final : public pages::ProfileWindowModel::IDocument {
public:
    StoreDocument() : store(&Install().prompt)
    {
        std::string text = text::ReadTextFile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0").text;
        text = std::regex_replace(text, std::regex("numberChannels=\"8\""), "numberChannels=\"19\"");
        if (!store.LoadProfile(text, false))
            std::abort();
    }
    const CDataItem& Root() const override { return store.GetRootDataItem(); }
    bool IsModified() const override { return modified; }
    void SetModified(bool value) override { modified = value; }
    std::string ProfileXml() const override { return store.GetProfileDocument().Xml(); }
    bool RestoreProfileXml(const std::string& xml) override { return store.LoadProfile(xml, false); }

    CRadioDataModel store;
    bool modified = false;
};

void BM_SwitchPageAndBack(benchmark::State& state)
{
    StoreDocument document;
    pages::ProfileWindowModel window(document, Install().prompt, CurrentProductSettings(), "help/trelk_en.qch");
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
    StoreDocument document;
    pages::ProfileWindowModel window(document, Install().prompt, CurrentProductSettings(), "help/trelk_en.qch");
    window.SetPageSize(800, 600);
    for (auto _ : state) {
        window.Tree().BuildTree();
        window.DeliverPosted();
    }
    state.counters["channels"] = static_cast<double>(window.Tree().Get(window.Tree().ChannelsFolder()).children.size());
}
BENCHMARK(BM_BuildTreeNineteenChannels)->Unit(benchmark::kMillisecond);

} // namespace
