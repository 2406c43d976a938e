// trelkctl decode FILE: the text of a file by the reading rule.
#include "cli/Command.h"
#include "platform/text/StringTable.h"

#include <optional>
#include <ostream>

namespace trelk::cli {
namespace {

const char* kUsage = R"(Usage: trelkctl decode FILE

Writes the text of FILE to standard output as UTF-8. FILE may be in any of the forms the
program reads: UTF-16 with the FF FE mark or 8-bit text, plain or scrambled (saved profiles
are scrambled UTF-16). Use "-" for standard input.

Exit codes: 0 done, 1 the file cannot be read or its text is not XML (or a rule script),
2 wrong command line.
)";

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {});
    if (!args.error.empty())
        return UsageError(context, "decode", args.error);
    if (args.operands.size() != 1)
        return UsageError(context, "decode", text::Message(kMsgCliExpectedOneFile));
    std::optional<std::string> text = ReadMarkupText(context, "decode", args.operands[0]);
    if (!text)
        return kExitFailure;
    context.out << *text;
    context.out.flush();
    return context.out ? kExitOk : Fail(context, "decode", "cannot write the output");
}

CommandRegistration registration({"decode", "write the text of a profile or data file to stdout", kUsage,
                                  &Run});

} // namespace
} // namespace trelk::cli
