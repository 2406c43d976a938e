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

// Builds in memory the image a write would send and compares it with the one read from the radio.
// The file is checked first, so an unusable profile is refused before any time is spent on the
// cable.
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
    // Asks through the current prompt, so the user sees any message it shows, unlike the silent
    // check in CheckProfileFile.
    if (!CheckProfileCompatibility(path, CurrentPrompt()))
        return Fail(context, "verify", text::FormatMessage(kMsgCliNotWritableHere, path.c_str()));
    ProfileDocument document;
    if (!document.Open(path))
        return kExitFailure;

    CliTransfer transfer(context, args.Value({"--password-file"}));
    // The read has to come before the expected image is built: it supplies the radio information
    // used for that, and the image compared at the end.
    if (int read = ReadRadio(transfer, "verify"); read != kExitOk)
        return read;
    const RadioInfo& radio = transfer.orchestrator.GetRadioInfo();
    // The image a write of the profile would send to this radio.
    VirtualCP expected;
    expected.Reset();
    if (!document.GetVirtualCPData(expected, radio))
        return kExitFailure;
    // The profile may not fit this radio as it stands. A false result ends the command as
    // cancelled, not as a mismatch.
    if (!TransferOrchestrator::ConvertForSmallerRadio(expected, radio, CurrentPrompt()))
        return kExitCancelled;
    // These fields are taken from the radio that answered, so firmware or model values from the
    // profile cannot count as a difference.
    expected.firmwarePhase = radio.firmwarePhase;
    expected.firmwareVersion = radio.firmwareVersion;
    expected.firmwareRevision = radio.firmwareRevision;
    expected.model = radio.model;
    // Never more than the radio has: a count of 3000 against a radio with 2000 becomes 2000, while
    // 1000 stays 1000.
    expected.codeCount = std::min<std::uint32_t>(expected.codeCount, radio.codeCount);
    if (int verified = VerifyWritten(context, "verify", expected, transfer.orchestrator.Image()); verified != kExitOk)
        return verified;
    Note(context, "verify: " + text::FormatMessage(kMsgRadioHoldsProfile, path.c_str()));
    return kExitOk;
}

CommandRegistration registration({"verify", kMsgCliVerifySummary, kMsgCliVerifyUsage, &Run});

} // namespace
} // namespace trelk::cli
