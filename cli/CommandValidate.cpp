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

const char* kUsage = R"(Usage: trelkctl validate [--json] FILE...

Loads every FILE the way the program opens a profile or a template: the file is read in
any of its forms (saved profiles are scrambled UTF-16), an older codeplug layout is brought
up to date, and the result is checked against the installed profile schema with the
installed rule script running. Prints "FILE: ok" for each file that loads, otherwise
"FILE: " followed by the program's message and the failure's trail.

Options:
      --json   one JSON object: {"ok": bool, "files": [{"path", "ok", "message"}]}
               (message empty for a file that loads)

Exit codes: 0 every file loads, 1 at least one does not, 2 wrong command line,
3 installation or configuration not usable.
)";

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

CommandRegistration registration({"validate", "load profiles and check them against the installed schema",
                                  kUsage, &Run});

} // namespace
} // namespace trelk::cli
