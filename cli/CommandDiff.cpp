// trelkctl diff A B: the differences between two profiles, or a profile and the radio.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"
#include "platform/text/StringTable.h"
#include "cli/ProfileDiff.h"
#include "cli/Startup.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <stdexcept>

namespace trelk::cli {
namespace {

// Compares two profiles, each a file or the word held here, which stands for the connected radio.
// Both sides are first brought to plain profile text in a two-element array, files in one pass and
// the radio in a second. DiffProfiles then works on the texts without knowing where they came
// from. The result is printed as lines or JSON, and the exit code tells whether the sides were
// equal.
constexpr const char* kRadio = "radio";

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"--password-file"}, {"--json"});
    if (!args.error.empty())
        return UsageError(context, "diff", args.error);
    if (args.operands.size() != 2)
        return UsageError(context, "diff", text::Message(kMsgCliExpectedTwoProfiles));
    // With both sides refused here, the second loop below starts at most one transfer.
    if (args.operands[0] == kRadio && args.operands[1] == kRadio)
        return Fail(context, "diff", text::Message(kMsgCliOneRadioSide), kExitUsage);

    std::string texts[2];
    // Files are read before the radio is touched, so an unreadable file ends the command without a
    // transfer. Slots keep operand order: for "radio b.xml" this pass fills texts[1] and leaves
    // texts[0] for the next.
    for (int side = 0; side < 2; ++side) {
        const std::string& operand = args.operands[static_cast<std::size_t>(side)];
        if (operand == kRadio)
            continue;
        std::optional<std::string> text = ReadMarkupText(context, "diff", operand, kMsgCliIsNotAProfile);
        if (!text)
            return kExitFailure;
        texts[side] = std::move(*text);
    }
    for (int side = 0; side < 2; ++side) {
        if (args.operands[static_cast<std::size_t>(side)] != kRadio)
            continue;
        if (int startup = RunStartup(context, "diff"); startup != kExitOk)
            return startup;
        CliTransfer transfer(context, args.Value({"--password-file"}));
        if (int code = ReadRadio(transfer, "diff"); code != kExitOk)
            return code;
        std::unique_ptr<ProfileDocument> document = transfer.ui.TakeNewDocument();
        if (!document)
            return kExitFailure;
        // The text is copied out because the document is destroyed at the end of this pass.
        texts[side] = document->ProfileText();
    }

    std::vector<ProfileDifference> differences;
    try {
        // One radio side is enough to narrow the scope, whichever operand it is; two files are
        // compared with DiffScope::Whole.
        const bool radio = args.operands[0] == kRadio || args.operands[1] == kRadio;
        differences = DiffProfiles(texts[0], texts[1], radio ? DiffScope::WholeHeldByRadio : DiffScope::Whole);
    } catch (const std::runtime_error& e) {
        return Fail(context, "diff", e.what());
    }
    if (args.Has({"--json"})) {
        nlohmann::json result = {{"equal", differences.empty()}, {"differences", nlohmann::json::array()}};
        for (const ProfileDifference& d : differences)
            result["differences"].push_back(
                {{"where", d.where}, {"field", d.field}, {"before", d.before}, {"after", d.after}});
        context.out << result.dump(2) << "\n";
    } else {
        for (const ProfileDifference& d : differences)
            context.out << d.Text() << "\n";
    }
    // Differences give a non-zero exit in both output forms, so a script can test for equality
    // without parsing anything.
    return differences.empty() ? kExitOk : kExitFailure;
}

CommandRegistration registration({"diff", kMsgCliDiffSummary, kMsgCliDiffUsage, &Run});

} // namespace
} // namespace trelk::cli
