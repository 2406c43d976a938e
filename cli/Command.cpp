/*
 * Keeps the table of subcommands and the helpers they share for splitting arguments, reading
 * input, checking outputs and reporting problems. CommandRegistration objects fill the table, and
 * Commands and FindCommand read it; it is the only state kept between calls. Helpers report in two
 * ways: ParseArgs, OutputProblem and OpenFailureReason return the reason as text and leave
 * printing to the caller, while ReadInputText and ReadMarkupText print it through Fail and return
 * nothing. A caller that gets nothing back therefore only has to return the exit code.
 */
#include "cli/Command.h"

#include "cli/ProfileCheck.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <unistd.h>

namespace trelk::cli {

namespace {

// A static inside the function is built on first use, so registration objects at namespace scope
// in other source files can add to it whatever order they are initialised in. The map's ordering
// by name gives Commands its sorted list.
std::map<std::string, CommandInfo>& Registry()
{
    static std::map<std::string, CommandInfo> registry;
    return registry;
}

bool Among(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

} // namespace

CommandRegistration::CommandRegistration(const CommandInfo& info)
{
    // A name registered twice keeps the later entry, without an error.
    Registry()[info.name] = info;
}

std::vector<CommandInfo> Commands()
{
    std::vector<CommandInfo> commands;
    for (const auto& [name, info] : Registry())
        commands.push_back(info);
    return commands;
}

// The pointer leads into the map itself and stays valid as more commands are registered, since map
// entries do not move. An unknown name gives null.
const CommandInfo* FindCommand(const std::string& name)
{
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

// Returns code unchanged, so that a command can print and leave in one statement: return
// Fail(...).
int Fail(CommandContext& context, const std::string& command, const std::string& message, int code)
{
    // One line: every run of line breaks in the message becomes one blank.
    std::string line;
    bool inBreak = false;
    for (char c : message) {
        bool isBreak = c == '\r' || c == '\n';
        if (isBreak && !inBreak)
            line += ' ';
        else if (!isBreak)
            line += c;
        // Remembers whether the last character was a break, so "a\r\nb" becomes "a b" with one
        // blank, not two. Breaks at the end of the message become a blank that the loop below
        // removes.
        inBreak = isBreak;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    context.err << "trelkctl: " << command << ": " << line << "\n";
    return code;
}

int UsageError(CommandContext& context, const std::string& command, const std::string& message)
{
    return Fail(context, command, text::FormatMessage(kMsgCliSeeCommandHelp, message.c_str(), command.c_str()),
                kExitUsage);
}

void Note(CommandContext& context, const std::string& text)
{
    if (!context.quiet)
        context.err << "trelkctl: " << text << "\n";
}

void WriteLabelledLines(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines)
{
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    const auto length = [](const std::string& text) {
        // In UTF-8 every byte after the first of a character has the top bits 10. "é" is C3 A9: C3
        // & C0 is C0 and counts, A9 & C0 is 80 and does not, so the length is 1.
        return static_cast<size_t>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    // "label:" as the language writes it (French puts a space before the colon).
    std::vector<std::string> labels;
    size_t width = 0;
    // The labels are formatted in a first pass because the width of the longest must be known
    // before the first line is written.
    for (const auto& line : lines) {
        labels.push_back(text::FormatMessage(kMsgCliLabelled, line.first.c_str()));
        width = std::max(width, length(labels.back()));
    }
    // With a width of 8, a label of 5 characters gets 8 - 5 + 1 = 4 blanks and the longest gets 1,
    // so all values start in the same column. An empty list writes nothing.
    for (size_t i = 0; i < lines.size(); ++i)
        out << labels[i] << std::string(width - length(labels[i]) + 1, ' ') << lines[i].second << "\n";
}

// Looks without creating or changing anything. An existing path is judged by its own write
// permission, a new one by the directory it would be created in.
std::string OutputProblem(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Directories are sorted out first, because the write test below would succeed on a writable
    // directory.
    if (status.type() == std::filesystem::file_type::directory)
        return text::Message(kMsgCliIsDirectory);
    if (std::filesystem::exists(status))
        return ::access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    std::filesystem::path directory = std::filesystem::path(path).parent_path();
    // A bare name such as "out.xml" has no parent part and belongs to the current directory.
    if (directory.empty())
        directory = ".";
    const auto parent = std::filesystem::status(directory, ec);
    if (!std::filesystem::exists(parent))
        return text::FormatMessage(kMsgCliDirectoryMissing, directory.c_str());
    if (!std::filesystem::is_directory(parent))
        return text::FormatMessage(kMsgCliNotADirectory, directory.c_str());
    // Creating a file needs both write and search permission on its directory.
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        return text::FormatMessage(kMsgCliDirectoryNotWritable, directory.c_str(), std::strerror(errno));
    return {};
}

// Meant to be called after an open has failed. It looks at the path afresh, so the reason
// describes the file as it is now.
std::string OpenFailureReason(const std::string& path)
{
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return text::Message(kMsgCliNoSuchFile);
    if (status.type() == std::filesystem::file_type::directory)
        return text::Message(kMsgCliIsDirectory);
    // Opening once more sets errno for this very failure. If the library leaves it at 0,
    // permission denied stands in; if the file opens after all, the general message below is used.
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return std::strerror(errno ? errno : EACCES);
    return text::Message(kMsgCliCannotBeRead);
}

// Fail is called here for its message only and its code is dropped. An empty text is a valid
// result, different from nothing. Exceptions other than CZantTrelkException pass through to the
// caller.
std::optional<std::string> ReadInputText(CommandContext& context, const std::string& command,
                                         const std::string& path)
{
    try {
        std::string text;
        if (path == "-") {
            text::ReadText(&context.in, text);
            return text;
        }
        text::TextFileResult file = text::ReadTextFile(path);
        if (file.failed) {
            Fail(context, command,
                 text::FormatMessage(kMsgCliCannotOpen, path.c_str(), OpenFailureReason(path).c_str()));
            return std::nullopt;
        }
        return std::move(file.text);
    } catch (const CZantTrelkException& e) {
        Fail(context, command,
             text::FormatMessage(kMsgCliCannotRead, path.c_str(), FailureText(e, context.verbose).c_str()));
        return std::nullopt;
    }
}

// Empty text and text of blanks only are not readable.
bool IsReadableText(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return false;
    // Markup, or a rule script that opens with a comment line.
    if (text[start] == '<' || text[start] == '\'')
        return true;
    const std::string_view script = "option explicit";
    // Keeps the index start + i in the loop below inside the text.
    if (text.size() - start < script.size())
        return false;
    // Only the text is lowered, since script is already in lower case: "OPTION EXPLICIT" passes,
    // but two blanks between the words do not.
    for (size_t i = 0; i < script.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[start + i])) != script[i])
            return false;
    return true;
}

std::optional<std::string> ReadMarkupText(CommandContext& context, const std::string& command,
                                          const std::string& path, int what)
{
    std::optional<std::string> text = ReadInputText(context, command, path);
    // When text is missing, ReadInputText has already printed the reason, so it is passed on
    // without a second message.
    if (text && !IsReadableText(*text)) {
        const std::string name = path == "-" ? text::Message(kMsgCliStandardInput) : path;
        Fail(context, command, text::FormatMessage(kMsgCliNotReadable, name.c_str(), text::Message(what).c_str()));
        return std::nullopt;
    }
    return text;
}

std::string OptionForMessage(const std::string& arg)
{
    // The lower-case copy serves only the search; the result keeps the spelling of arg.
    // "--Password=2468" comes back as "--Password=...".
    std::string lower = arg;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.find("password") == std::string::npos)
        return arg;
    // A password typed into the command line is never repeated, not even in an error.
    const size_t equals = arg.find('=');
    return equals == std::string::npos ? arg : arg.substr(0, equals) + "=...";
}

// Goes through the whole list instead of stopping at the first match, so the last one wins: with
// "-o A --output B" and both names asked for, the result is B. Flags are stored with an empty
// value, so use Has for them.
std::string ParsedArgs::Value(std::initializer_list<const char*> names) const
{
    std::string value;
    for (const auto& [name, v] : options)
        if (Among(name, names))
            value = v;
    return value;
}

bool ParsedArgs::Has(std::initializer_list<const char*> names) const
{
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& option) { return Among(option.first, names); });
}

