// trelkctl info: what the installation holds.
#include "cli/Command.h"
#include "platform/text/StringTable.h"
#include "cli/Startup.h"

#include "model/ProductSettings.h"
#include "platform/config/ConfigStore.h"
#include "platform/config/ProductConfig.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace trelk::cli {
namespace {

const char* kUsage = R"(Usage: trelkctl info [--json]

Runs the program's start-up checks and shows the installation: its directory, the product
region and version, the radio regions and languages it supports, the highest codeplug
version it handles, the current language and the configuration files in use.

Options:
      --json   one JSON object: {"installPath", "regionName", "productVersion", "version",
               "supportedRegions", "supportedLanguages", "highestCodeplugVersion",
               "currentLanguage", "decimalSeparator", "machineConfiguration",
               "userConfiguration"}

Exit codes: 0 done, 3 the installation or configuration is not usable.
)";

std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i];
    return out.empty() ? "(none)" : out;
}

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {}, {"--json"});
    if (!args.error.empty() || !args.operands.empty())
        return UsageError(context, "info", args.error.empty() ? text::Message(kMsgCliNoArguments) : args.error);
    if (int code = RunStartup(context, "info"); code != kExitOk)
        return code;

    const ProductSettings& settings = CurrentProductSettings();
    std::vector<std::string> regions;
    settings.GetSupportedRegions(regions);
    std::vector<std::string> languages;
    settings.GetSupportedLanguages(languages);
    for (std::string& language : languages) {
        std::string display = settings.GetLanguageDisplayName(language);
        if (display != " " && display != language)
            language += " (" + display + ")";
    }
    config::ConfigStore& store = config::CurrentConfig();
    if (args.Has({"--json"})) {
        const nlohmann::json result = {
            {"installPath", config::GetInstallPath()},
            {"regionName", settings.RegionName()},
            {"productVersion", settings.GetProductVersion()},
            {"version", TRELK_VERSION},
            {"supportedRegions", regions},
            {"supportedLanguages", languages},
            {"highestCodeplugVersion", settings.GetMaxCodeplugVersion()},
            {"currentLanguage", settings.CurrentLanguage()},
            {"decimalSeparator", settings.DecimalSeparator()},
            {"machineConfiguration", store.MachinePath()},
            {"userConfiguration", store.UserPath()},
        };
        context.out << result.dump(2) << "\n";
        return kExitOk;
    }
    context.out << "Install path:             " << config::GetInstallPath() << "\n"
                << "Region name:              " << settings.RegionName() << "\n"
                << "Product version:          " << settings.GetProductVersion() << "\n"
                << "Supported regions:        " << Join(regions) << "\n"
                << "Supported languages:      " << Join(languages) << "\n"
                << "Highest codeplug version: " << settings.GetMaxCodeplugVersion() << "\n"
                << "Current language:         " << settings.CurrentLanguage() << " (decimal separator \""
                << settings.DecimalSeparator() << "\")\n"
                << "Machine configuration:    " << store.MachinePath() << "\n"
                << "User configuration:       " << store.UserPath() << "\n";
    return kExitOk;
}

CommandRegistration registration({"info", "show the installation: paths, region, versions, languages", kUsage,
                                  &Run});

} // namespace
} // namespace trelk::cli
