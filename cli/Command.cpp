#include "cli/Command.h"

#include "cli/ProfileCheck.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/text/TextFile.h"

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
    Registry()[info.name] = info;
}

std::vector<CommandInfo> Commands()
{
    std::vector<CommandInfo> commands;
    for (const auto& [name, info] : Registry())
        commands.push_back(info);
    return commands;
}

const CommandInfo* FindCommand(const std::string& name)
{
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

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
        inBreak = isBreak;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    context.err << "trelkctl: " << command << ": " << line << "\n";
    return code;
}

void Note(CommandContext& context, const std::string& text)
{
    if (!context.quiet)
        context.err << "trelkctl: " << text << "\n";
}

std::string OutputProblem(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::directory)
        return "is a directory";
    if (std::filesystem::exists(status))
        return ::access(path.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
    std::filesystem::path directory = std::filesystem::path(path).parent_path();
    if (directory.empty())
        directory = ".";
    const auto parent = std::filesystem::status(directory, ec);
    if (!std::filesystem::exists(parent))
        return "the directory " + directory.string() + " does not exist";
    if (!std::filesystem::is_directory(parent))
        return directory.string() + " is not a directory";
    if (::access(directory.c_str(), W_OK | X_OK) != 0)
        return "the directory " + directory.string() + " cannot be written: " + std::strerror(errno);
    return {};
}

std::string OpenFailureReason(const std::string& path)
{
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "is a directory";
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return std::strerror(errno ? errno : EACCES);
    return "cannot be read";
}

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
            Fail(context, command, "cannot open '" + path + "': " + OpenFailureReason(path));
            return std::nullopt;
        }
        return std::move(file.text);
    } catch (const CZantTrelkException& e) {
        Fail(context, command, "cannot read '" + path + "': " + FailureText(e, context.verbose));
        return std::nullopt;
    }
}

bool IsReadableText(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return false;
    // Markup, or a rule script that opens with a comment line.
    if (text[start] == '<' || text[start] == '\'')
        return true;
    const std::string_view script = "option explicit";
    if (text.size() - start < script.size())
        return false;
    for (size_t i = 0; i < script.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[start + i])) != script[i])
            return false;
    return true;
}

std::optional<std::string> ReadMarkupText(CommandContext& context, const std::string& command,
                                          const std::string& path, const char* what)
{
    std::optional<std::string> text = ReadInputText(context, command, path);
    if (text && !IsReadableText(*text)) {
        Fail(context, command,
             (path == "-" ? std::string("standard input") : path) + " " + what +
                 " in any form the program reads (a plain file must begin with <?xml; saved profiles are "
                 "scrambled UTF-16)");
        return std::nullopt;
    }
    return text;
}

std::string OptionForMessage(const std::string& arg)
{
    std::string lower = arg;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.find("password") == std::string::npos)
        return arg;
    // A password typed into the command line is never repeated, not even in an error.
    const size_t equals = arg.find('=');
    return equals == std::string::npos ? arg : arg.substr(0, equals) + "=...";
}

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

ParsedArgs ParseArgs(const std::vector<std::string>& args, std::initializer_list<const char*> valueOptions,
                     std::initializer_list<const char*> flagOptions)
{
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        if (arg.compare(0, 2, "--") == 0) {
            size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
                inlineValue = true;
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = arg.substr(2);
            inlineValue = true;
        }
        if (Among(name, valueOptions)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    parsed.error = "option " + name + " needs a value";
                    return parsed;
                }
                value = args[++i];
            }
            parsed.options.emplace_back(name, value);
        } else if (Among(name, flagOptions) && !inlineValue) {
            parsed.options.emplace_back(name, "");
        } else {
            parsed.error = "unknown option " + OptionForMessage(arg);
            return parsed;
        }
    }
    return parsed;
}

} // namespace trelk::cli
