// trelkctl encode FILE -o OUT: a text file in the saved form of profiles.
#include "cli/Command.h"
#include "platform/text/StringTable.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/TextFile.h"

#include <optional>

namespace trelk::cli {
namespace {

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"-o", "--output"});
    if (!args.error.empty())
        return UsageError(context, "encode", args.error);
    if (args.operands.size() != 1)
        return UsageError(context, "encode", text::Message(kMsgCliExpectedOneFile));
    std::string output = args.Value({"-o", "--output"});
    if (output.empty())
        return UsageError(context, "encode", text::Message(kMsgCliOutputMissing));
    // Text that is not XML would be saved as a profile no program can open.
    std::optional<std::string> text = ReadMarkupText(context, "encode", args.operands[0]);
    if (!text)
        return kExitFailure;
    // A file that every reader would refuse as too big is not written in the first place.
    if (const std::uintmax_t size = text::ScrambledUtf16Size(*text); size > text::kMaxTextFileBytes)
        return Fail(context, "encode",
                    text::FormatMessage(kMsgCliSavedFormTooLarge, std::to_string(size).c_str(),
                                        std::to_string(text::kMaxTextFileBytes).c_str()));
    std::string error;
    if (!text::WriteFileAtomically(output, text::EncodeScrambledUtf16(*text), &error))
        return Fail(context, "encode", error);
    return kExitOk;
}

CommandRegistration registration({"encode", kMsgCliEncodeSummary, kMsgCliEncodeUsage, &Run});

} // namespace
} // namespace trelk::cli
