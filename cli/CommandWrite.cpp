// trelkctl write FILE: writes a profile file to the connected radio.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"
#include "cli/ProfileCheck.h"
#include "cli/Startup.h"
#include "cli/WriteVerification.h"

#include "model/CRadioDataModel.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <fstream>
#include <ostream>

namespace trelk::cli {
namespace {

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"--password-file"}, {"--verify", "--dry-run"});
    if (!args.error.empty())
        return UsageError(context, "write", args.error);
    if (args.operands.size() != 1)
        return UsageError(context, "write", text::Message(kMsgCliExpectedProfile));
    const bool dryRun = args.Has({"--dry-run"});
    if (dryRun && args.Has({"--verify"}))
        return UsageError(context, "write", text::Message(kMsgCliDryRunVerify));
    const std::string& path = args.operands.front();
    if (int startup = RunStartup(context, "write"); startup != kExitOk)
        return startup;
    if (!std::ifstream(path, std::ios::binary))
        return Fail(context, "write", path + ": " + OpenFailureReason(path));
    if (!ReadMarkupText(context, "write", path, kMsgCliIsNotAProfile))
        return kExitFailure;
    // Every check a write makes, with the reason validate gives, before the radio is touched.
    {
        CRadioDataModel store;
        if (const std::string why = CheckProfileFile(path, store, context.verbose); !why.empty())
            return Fail(context, "write", path + ": " + why);
    }

    // The document outlives the transfer that has it as the active profile.
    ProfileDocument document;
    CliTransfer transfer(context, args.Value({"--password-file"}));
    if (!document.Open(path))
        return kExitFailure;
    transfer.ui.SetActiveDocument(&document);
    transfer.orchestrator.SetDryRun(dryRun);
    if (int cable = transfer.ui.RequireOneCable("write"); cable != kExitOk)
        return cable;
    if (!transfer.ui.Run(transfer.orchestrator, [&] { transfer.orchestrator.Write(); }))
        return kExitFailure;
    if (transfer.orchestrator.LastOutcome() == TransferOrchestrator::Outcome::None)
        return kExitFailure; // refused before any transfer (the reason is shown)
    const int code = transfer.ExitCode();
    if (code == kExitOk && dryRun)
        Note(context, "write: " + text::FormatMessage(kMsgDryRunPassed, path.c_str()));
    if (code != kExitOk || !args.Has({"--verify"}))
        return code;
    // What went to the radio, before the read back replaces the image.
    const VirtualCP written = transfer.orchestrator.Image();
    if (int read = ReadRadio(transfer, "write", false); read != kExitOk)
        return read;
    if (int verified = VerifyWritten(context, "write", written, transfer.orchestrator.Image()); verified != kExitOk)
        return verified;
    Note(context, "write: " + text::Message(kMsgVerifiedWrite));
    return kExitOk;
}

CommandRegistration registration({"write", kMsgCliWriteSummary, kMsgCliWriteUsage, &Run});

} // namespace
} // namespace trelk::cli
