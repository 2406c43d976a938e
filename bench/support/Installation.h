#pragma once

// The build tree's installation for benchmarks: a silent prompt, a configuration over the
// build's machine hive and a user hive of its own, and the start-up checks run once.

#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/TextFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace trelk::bench {

class SilentPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string&, unsigned, int) override { return PromptAnswer::Ok; }
};

struct Installation {
    SilentPrompt prompt;
    std::string dir;
    config::ConfigStore store;

    explicit Installation(const std::string& name)
        : dir((std::filesystem::temp_directory_path() / name).string()),
          store(TRELK_BUILD_DIR "/machine.conf", dir + "/user.conf")
    {
        std::filesystem::create_directories(dir);
        SetCurrentPrompt(&prompt);
        config::SetCurrentConfig(&store);
        StartupOutcome outcome = RunStartupCore(CurrentProductSettings());
        if (!outcome.ok) {
            std::fprintf(stderr, "start-up failed: %s\n", outcome.step.c_str());
            std::abort();
        }
    }
};

// The text of the installed 19-channel template with all 19 channels in use.
inline std::string NineteenChannelsInUse()
{
    std::string text = text::ReadTextFile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0").text;
    const std::string key = "numberChannels=\"";
    const size_t at = text.find(key);
    if (at != std::string::npos)
        text.replace(at + key.size(), text.find('"', at + key.size()) - at - key.size(), "19");
    return text;
}

} // namespace trelk::bench
