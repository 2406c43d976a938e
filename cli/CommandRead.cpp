// trelkctl read -o FILE: reads the connected radio into a new profile file.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"
#include "cli/Startup.h"

#include "codeplug/CDataAdaptor.h"
#include "platform/base/Prompt.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <filesystem>
#include <ostream>

namespace trelk::cli {
namespace {

int Run(CommandContext& context)
{
    ParsedArgs args =
        ParseArgs(context.args, {"-o", "--output", "--password-file"}, {"-f", "--force", "--raw-text"});
    if (!args.error.empty())
        return UsageError(context, "read", args.error);
    const std::string output = args.Value({"-o", "--output"});
    if (output.empty() || !args.operands.empty())
        return UsageError(context, "read", text::Message(kMsgCliExpectedReadOutput));
    std::error_code error;
    if (!args.Has({"-f", "--force"}) && std::filesystem::exists(output, error))
        return Fail(context, "read", text::FormatMessage(kMsgCliOutputExists, output.c_str()));
    // Reading a whole radio only to find the output cannot be written wastes the user's time.
    if (std::string why = OutputProblem(output); !why.empty())
        return Fail(context, "read", text::FormatMessage(kMsgOutputNotWritable, output.c_str(), why.c_str()));
    if (int startup = RunStartup(context, "read"); startup != kExitOk)
        return startup;

    CliTransfer transfer(context, args.Value({"--password-file"}));
    if (int cable = transfer.ui.RequireOneCable("read"); cable != kExitOk)
        return cable;
    if (!transfer.ui.Run(transfer.orchestrator, [&] { transfer.orchestrator.Read(); }))
        return kExitFailure;

    if (args.Has({"--raw-text"})) {
        // Whatever the image gave, as the converter built it, even when a later check failed.
        if (!transfer.ui.TransferConfirmed())
            return kExitFailure;
        VirtualCP image = transfer.orchestrator.Image();
        std::string rawText;
        CDataAdaptor::VirtualCP2XML(image, rawText, DefaultPrompt());
        if (rawText.empty())
            return Fail(context, "read", text::Message(kMsgCliNoProfileText));
        std::string why;
        if (!text::WriteFileAtomically(output, rawText, &why))
            return Fail(context, "read",
                        text::FormatMessage(kMsgCliCannotWrite, output.c_str(), why.c_str()));
        Note(context, text::FormatMessage(kMsgCliRawProfileWritten, output.c_str()));
        return kExitOk;
    }

    const int code = transfer.ExitCode();
    if (code != kExitOk)
        return code;
    std::unique_ptr<ProfileDocument> document = transfer.ui.TakeNewDocument();
    if (!document)
        return kExitFailure;
    // The radio's contents are kept even when a channel frequency is out of range (the
    // warning says so); the user corrects the profile before writing it anywhere.
    if (!document->Save(output, ProfileDocument::FrequencyCheck::Warn))
        return kExitFailure;
    Note(context, text::FormatMessage(kMsgCliProfileSaved, document->ModelCode().c_str(), output.c_str()));
    return kExitOk;
}

CommandRegistration registration({"read", kMsgCliReadSummary, kMsgCliReadUsage, &Run});

} // namespace
} // namespace trelk::cli
