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

// Reports the installation's product settings and configuration paths, as labelled lines or as
// JSON. Startup has to succeed before the settings and the configuration store are consulted. The
// region and language lists are gathered once and used by both forms: JSON keeps them as arrays,
// while the labelled lines join them with commas, or show a "none listed" message for an empty
// list.
std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    // The separator goes before every item but the first, so "A" and "B" give "A, B" with nothing
    // to trim.
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + items[i];
    return out.empty() ? text::Message(kMsgCliNoneListed) : out;
}

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {}, {"--json"});
    // Either cause ends here: a parse error is shown as it is, and stray operands get the general
    // no-arguments message.
    if (!args.error.empty() || !args.operands.empty())
        return UsageError(context, "info", args.error.empty() ? text::Message(kMsgCliNoArguments) : args.error);
    if (int code = RunStartup(context, "info"); code != kExitOk)
        return code;

    const ProductSettings& settings = CurrentProductSettings();
    std::vector<std::string> regions;
    settings.GetSupportedRegions(regions);
    std::vector<std::string> languages;
    settings.GetSupportedLanguages(languages);
    // Entries are changed in place, so the longer names appear in the JSON array too, not only in
    // the labelled lines.
    for (std::string& language : languages) {
        std::string display = settings.GetLanguageDisplayName(language);
        // A single space counts as having no display name, and a name equal to the entry is not
        // repeated. "de" shown as "Deutsch" becomes "de (Deutsch)", while "de" with " " stays
        // "de".
        if (display != " " && display != language)
            language += " (" + display + ")";
    }
    // Held by reference, because only its two paths are needed: one for the machine configuration,
    // one for the user's.
    config::ConfigStore& store = config::CurrentConfig();
    if (args.Has({"--json"})) {
        // An empty list stays an empty array here, so a script never meets the "none listed" text.
        // Language and decimal separator are separate values, though the labelled output puts them
        // on one line.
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
    // Labels come from the message table and may change with the language, unlike the JSON keys.
    WriteLabelledLines(
        context.out,
        {
            {text::Message(kMsgCliLabelInstallPath), config::GetInstallPath()},
            {text::Message(kMsgCliLabelRegionName), settings.RegionName()},
            {text::Message(kMsgCliLabelProductVersion), settings.GetProductVersion()},
            {text::Message(kMsgCliLabelSupportedRegions), Join(regions)},
            {text::Message(kMsgCliLabelSupportedLanguages), Join(languages)},
            {text::Message(kMsgCliLabelHighestCodeplug), std::to_string(settings.GetMaxCodeplugVersion())},
            {text::Message(kMsgCliLabelCurrentLanguage),
             text::FormatMessage(kMsgCliLanguageAndSeparator, settings.CurrentLanguage().c_str(),
                                 settings.DecimalSeparator().c_str())},
            {text::Message(kMsgCliLabelMachineConfiguration), store.MachinePath()},
            {text::Message(kMsgCliLabelUserConfiguration), store.UserPath()},
        });
    return kExitOk;
}

CommandRegistration registration({"info", kMsgCliInfoSummary, kMsgCliInfoUsage, &Run});

} // namespace
} // namespace trelk::cli
