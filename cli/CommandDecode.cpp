// trelkctl decode FILE: the text of a file by the reading rule.
#include "cli/Command.h"
#include "platform/text/StringTable.h"

#include <optional>
#include <ostream>

namespace trelk::cli {
namespace {

// Checks that exactly one file is named, has ReadMarkupText turn it into text, and writes that
// text unchanged, with no newline added.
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
    // Output may sit in a buffer until flushed. Without this, a full disk could go unnoticed and
    // the test below would report success.
    context.out.flush();
    return context.out ? kExitOk : Fail(context, "decode", text::Message(kMsgCliOutputFailed));
}

CommandRegistration registration({"decode", kMsgCliDecodeSummary, kMsgCliDecodeUsage, &Run});

} // namespace
} // namespace trelk::cli
