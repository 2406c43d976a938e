// The profile store on the product's installation data: opening a 19-channel profile file
// (read, descramble, parse, convert, validate, bind) with the engine already running, and
// one edit accepted by a rule-script hook.
#include "bench/support/Installation.h"
#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/TextFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace trelk;

bench::Installation& Install()
{
    static bench::Installation installation("trelk-model-bench");
    return installation;
}

// The installed 19-channel template, saved as a profile file is. The template has 8 of its
// channels in use; allInUse puts all 19 in use, which is the worst case for the hooks that
// compare a channel with every channel in use.
std::string NineteenChannelFile(bool allInUse = false)
{
    Install();
    std::string path = Install().dir + (allInUse ? "/nineteen-all.ky0" : "/nineteen.ky0");
    std::string text = text::ReadTextFile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0").text;
    if (allInUse) {
        const std::string key = "numberChannels=\"";
        const std::size_t at = text.find(key);
        if (at != std::string::npos)
            text.replace(at + key.size(), text.find('"', at + key.size()) - at - key.size(), "19");
    }
    text::WriteFileAtomically(path, text::EncodeScrambledUtf16(text));
    return path;
}

void OpenProfile(benchmark::State& state, bool allInUse)
{
    const std::string path = NineteenChannelFile(allInUse);
    CRadioDataModel model(&Install().prompt);
    if (!model.LoadProfile(path, true)) { // starts the engine
        state.SkipWithError("the profile does not load");
        return;
    }
    for (auto _ : state) {
        text::TextFileResult file = text::ReadTextFile(path);
        bool loaded = model.LoadProfile(file.text, false);
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_OpenNineteenChannelProfile(benchmark::State& state)
{
    OpenProfile(state, false);
}
BENCHMARK(BM_OpenNineteenChannelProfile)->Unit(benchmark::kMillisecond);

void BM_OpenNineteenChannelProfile_AllChannelsInUse(benchmark::State& state)
{
    OpenProfile(state, true);
}
BENCHMARK(BM_OpenNineteenChannelProfile_AllChannelsInUse)->Unit(benchmark::kMillisecond);

// One accepted channel write through the installed rule script's channel hook: a flag (a
// range check and the write) and a name (also compared with every other channel's name).
void SetChannelAttribute(benchmark::State& state, const char* attribute, xml::TypedValue first,
                         xml::TypedValue second, bool allInUse = false)
{
    CRadioDataModel model(&Install().prompt);
    if (!model.LoadProfile(NineteenChannelFile(allInUse), true)) {
        state.SkipWithError("the profile does not load");
        return;
    }
    CDataItem channel = model.GetRootDataItem().GetChildByName("channels").GetChildByIndex(0);
    const xml::TypedValue values[] = {std::move(first), std::move(second)};
    int messageNumber = 0;
    int messageStyle = 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        int result = channel.SetAttributeValue(attribute, values[turn++ & 1], 0, messageNumber, messageStyle);
        if (result != 0) {
            state.SkipWithError("the hook refused the value");
            return;
        }
    }
}

void BM_SetAttributeValueThroughHook_Flag(benchmark::State& state)
{
    SetChannelAttribute(state, "in_scanlist", xml::TypedValue(true), xml::TypedValue(false));
}
BENCHMARK(BM_SetAttributeValueThroughHook_Flag)->Unit(benchmark::kMicrosecond);

void BM_SetAttributeValueThroughHook_Name(benchmark::State& state)
{
    SetChannelAttribute(state, "name", xml::TypedValue(std::string("BENCH A")),
                        xml::TypedValue(std::string("BENCH B")));
}
BENCHMARK(BM_SetAttributeValueThroughHook_Name)->Unit(benchmark::kMicrosecond);

void BM_SetAttributeValueThroughHook_NameAllChannelsInUse(benchmark::State& state)
{
    SetChannelAttribute(state, "name", xml::TypedValue(std::string("BENCH A")),
                        xml::TypedValue(std::string("BENCH B")), true);
}
BENCHMARK(BM_SetAttributeValueThroughHook_NameAllChannelsInUse)->Unit(benchmark::kMicrosecond);

} // namespace
