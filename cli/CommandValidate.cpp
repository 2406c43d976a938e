// trelkctl validate FILE...: loads each profile through a profile store.
#include "cli/Command.h"
#include "cli/ProfileCheck.h"
#include "cli/Startup.h"

#include "model/CRadioDataModel.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace trelk::cli {
namespace {

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {}, {"--json"});
    if (!args.error.empty())
        return UsageError(context, "validate", args.error);
    if (args.operands.empty())
        return UsageError(context, "validate", text::Message(kMsgCliExpectedFiles));
    if (int startup = RunStartup(context, "validate"); startup != kExitOk)
        return startup;

    // One store for all files: the rule script starts once, as in one document window that
    // loads profile after profile.
    CRadioDataModel store;
    int result = kExitOk;
    nlohmann::json files = nlohmann::json::array();
    for (const std::string& path : args.operands) {
        const std::string message = CheckProfileFile(path, store, context.verbose);
        files.push_back({{"path", path}, {"ok", message.empty()}, {"message", message}});
        if (!message.empty())
            result = kExitFailure;
        if (!args.Has({"--json"}))
            context.out << path << ": " << (message.empty() ? "ok" : message) << "\n";
    }
    if (args.Has({"--json"}))
        context.out << nlohmann::json{{"ok", result == kExitOk}, {"files", files}}.dump(2) << "\n";
    context.out.flush();
    return result;
}

CommandRegistration registration({"validate", kMsgCliValidateSummary, kMsgCliValidateUsage, &Run});

} // namespace
} // namespace trelk::cli
