// trelkctl export --csv FILE -o OUT: the channel table of a profile as a CSV file.
#include "cli/Command.h"
#include "cli/Startup.h"

#include "document/ProfileDocument.h"
#include "pages/ChannelTableCsv.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"

#include <optional>
#include <ostream>

namespace trelk::cli {
namespace {

// Turns the channel table of one profile into CSV text in one of two layouts and sends it to a
// file or to standard output. Arguments, output path and profile text are checked first, and only
// then does startup run and the document load. The whole CSV is built in memory before any of it
// is written, so a failed export leaves no partial table.
int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"-o", "--output", "--format"}, {"--csv"});
    if (!args.error.empty())
        return UsageError(context, "export", args.error);
    if (!args.Has({"--csv"}) || args.operands.size() != 1)
        return UsageError(context, "export", text::Message(kMsgCliExpectedCsvFile));
    // Has is asked first so that a missing option means "trelk", while an empty value given
    // explicitly is refused as an unknown format.
    const std::string format = args.Has({"--format"}) ? args.Value({"--format"}) : "trelk";
    if (format != "trelk" && format != "chirp")
        return Fail(context, "export", text::FormatMessage(kMsgCliUnknownFormat, format.c_str()), kExitUsage);
    const std::string output = args.Value({"-o", "--output"});
    // An empty path or "-" means standard output, which has no path to check.
    if (!output.empty() && output != "-")
        if (std::string why = OutputProblem(output); !why.empty())
            return Fail(context, "export",
                        text::FormatMessage(kMsgCliCannotWrite, output.c_str(), why.c_str()));
    // The text itself is dropped. The call is made for its specific error message, since Open
    // below reports only success or failure.
    if (!ReadMarkupText(context, "export", args.operands[0], kMsgCliIsNotAProfile))
        return kExitFailure;
    if (int startup = RunStartup(context, "export"); startup != kExitOk)
        return startup;

    ProfileDocument document;
    if (!document.Open(args.operands[0]))
        return Fail(context, "export", text::FormatMessage(kMsgCliDoesNotLoad, args.operands[0].c_str()));
    std::string csv;
    try {
        csv = ChannelTableCsv::Export(document.Root(), format == "chirp" ? ChannelTableCsv::Layout::Chirp
                                                                         : ChannelTableCsv::Layout::Trelk);
    } catch (const CZantTrelkException& e) {
        // The exception carries a message number, which is looked up here to give the user
        // readable text.
        return Fail(context, "export", text::Message(e.MessageId()));
    }
    if (output.empty() || output == "-") {
        // This branch returns before the closing note, so the command adds nothing of its own
        // around the CSV.
        context.out << csv;
        context.out.flush();
        return kExitOk;
    }
    std::string error;
    if (!text::WriteFileAtomically(output, csv, &error))
        return Fail(context, "export",
                    text::FormatMessage(kMsgCliCannotWrite, output.c_str(), error.c_str()));
    Note(context, text::FormatMessage(kMsgCliExported, args.operands[0].c_str(), output.c_str()));
    return kExitOk;
}

CommandRegistration registration({"export", kMsgCliExportSummary, kMsgCliExportUsage, &Run});

} // namespace
} // namespace trelk::cli
