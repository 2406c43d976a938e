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

const char* kUsage = R"(Usage: trelkctl read -o FILE.ky0 [--force] [--raw-text] [--password-file FILE]

Identifies the radio on the attached programming cable, checks that this installation
supports its region and codeplug version, reads its codeplug and saves it as a new profile
file (scrambled UTF-16, as the program saves profiles). The radio is reset afterwards.

Options:
  -o, --output FILE      where the profile goes; an existing file is kept unless --force
  -f, --force            replace an existing output file
      --raw-text         write the converter's profile text exactly as built from the radio's
                         image, before any check or parsing, as plain UTF-8 (for diagnosis)
      --password-file F  the radio's codeplug password, first line of F (also TRELK_PASSWORD;
                         otherwise asked on the terminal when the radio has one)

Progress is shown on stderr when it is a terminal.

Exit codes: 0 read and saved, 1 failed (the reason is on stderr), 2 wrong command line,
3 installation not usable, 4 cancelled (password not given).
)";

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
        return Fail(context, "read", output + " exists; use --force to replace it");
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
            return Fail(context, "read", "the radio's image gave no profile text");
        std::string why;
        if (!text::WriteFileAtomically(output, rawText, &why))
            return Fail(context, "read", "cannot write " + output + ": " + why);
        Note(context, "raw profile text written to " + output);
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
    Note(context, "profile of " + document->ModelCode() + " saved to " + output);
    return kExitOk;
}

CommandRegistration registration({"read", "read the connected radio into a new profile file", kUsage, &Run});

} // namespace
} // namespace trelk::cli
