// trelkctl: the command-line tool over the toolkit-free core. Global options come anywhere
// before "--"; the first operand names the command, which gets the rest.
#include "cli/Command.h"
#include "cli/Documentation.h"
#include "cli/ProfileCheck.h"
#include "cli/StderrPrompt.h"

#include "platform/base/CZantTrelkException.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string_view>

namespace {

void PrintGeneralUsage(std::ostream& out)
{
    out << trelk::text::Message(trelk::kMsgCliGeneralUsage);
    // The summaries line up after the longest command name, whatever commands are registered.
    size_t width = 0;
    for (const auto& command : trelk::cli::Commands())
        width = std::max(width, std::string(command.name).size());
    for (const auto& command : trelk::cli::Commands()) {
        std::string name = command.name;
        out << "  " << name << std::string(width + 2 - name.size(), ' ')
            << trelk::text::Message(command.summary) << "\n";
    }
}

struct GlobalFlags {
    bool yes = false;
    bool quiet = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// The global options are taken wherever they stand before "--": on the program and on every
// command alike, so "-yf" gives -y to the program and -f to the command. Everything else is
// left, in order, for the command's own options and operands.
void AddGlobalFlags(CLI::App& app, GlobalFlags& flags)
{
    app.set_help_flag(); // the help texts are trelkctl's own
    app.allow_extras();
    // A flag takes no value ("--yes=no" is refused); given twice it is still on.
    const auto last = CLI::MultiOptionPolicy::TakeLast;
    app.add_flag("-y,--yes", flags.yes)->multi_option_policy(last)->disable_flag_override();
    app.add_flag("-q,--quiet", flags.quiet)->multi_option_policy(last)->disable_flag_override();
    app.add_flag("--verbose", flags.verbose)->multi_option_policy(last)->disable_flag_override();
    app.add_flag("-h,--help", flags.help)->multi_option_policy(last)->disable_flag_override();
    app.add_flag("--version", flags.version)->multi_option_policy(last)->disable_flag_override();
}

int UnknownOption(const std::string& arg)
{
    using namespace trelk;
    const std::string message = text::FormatMessage(kMsgCliUnknownOption, cli::OptionForMessage(arg).c_str());
    std::cerr << "trelkctl: " << text::FormatMessage(kMsgCliSeeHelp, message.c_str()) << "\n";
    return trelk::cli::kExitUsage;
}

int UnknownCommand(const std::string& name)
{
    using namespace trelk;
    const std::string message = text::FormatMessage(kMsgCliUnknownCommand, name.c_str());
    std::cerr << "trelkctl: " << text::FormatMessage(kMsgCliSeeHelp, message.c_str()) << "\n";
    return trelk::cli::kExitUsage;
}

// Command-line errors and help come before start-up, which loads the language for everything
// else: the texts of the language start-up will use are loaded here already. That is the one
// the configuration names, or on a first run (nothing chosen yet) the one start-up will choose:
// the locale's when installed, else the installation's default. Nothing is written and nothing
// fails here; start-up repeats the load and reports what goes wrong.
void ShowMessagesInTheUsersLanguage()
{
    try {
        std::string language = trelk::config::GetCurrentLanguage();
        if (language.empty())
            language = trelk::config::GetFirstRunLanguage();
        if (language.empty() || language == "English")
            return;
        const std::string path = trelk::config::GetLanguageResourcePath(language);
        if (!path.empty())
            trelk::text::LoadLanguageResource(path);
    } catch (const std::exception&) {
        // An unreadable configuration: the texts stay English until start-up says why.
    }
}

int Dispatch(int argc, char** argv, std::string& commandName)
{
    using namespace trelk::cli;
    std::vector<std::string> words(argv + 1, argv + argc);
    // The build makes the manual page and the completion script from the program itself.
    if (words.size() == 1 && words[0] == "--man-page") {
        std::ostringstream usage;
        PrintGeneralUsage(usage);
        WriteManPage(std::cout, usage.str());
        return kExitOk;
    }
    if (words.size() == 1 && words[0] == "--bash-completion") {
        WriteBashCompletion(std::cout);
        return kExitOk;
    }
    ShowMessagesInTheUsersLanguage();
    // After "--" nothing is an option: those words go to the command as they are.
    const auto optionsEnd = std::find(words.begin(), words.end(), std::string("--"));
    const std::vector<std::string> tail(optionsEnd, words.end());
    words.erase(optionsEnd, words.end());

    for (const std::string& word : words) {
        const std::string name = word.substr(0, word.find('='));
        if (name != word && (name == "--yes" || name == "--quiet" || name == "--verbose" || name == "--help" ||
                             name == "--version"))
            return UnknownOption(word); // a flag takes no value
        // Nor does a group of short global flags ("-y=x", "-qy=1"): the whole word is named.
        const size_t afterFlags = word.size() > 2 && word[0] == '-' && word[1] != '-'
                                      ? word.find_first_not_of("yqh", 1)
                                      : std::string::npos;
        if (afterFlags != std::string::npos && afterFlags > 1 && word[afterFlags] == '=')
            return UnknownOption(word);
    }

    GlobalFlags flags;
    CLI::App parser("", "trelkctl");
    AddGlobalFlags(parser, flags);
    parser.require_subcommand(0, 1); // a command name after the command is an operand
    for (const CommandInfo& command : Commands())
        AddGlobalFlags(*parser.add_subcommand(command.name, trelk::text::Message(command.summary)), flags);
    AddGlobalFlags(*parser.add_subcommand("help", trelk::text::Message(trelk::kMsgCliHelpSummary)), flags);
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::cerr << "trelkctl: " << trelk::text::FormatMessage(trelk::kMsgCliSeeHelp, e.what()) << "\n";
        return kExitUsage;
    }
    if (flags.version) {
        std::cout << "trelkctl (Trelk) " << TRELK_VERSION << "\n";
        return kExitOk;
    }
    const std::vector<std::string> unclaimed = parser.remaining(false);
    if (!unclaimed.empty() && unclaimed.front().size() > 1 && unclaimed.front()[0] == '-')
        return UnknownOption(unclaimed.front());
    if (!unclaimed.empty())
        return UnknownCommand(unclaimed.front());
    const std::vector<CLI::App*> chosen = parser.get_subcommands();
    std::string name = chosen.empty() ? std::string() : chosen.front()->get_name();
    std::vector<std::string> args = chosen.empty() ? std::vector<std::string>() : chosen.front()->remaining(false);
    args.insert(args.end(), tail.begin(), tail.end());
    if (name.empty() && tail.size() > 1) { // "trelkctl -- decode x": the command, then operands only
        name = tail[1];
        args.assign(tail.begin() + 2, tail.end());
        args.insert(args.begin(), "--");
    }
    bool help = flags.help;
    if (name == "help") {
        help = true;
        name = args.empty() ? std::string() : args.front();
        if (name == "help") {
            std::cout << trelk::text::Message(trelk::kMsgCliHelpUsage);
            return kExitOk;
        }
    }
    if (name.empty()) {
        PrintGeneralUsage(help ? std::cout : std::cerr);
        return help ? kExitOk : kExitUsage;
    }
    commandName = name;
    const CommandInfo* command = FindCommand(name);
    if (!command)
        return UnknownCommand(name);
    if (help) {
        std::cout << trelk::text::Message(command->usage);
        return kExitOk;
    }

    StderrPrompt prompt(std::cerr, flags.yes, flags.quiet);
    trelk::SetCurrentPrompt(&prompt);
    CommandContext context{args, std::cin, std::cout, std::cerr, flags.yes, flags.quiet, flags.verbose};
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
              << trelk::text::FormatMessage(trelk::kMsgCliCannotWriteOutput, std::strerror(error)) << "\n";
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
