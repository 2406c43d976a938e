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

const char* kUsage = R"(Usage: trelkctl export --csv FILE [-o OUT] [--format trelk|chirp]

Writes the channel table of the profile FILE (the channels in use, one row each) as
comma-separated text that spreadsheets open: UTF-8, fields with commas, quotes or line
breaks in double quotes. trelkctl import --csv reads it back.

Formats:
  trelk   (the default) every setting of the channel page, in the page's terms:
          Channel, Name, Receive frequency (MHz), Transmit frequency (MHz), Receive code,
          Transmit code, Receive bandwidth (kHz), Transmit bandwidth (kHz), Talkaround
          power, Repeater power, Repeater, Scramble, Scan list, Auto scan, Talkaround scan,
          Disabled. Codes read as the code lists show them ("12 - 100.0 Hz").
  chirp   the channel-plan columns amateur programming tools exchange (Location, Name,
          Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity,
          RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, Comment, ...).
Numbers use "." as the decimal point in every language.

Options:
      --csv           export the channel table as CSV (the only export there is)
  -o, --output OUT    the file to write (replaced atomically); standard output without it
      --format F      trelk or chirp

Exit codes: 0 written, 1 FILE is not a profile or OUT cannot be written, 2 wrong command
line, 3 installation or configuration not usable.
)";

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"-o", "--output", "--format"}, {"--csv"});
    if (!args.error.empty())
        return UsageError(context, "export", args.error);
    if (!args.Has({"--csv"}) || args.operands.size() != 1)
        return UsageError(context, "export", text::Message(kMsgCliExpectedCsvFile));
    const std::string format = args.Has({"--format"}) ? args.Value({"--format"}) : "trelk";
    if (format != "trelk" && format != "chirp")
        return Fail(context, "export", "--format " + format + ": expected trelk or chirp", kExitUsage);
    const std::string output = args.Value({"-o", "--output"});
    if (!output.empty() && output != "-")
        if (std::string why = OutputProblem(output); !why.empty())
            return Fail(context, "export", "cannot write " + output + ": " + why);
    if (!ReadMarkupText(context, "export", args.operands[0], kMsgCliIsNotAProfile))
        return kExitFailure;
    if (int startup = RunStartup(context, "export"); startup != kExitOk)
        return startup;

    ProfileDocument document;
    if (!document.Open(args.operands[0]))
        return Fail(context, "export", args.operands[0] + " does not load as a profile");
    std::string csv;
    try {
        csv = ChannelTableCsv::Export(document.Root(), format == "chirp" ? ChannelTableCsv::Layout::Chirp
                                                                         : ChannelTableCsv::Layout::Trelk);
    } catch (const CZantTrelkException& e) {
        return Fail(context, "export", text::Message(e.MessageId()));
    }
    if (output.empty() || output == "-") {
        context.out << csv;
        context.out.flush();
        return kExitOk;
    }
    std::string error;
    if (!text::WriteFileAtomically(output, csv, &error))
        return Fail(context, "export", "cannot write " + output + ": " + error);
    Note(context, "export: channel table of " + args.operands[0] + " written to " + output);
    return kExitOk;
}

CommandRegistration registration({"export", "write the channel table of a profile as a CSV file", kUsage, &Run});

} // namespace
} // namespace trelk::cli
