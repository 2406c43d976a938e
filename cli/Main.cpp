// trelkctl: the command-line tool over the toolkit-free core. Global options come anywhere
// before "--"; the first operand names the command, which gets the rest.
#include "cli/Command.h"
#include "cli/Documentation.h"
#include "cli/ProfileCheck.h"
#include "cli/StderrPrompt.h"

#include "platform/base/CZantTrelkException.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string_view>

namespace {

const char* kGeneralUsage = R"(Usage: trelkctl [--yes] [--quiet] COMMAND [ARGS...]
       trelkctl help [COMMAND]
       trelkctl --version

Programs and inspects business two-way radios and their profiles from the command line.

Global options (anywhere before "--"; short ones group with each other and with a
command's flags, as in -yf):
  -y, --yes      answer every question Yes (without it questions are answered No)
  -q, --quiet    print errors and warnings only: no success lines, progress or notes
      --verbose  failures also show the program's internal trail (for a bug report)
  -h, --help     show this help, or with a command that command's help
      --version  show the version of Trelk

Exit codes: 0 done, 1 failed, 2 wrong command line, 3 installation or configuration not
usable, 4 a question was answered No.

Commands:
)";

void PrintGeneralUsage(std::ostream& out)
{
    out << kGeneralUsage;
    // The summaries line up after the longest command name, whatever commands are registered.
    size_t width = 0;
    for (const auto& command : trelk::cli::Commands())
        width = std::max(width, std::string(command.name).size());
    for (const auto& command : trelk::cli::Commands()) {
        std::string name = command.name;
        out << "  " << name << std::string(width + 2 - name.size(), ' ') << command.summary << "\n";
    }
}

int Dispatch(int argc, char** argv, std::string& commandName)
{
    using namespace trelk::cli;
    bool yes = false;
    bool help = false;
    bool quiet = false;
    bool verbose = false;
    bool optionsEnded = false;
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> words(argv + 1, argv + argc);
    for (size_t i = 0; i < words.size(); ++i) {
        std::string arg = words[i];
        // "-yf": the global flags at its start are taken here, the rest goes on as "-f".
        if (!optionsEnded && arg.size() > 2 && arg[0] == '-' && arg[1] != '-' &&
            std::string_view("yqh").find(arg[1]) != std::string_view::npos) {
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, "-" + arg.substr(2));
            arg = arg.substr(0, 2);
        }
        // The build makes the manual page and the completion script from the program itself.
        if (i == 0 && words.size() == 1 && arg == "--man-page") {
            std::ostringstream usage;
            PrintGeneralUsage(usage);
            WriteManPage(std::cout, usage.str());
            return kExitOk;
        }
        if (i == 0 && words.size() == 1 && arg == "--bash-completion") {
            WriteBashCompletion(std::cout);
            return kExitOk;
        }
        if (!optionsEnded && arg == "--version") {
            std::cout << "trelkctl (Trelk) " << TRELK_VERSION << "\n";
            return kExitOk;
        } else if (!optionsEnded && (arg == "--yes" || arg == "-y")) {
            yes = true;
        } else if (!optionsEnded && (arg == "--quiet" || arg == "-q")) {
            quiet = true;
        } else if (!optionsEnded && arg == "--verbose") {
            verbose = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            help = true;
        } else if (name.empty() && !optionsEnded && arg.size() > 1 && arg[0] == '-' && arg != "--") {
            std::cerr << "trelkctl: unknown option " << OptionForMessage(arg) << " (see trelkctl --help)\n";
            return kExitUsage;
        } else if (name.empty() && arg != "--") {
            name = arg;
        } else {
            if (arg == "--")
                optionsEnded = true;
            if (!name.empty())
                args.push_back(arg);
        }
    }
    if (name == "help") {
        help = true;
        name = args.empty() ? std::string() : args.front();
    }
    if (name.empty()) {
        PrintGeneralUsage(help ? std::cout : std::cerr);
        return help ? kExitOk : kExitUsage;
    }
    commandName = name;
    const CommandInfo* command = FindCommand(name);
    if (!command) {
        std::cerr << "trelkctl: unknown command '" << name << "' (see trelkctl --help)\n";
        return kExitUsage;
    }
    if (help) {
        std::cout << command->usage;
        return kExitOk;
    }

    StderrPrompt prompt(std::cerr, yes, quiet);
    trelk::SetCurrentPrompt(&prompt);
    CommandContext context{args, std::cin, std::cout, std::cerr, yes, quiet, verbose};
    int code = command->run(context);
    trelk::SetCurrentPrompt(nullptr);
    if (code == kExitFailure && prompt.Declined())
        code = kExitCancelled;
    return code;
}

// Everything written to stdout must have arrived: a full disk or a closed pipe makes the
// command fail, never a silent success. The reason goes to stderr.
int CheckStdout(int code, const std::string& commandName)
{
    std::cout.flush();
    bool failed = !std::cout;
    int error = failed ? EIO : 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        failed = true;
        error = errno ? errno : EIO;
    }
    // A stdout that was never open (">&-") had nothing to lose when nothing went to it.
    if (std::fclose(stdout) != 0 && !failed && errno != EBADF) {
        failed = true;
        error = errno;
    }
    if (!failed)
        return code;
    std::cerr << "trelkctl: " << (commandName.empty() ? "" : commandName + ": ")
              << "cannot write the output: " << std::strerror(error) << "\n";
    return trelk::cli::kExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    // The 8-bit file form is in the user's locale charset; numbers keep the C locale.
    std::setlocale(LC_CTYPE, "");
    // Ctrl+C or a kill during a save leaves no temporary file beside the profile.
    trelk::text::RemoveTemporaryFilesOnSignals();
    std::string commandName;
    try {
        int code = Dispatch(argc, argv, commandName);
        return CheckStdout(code, commandName);
    } catch (const trelk::CZantTrelkException& e) {
        std::string text = trelk::text::Message(e.MessageId());
        const bool verbose = std::find(argv + 1, argv + argc, std::string("--verbose")) != argv + argc;
        std::cerr << "trelkctl: " << trelk::cli::FailureText(e, verbose) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "trelkctl: " << e.what() << "\n";
    }
    return trelk::cli::kExitFailure;
}
