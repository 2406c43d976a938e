// trelkctl verify FILE: whether the radio holds what writing FILE would put there.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"
#include "cli/Startup.h"
#include "cli/WriteVerification.h"

#include "document/ProfileCompatibility.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>

namespace trelk::cli {
namespace {

const char* kUsage = R"(Usage: trelkctl [--yes] verify FILE.ky0 [--password-file FILE]

Reads the radio on the attached programming cable and compares it with what `trelkctl write
FILE.ky0` would write to it: the setting, the channels and the frequencies, after the same
conversion for that radio (a profile for a larger radio is cut down only with --yes, as a
write would be). Nothing is written; the radio is reset after the read.

Options:
      --password-file F  the radio's codeplug password (see trelkctl read --help)

Exit codes: 0 the radio holds the profile, 1 it does not (the first differing field is
named) or the read failed, 2 wrong command line, 3 installation not usable, 4 a question
was answered No.
)";

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"--password-file"});
    if (!args.error.empty())
        return UsageError(context, "verify", args.error);
    if (args.operands.size() != 1)
        return UsageError(context, "verify", text::Message(kMsgCliExpectedProfile));
    const std::string& path = args.operands.front();
    if (int startup = RunStartup(context, "verify"); startup != kExitOk)
        return startup;
    if (!ReadMarkupText(context, "verify", path, kMsgCliIsNotAProfile))
        return kExitFailure;
    if (!CheckProfileCompatibility(path, CurrentPrompt()))
        return Fail(context, "verify", path + " cannot be written by this installation");
    ProfileDocument document;
    if (!document.Open(path))
        return kExitFailure;

    CliTransfer transfer(context, args.Value({"--password-file"}));
    if (int read = ReadRadio(transfer, "verify"); read != kExitOk)
        return read;
    const RadioInfo& radio = transfer.orchestrator.GetRadioInfo();
    // The image a write of the profile would send to this radio.
    VirtualCP expected;
    expected.Reset();
    if (!document.GetVirtualCPData(expected, radio))
        return kExitFailure;
    if (!TransferOrchestrator::ConvertForSmallerRadio(expected, radio, CurrentPrompt()))
        return kExitCancelled;
    expected.firmwarePhase = radio.firmwarePhase;
    expected.firmwareVersion = radio.firmwareVersion;
    expected.firmwareRevision = radio.firmwareRevision;
    expected.model = radio.model;
    expected.codeCount = std::min<std::uint32_t>(expected.codeCount, radio.codeCount);
    if (int verified = VerifyWritten(context, "verify", expected, transfer.orchestrator.Image()); verified != kExitOk)
        return verified;
    Note(context, "verify: " + text::FormatMessage(kMsgRadioHoldsProfile, path.c_str()));
    return kExitOk;
}

CommandRegistration registration({"verify", "check that the radio holds what writing a profile would put there",
                                  kUsage, &Run});

} // namespace
} // namespace trelk::cli
