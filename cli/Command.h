#pragma once

#include "platform/text/MessageIds.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace trelk::cli {

// Exit codes of trelkctl, the same for every command.
enum ExitCode : int {
    kExitOk = 0,        // the command did what was asked
    kExitFailure = 1,   // it could not (a file, a radio, a profile refused); the reason is on stderr
    kExitUsage = 2,     // the command line is wrong
    kExitStartup = 3,   // the installation or configuration is not usable (start-up checks failed)
    kExitCancelled = 4, // a question was answered No (run again with --yes to answer Yes)
};

// What a command gets: its arguments (the command name and the global options removed; a
// "--" ends option parsing and stays in the list), the streams, and the global flags.
struct CommandContext {
    std::vector<std::string> args;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool yes = false;   // --yes: questions are answered Yes
    bool quiet = false; // --quiet: errors and warnings only
    bool verbose = false; // --verbose: failures carry the internal trail
};

using CommandFunction = int (*)(CommandContext& context);

// One subcommand. Its texts are messages of the string table, so they follow the user's
// language: `summary` is one line for `trelkctl --help`; `usage` is the whole --help text: a
// "Usage: trelkctl NAME ..." line, a blank line, then what the command does, its options and
// its exit codes when they differ.
struct CommandInfo {
    const char* name;
    int summary; // message id
    int usage;   // message id
    CommandFunction run;
};

// Adding a command: write cli/CommandNAME.cpp with the command function and one
//   CommandRegistration registration({"name", kMsgCliNameSummary, kMsgCliNameUsage, &Run});
// at namespace scope, with the two texts in the string table (English, German, French). The
// file is picked up by the build; nothing else changes.
class CommandRegistration {
public:
    explicit CommandRegistration(const CommandInfo& info);
};

// Every registered command, sorted by name.
std::vector<CommandInfo> Commands();
const CommandInfo* FindCommand(const std::string& name);

// Helpers for commands.
// Writes "trelkctl: <command>: <message>" as one line on err and returns code.
int Fail(CommandContext& context, const std::string& command, const std::string& message,
         int code = kExitFailure);
// Fail for a wrong command line: the message, pointing to the command's help, exit kExitUsage.
int UsageError(CommandContext& context, const std::string& command, const std::string& message);
// A note for the user on err ("trelkctl: <text>": a success, where a file went), left out
// under --quiet.
void Note(CommandContext& context, const std::string& text);
// Writes "label: value" lines with the values lined up after the longest label (labels are
// counted in characters, so translated labels line up too).
void WriteLabelledLines(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines);
// Why path cannot be written as an output (its directory is missing or not writable, it is
// a directory); empty when it can.
std::string OutputProblem(const std::string& path);
// Why a file cannot be opened for reading, as a short phrase ("no such file", "is a
// directory", "permission denied").
std::string OpenFailureReason(const std::string& path);
// The text of path ("-": standard input) in any form the program reads. When it cannot be
// opened or read, the reason is written as by Fail and nothing is returned (exit kExitFailure).
std::optional<std::string> ReadInputText(CommandContext& context, const std::string& command,
                                         const std::string& path);
// An option as an error message may show it: the value of an option whose name contains
// "password" (--password=2468) is left out.
std::string OptionForMessage(const std::string& arg);
// Whether decoded text is markup or a rule script: it begins (after blanks) with "<", with a
// script comment ("'") or with "Option Explicit". Anything else is what the reading rule makes of a file that is in
// none of the forms the program reads (a plain file without the XML declaration is taken as
// scrambled and comes out as garbage).
bool IsReadableText(const std::string& text);
// ReadInputText, refusing text that is not readable: "PATH <what> ..." (what: the message
// "is not XML" or "is not a profile"), exit kExitFailure.
std::optional<std::string> ReadMarkupText(CommandContext& context, const std::string& command,
                                          const std::string& path, int what = kMsgCliIsNotXml);
// Splits args into options and operands by a list of options that take a value. Unknown
// options are an error (message filled). "-o X", "-oX" and "--output=X" forms are accepted.
struct ParsedArgs {
    std::vector<std::pair<std::string, std::string>> options; // name as given ("-o"), value
    std::vector<std::string> operands;
    std::string error;
    // The value of the last of these option names; empty when none was given.
    std::string Value(std::initializer_list<const char*> names) const;
    bool Has(std::initializer_list<const char*> names) const;
};
ParsedArgs ParseArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
                     std::initializer_list<const char*> flagOptions = {});

} // namespace trelk::cli
