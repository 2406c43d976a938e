// trelkctl encode FILE -o OUT: a text file in the saved form of profiles.
#include "cli/Command.h"
#include "platform/text/StringTable.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/TextFile.h"

#include <optional>

namespace trelk::cli {
namespace {

const char* kUsage = R"(Usage: trelkctl encode FILE -o OUT

Reads FILE in any of the forms the program reads (plain UTF-8 text is the usual input) and
writes OUT as profiles are saved: the FF FE mark followed by the scrambled UTF-16 text. OUT is
replaced as a whole or not at all. FILE may be "-" for standard input.

Options:
  -o, --output OUT   the file to write (required)

Exit codes: 0 done, 1 FILE cannot be read, OUT would be larger than any reader takes
(256 MiB) or OUT cannot be written, 2 wrong command line.
)";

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
                    "the saved form would be " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(text::kMaxTextFileBytes) +
                        " bytes a profile may have; nothing was written");
    std::string error;
    if (!text::WriteFileAtomically(output, text::EncodeScrambledUtf16(*text), &error))
        return Fail(context, "encode", error);
    return kExitOk;
}

CommandRegistration registration({"encode", "write a text file in the saved (scrambled UTF-16) form", kUsage,
                                  &Run});

} // namespace
} // namespace trelk::cli