// The caller must look at error first: when it is filled, options and operands may hold only part
// of the command line.
ParsedArgs ParseArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
                     std::initializer_list<const char*> flagOptions)
{
    // The option callbacks below write into this object by reference, so it has to outlive the
    // parser.
    ParsedArgs parsed;
    // The words after "--" are operands whatever they look like; the parser sees those before.
    const auto end = std::find(args.begin(), args.end(), std::string("--"));
    const std::vector<std::string> words(args.begin(), end);
    for (const std::string& word : words) {
        // A flag takes no value, not even as "--json=yes".
        const size_t equals = word.find('=');
        if (word.compare(0, 2, "--") == 0 && equals != std::string::npos &&
            Among(word.substr(0, equals), flagOptions)) {
            parsed.error = text::FormatMessage(kMsgCliUnknownOption, OptionForMessage(word).c_str());
            return parsed;
        }
    }

    CLI::App parser;
    // Without arguments this removes the parser's built-in help option, so "--help" is treated
    // like any other word. The extras allowed next are sorted into operands and unknown options
    // after parsing.
    parser.set_help_flag();
    parser.allow_extras();
    // Each option is recorded as it is met, so that the last of "-o A --output B" wins.
    for (const char* name : valueOptions)
        parser
            .add_option_function<std::string>(
                name, [&parsed, name](const std::string& value) { parsed.options.emplace_back(name, value); })
            ->trigger_on_parse();
    for (const char* name : flagOptions)
        parser.add_flag_callback(name, [&parsed, name] { parsed.options.emplace_back(name, ""); })
            ->trigger_on_parse();
    // This form of parse takes its words from the back of the vector, so they are handed over in
    // reverse.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::ArgumentMismatch&) {
        // Only an option at the end of the words can be short of its value.
        const std::string option = words.empty() ? std::string() : OptionForMessage(words.back());
        parsed.error = text::FormatMessage(kMsgCliOptionNeedsValue, option.c_str());
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.error = e.what();
        return parsed;
    }
    for (const std::string& word : parser.remaining()) {
        // A single "-" is too short to be an option and stays an operand, which ReadInputText
        // takes as standard input.
        if (word.size() >= 2 && word[0] == '-') {
            parsed.error = text::FormatMessage(kMsgCliUnknownOption, OptionForMessage(word).c_str());
            return parsed;
        }
        parsed.operands.push_back(word);
    }
    // Only the first "--" is a marker and is skipped: "a -- -b --" gives the operands "a", "-b"
    // and "--".
    if (end != args.end())
        parsed.operands.insert(parsed.operands.end(), end + 1, args.end());
    return parsed;
}

} // namespace trelk::cli
