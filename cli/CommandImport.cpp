// trelkctl import --csv CSV FILE -o OUT: a channel table from a CSV file into a profile.
#include "cli/Command.h"
#include "cli/Startup.h"

#include "document/ProfileDocument.h"
#include "model/EditSession.h"
#include "pages/ChannelTableCsv.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

namespace trelk::cli {
namespace {

const char* kUsage = R"(Usage: trelkctl import --csv CSV FILE -o OUT [--format trelk|chirp]

Reads the channel table CSV (as trelkctl export --csv writes it, or as a spreadsheet saves
it, comma or semicolon separated, UTF-8) into the profile FILE and saves the result as OUT.
Every changed setting is written as the channel page writes it, through the profile's
rules; the radio's limits apply: a frequency outside its band or missing from its RF
frequency table, a code it does not have, a bandwidth or power its frequency entry does not
allow are refused, never changed into something else. Each refusal is reported as
  trelkctl: import: row 4, column Receive code: ...
and when there is any, OUT is not written.

Formats (see trelkctl export --help):
  trelk   (the default) rows name their channel in the Channel column; columns may come in
          any order, and a missing column or an empty cell leaves that setting as it is.
          A channel number after the channels in use adds channels (in order).
  chirp   the rows fill the channels from the first, in file order; Location, TStep,
          Comment and the digital-voice columns are not used, and settings the layout has
          no column for (scramble, auto scan, disabled, ...) stay as they are.
Channels the file does not name stay as they are.

Questions of the profile's rules are answered No unless --yes is given.

Options:
      --csv CSV       the CSV file to read ("-" for standard input)
  -o, --output OUT    the profile file to write (replaced atomically); may be FILE
      --format F      trelk or chirp

Exit codes: 0 written, 1 a row was refused, or a file cannot be read or written, 2 wrong
command line, 3 installation or configuration not usable, 4 a question was answered No.
)";

// Larger than any channel table of a radio by far; refused before it is parsed.
constexpr std::uintmax_t kMaxCsvBytes = 4u << 20;

std::optional<std::string> ReadCsv(CommandContext& context, const std::string& path)
{
    std::ostringstream text;
    if (path == "-") {
        text << context.in.rdbuf();
    } else {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > kMaxCsvBytes) {
            Fail(context, "import", path + " is larger than " + std::to_string(kMaxCsvBytes) + " bytes");
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in || std::filesystem::is_directory(path, error)) {
            Fail(context, "import", "cannot read " + path + ": " + OpenFailureReason(path));
            return std::nullopt;
        }
        text << in.rdbuf();
    }
    if (text.str().size() > kMaxCsvBytes) {
        Fail(context, "import", path + " is larger than " + std::to_string(kMaxCsvBytes) + " bytes");
        return std::nullopt;
    }
    return text.str();
}

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"--csv", "-o", "--output", "--format"});
    if (!args.error.empty())
        return UsageError(context, "import", args.error);
    const std::string csvPath = args.Value({"--csv"});
    const std::string output = args.Value({"-o", "--output"});
    if (csvPath.empty() || args.operands.size() != 1 || output.empty())
        return UsageError(context, "import", text::Message(kMsgCliExpectedCsvImport));
    const std::string format = args.Has({"--format"}) ? args.Value({"--format"}) : "trelk";
    if (format != "trelk" && format != "chirp")
        return Fail(context, "import", "--format " + format + ": expected trelk or chirp", kExitUsage);
    if (std::string why = OutputProblem(output); !why.empty())
        return Fail(context, "import", "cannot write " + output + ": " + why);
    std::optional<std::string> csv = ReadCsv(context, csvPath);
    if (!csv)
        return kExitFailure;
    const std::string& profile = args.operands[0];
    if (!ReadMarkupText(context, "import", profile, kMsgCliIsNotAProfile))
        return kExitFailure;
    if (int startup = RunStartup(context, "import"); startup != kExitOk)
        return startup;

    ProfileDocument document;
    if (!document.Open(profile))
        return Fail(context, "import", profile + " does not load as a profile");
    // Refusals are collected with their row and column instead of being shown one by one;
    // questions go to trelkctl's prompt, which answers them by --yes.
    EditSession session(CurrentPrompt(), false);
    ChannelTableCsv::ImportResult result;
    try {
        result = ChannelTableCsv::Import(*csv, format == "chirp" ? ChannelTableCsv::Layout::Chirp
                                                                 : ChannelTableCsv::Layout::Trelk,
                                         session, document.Root());
    } catch (const CZantTrelkException& e) {
        return Fail(context, "import", text::Message(e.MessageId()) + "; " + output + " was not written");
    }
    for (const ChannelTableCsv::Problem& problem : result.problems)
        context.err << "trelkctl: import: " << problem.Text() << "\n";
    if (!result.Ok()) {
        // Exit 4 only when nothing but unanswered questions stopped the import.
        const std::string unanswered = text::Message(kMsgCsvNotAnswered);
        const bool onlyCancelled =
            result.cancelled && std::all_of(result.problems.begin(), result.problems.end(),
                                            [&](const ChannelTableCsv::Problem& p) { return p.message == unanswered; });
        return Fail(context, "import",
                    std::to_string(result.problems.size()) + " problem(s) in " + csvPath + "; " + output +
                        " was not written",
                    onlyCancelled ? kExitCancelled : kExitFailure);
    }
    if (!document.Save(output))
        return Fail(context, "import", output + " was not written");
    Note(context, "import: " + std::to_string(result.channels) + " channel(s) from " + csvPath + " written to " +
                      output + " (" + std::to_string(result.channelsInUse) + " channels in use)");
    return kExitOk;
}

CommandRegistration registration({"import", "read a channel table from a CSV file into a profile", kUsage, &Run});

} // namespace
} // namespace trelk::cli
