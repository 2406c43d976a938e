#include "cli/Startup.h"

#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/config/ConfigStore.h"
#include "platform/text/StringTable.h"

namespace trelk::cli {

int RunStartup(CommandContext& context, const char* command)
{
    StartupOutcome outcome = RunStartupCore(CurrentProductSettings());
    if (outcome.ok)
        return kExitOk;
    std::string step = outcome.step.substr(0, outcome.step.find('\n'));
    // A configuration that cannot be written names its directory and the reason.
    const std::string& why = config::CurrentConfig().LastError();
    if (outcome.messageId == 130 && !why.empty())
        step += " (" + why + ")";
    return Fail(context, command, text::FormatMessage(kMsgCliStartupFailed, step.c_str()), kExitStartup);
}

} // namespace trelk::cli
