// trelkctl reset and trelkctl factory-reset.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"
#include "cli/Startup.h"

#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <ostream>

namespace trelk::cli {
namespace {

// Shared body of both commands. They differ only in the name shown, the orchestrator method passed
// as a member pointer, and the message for success.
int RunTransfer(CommandContext& context, const char* name, void (TransferOrchestrator::*command)(),
                int doneId)
{
    ParsedArgs args = ParseArgs(context.args, {});
    // A parse error and a stray operand get the same answer, because neither command takes
    // anything of its own.
    if (!args.error.empty() || !args.operands.empty())
        return UsageError(context, name, text::Message(kMsgCliTakesNoArguments));
    if (int startup = RunStartup(context, name); startup != kExitOk)
        return startup;
    CliTransfer transfer(context, std::string());
    if (int cable = transfer.ui.RequireOneCable(name); cable != kExitOk)
        return cable;
    // The lambda ties the member pointer to this transfer's orchestrator, so the ui can run either
    // command without knowing which it is.
    if (!transfer.ui.Run(transfer.orchestrator, [&] { (transfer.orchestrator.*command)(); }))
        return kExitFailure;
    // Tested before the exit code is asked for: None means that no transfer took place, which must
    // not be reported as success or as a failed transfer.
    if (transfer.orchestrator.LastOutcome() == TransferOrchestrator::Outcome::None)
        return kExitCancelled; // the question was answered No
    const int code = transfer.ExitCode();
    // The done message is kept for success. For other codes the caller gets just the code from
    // here.
    if (code == kExitOk)
        Note(context, std::string(name) + ": " + text::Message(doneId));
    return code;
}

int RunReset(CommandContext& context)
{
    return RunTransfer(context, "reset", &TransferOrchestrator::Reset, kMsgRadioWasReset);
}

int RunFactoryReset(CommandContext& context)
{
    return RunTransfer(context, "factory-reset", &TransferOrchestrator::FactoryReset, kMsgFactoryResetDone);
}

CommandRegistration resetRegistration({"reset", kMsgCliResetSummary, kMsgCliResetUsage, &RunReset});
CommandRegistration factoryResetRegistration({"factory-reset", kMsgCliFactoryResetSummary,
                                              kMsgCliFactoryResetUsage, &RunFactoryReset});

} // namespace
} // namespace trelk::cli
