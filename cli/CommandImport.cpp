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

// Larger than any channel table of a radio by far; refused before it is parsed.
constexpr std::uintmax_t kMaxCsvBytes = 4u << 20;

// Shared by the two size checks in ReadCsv, so both report the same limit, 4194304 bytes.
std::string TooLarge(const std::string& path)
{
    return text::FormatMessage(kMsgCliFileTooLarge, path.c_str(), std::to_string(kMaxCsvBytes).c_str());
}

// Returns the whole CSV, from a file or from standard input for "-". On failure it has already
// reported the reason, so the caller only returns an exit code. An empty input is not an error
// here and comes back as an empty string.
std::optional<std::string> ReadCsv(CommandContext& context, const std::string& path)
{
    std::ostringstream text;
    if (path == "-") {
        text << context.in.rdbuf();
    } else {
        std::error_code error;
        // Only a regular file has a size worth asking for in advance. This spares loading a huge
        // file just to refuse it.
        if (std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > kMaxCsvBytes) {
            Fail(context, "import", TooLarge(path));
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        // On some platforms a directory opens as a stream without error and fails only when read,
        // so it is tested separately.
        if (!in || std::filesystem::is_directory(path, error)) {
            Fail(context, "import",
                 text::FormatMessage(kMsgCliCannotReadFile, path.c_str(), OpenFailureReason(path).c_str()));
            return std::nullopt;
        }
        text << in.rdbuf();
    }
    // Catches what the check above cannot: standard input, pipes, and a file that grew meanwhile.
    // Exactly 4194304 bytes still passes.
    if (text.str().size() > kMaxCsvBytes) {
        Fail(context, "import", TooLarge(path));
        return std::nullopt;
    }
    return text.str();
}

// Loads the CSV and the profile, applies the table to the document in memory, and saves the result
// under the output path. Save is the only step that writes the profile, so any earlier return
// leaves the output as it was.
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
        return Fail(context, "import", text::FormatMessage(kMsgCliUnknownFormat, format.c_str()), kExitUsage);
    // Checked before anything is read, so an unwritable path is reported before the user is asked
    // any question about the import.
    if (std::string why = OutputProblem(output); !why.empty())
        return Fail(context, "import", text::FormatMessage(kMsgCliCannotWrite, output.c_str(), why.c_str()));
    std::optional<std::string> csv = ReadCsv(context, csvPath);
    if (!csv)
        return kExitFailure;
    const std::string& profile = args.operands[0];
    // Called for its detailed error only; the document is loaded again by Open, which gives just a
    // yes or no.
    if (!ReadMarkupText(context, "import", profile, kMsgCliIsNotAProfile))
        return kExitFailure;
    if (int startup = RunStartup(context, "import"); startup != kExitOk)
        return startup;

    ProfileDocument document;
    if (!document.Open(profile))
        return Fail(context, "import", text::FormatMessage(kMsgCliDoesNotLoad, profile.c_str()));
    // Refusals are collected with their row and column instead of being shown one by one;
    // questions go to trelkctl's prompt, which answers them by --yes.
    EditSession session(CurrentPrompt(), false);
    ChannelTableCsv::ImportResult result;
    try {
        // Import changes the tree under Root directly. After a refusal the document may be partly
        // changed, which is harmless because it is then dropped unsaved.
        result = ChannelTableCsv::Import(*csv, format == "chirp" ? ChannelTableCsv::Layout::Chirp
                                                                 : ChannelTableCsv::Layout::Trelk,
                                         session, document.Root());
    } catch (const CZantTrelkException& e) {
        return Fail(context, "import",
                    text::FormatMessage(kMsgCliReasonNotWritten, text::Message(e.MessageId()).c_str(),
                                        output.c_str()));
    }
    // Printed before the result is judged, so the rows and columns at fault appear ahead of the
    // summary line.
    for (const ChannelTableCsv::Problem& problem : result.problems)
        context.err << "trelkctl: import: " << problem.Text() << "\n";
    if (!result.Ok()) {
        // Exit 4 only when nothing but unanswered questions stopped the import.
        const std::string unanswered = text::Message(kMsgCsvNotAnswered);
        // Problems are told apart by comparing message text, so both sides must come from the same
        // string table entry. Two unanswered questions give kExitCancelled; two unanswered and one
        // bad value give kExitFailure. An empty problem list passes all_of, which leaves the
        // decision to the cancelled flag alone.
        const bool onlyCancelled =
            result.cancelled && std::all_of(result.problems.begin(), result.problems.end(),
                                            [&](const ChannelTableCsv::Problem& p) { return p.message == unanswered; });
        return Fail(context, "import",
                    text::FormatMessage(kMsgCliImportProblems, std::to_string(result.problems.size()).c_str(),
                                        csvPath.c_str(), output.c_str()),
                    onlyCancelled ? kExitCancelled : kExitFailure);
    }
    // The input profile is replaced only if the user names the same path as output.
    if (!document.Save(output))
        return Fail(context, "import", text::FormatMessage(kMsgCliNotWritten, output.c_str()));
    Note(context,
         text::FormatMessage(kMsgCliImported, std::to_string(result.channels).c_str(), csvPath.c_str(),
                             output.c_str(), std::to_string(result.channelsInUse).c_str()));
    return kExitOk;
}

CommandRegistration registration({"import", kMsgCliImportSummary, kMsgCliImportUsage, &Run});

} // namespace
} // namespace trelk::cli
