/*
 * Turns the registered commands and their help texts into a roff manual page and a bash completion
 * script, each written straight to the caller's stream. Both functions walk Commands(), so a newly
 * registered command turns up without a change here. For the page, help text passes through
 * RoffLine line by line; for the script, OptionsOf picks the option names out of the same text. An
 * option is therefore completed only if its command's help spells it out.
 */
#include "cli/Documentation.h"

#include "cli/Command.h"

#include "platform/text/StringTable.h"

#include <ostream>
#include <regex>
#include <set>
#include <sstream>

namespace trelk::cli {

namespace {

// A line of text made safe for roff: backslashes and hyphens escaped, a leading control
// character neutralised.
std::string RoffLine(const std::string& line)
{
    std::string out;
    for (char c : line) {
        // A backslash would start a roff escape, and a bare hyphen may be typeset as a different
        // character that cannot be pasted into a shell. "-o" becomes "\-o".
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // roff reads a line that starts with a dot or an apostrophe as a request and would not print
    // it. The prefix has no width, so ".conf" goes out as "\&.conf" and still shows as ".conf".
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// Copies text with its line breaks kept, by switching filling off and on again around it. Every
// line is ended here, even a last one without a newline, so the closing request starts a line of
// its own.
void Verbatim(std::ostream& out, const std::string& text)
{
    out << ".nf\n";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        out << RoffLine(line) << "\n";
    out << ".fi\n";
}

// The options a command's help names ("-o", "--output", "--json"), in order of appearance.
std::vector<std::string> OptionsOf(const std::string& usage)
{
    std::vector<std::string> options;
    std::set<std::string> seen;
    // The first group demands the start of the text, a space, a bracket or a comma before the
    // dash, so the hyphen in "two-way" is not taken for an option. The name ends at the first
    // other character: "-o, --output=FILE" gives "-o" and "--output".
    static const std::regex option(R"((^|[\s\[,(])(--?[A-Za-z][A-Za-z0-9-]*))");
    for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) {
        const std::string name = (*it)[2].str();
        // The set drops repeats and the vector keeps the order, so an option explained three times
        // is listed once, where it first appeared.
        if (name != "--" && seen.insert(name).second)
            options.push_back(name);
    }
    return options;
}

} // namespace

// Main calls this before it loads the user's language, so the page does not depend on who builds
// it.
void WriteManPage(std::ostream& out, const std::string& generalUsage)
{
    // These literals do not pass through RoffLine, so hyphens and font changes are escaped by
    // hand. New text here needs the same care.
    out << ".TH TRELKCTL 1 \"\" \"Trelk " << TRELK_VERSION << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << "trelkctl \\- program business two\\-way radios and their profiles from the command line\n"
        << ".SH SYNOPSIS\n"
        << ".B trelkctl\n"
        << "[\\fB\\-\\-yes\\fR] [\\fB\\-\\-quiet\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR...]\n"
        << ".br\n"
        << ".B trelkctl help\n"
        << "[\\fICOMMAND\\fR]\n"
        << ".SH DESCRIPTION\n";
    Verbatim(out, generalUsage);
    for (const CommandInfo& command : Commands()) {
        out << ".SS " << RoffLine(command.name) << "\n" << RoffLine(text::Message(command.summary)) << ".\n";
        Verbatim(out, text::Message(command.usage));
    }
    // Nothing from here on is derived from the commands. A change to an environment variable or an
    // exit status has to be made here as well.
    out << ".SH ENVIRONMENT\n"
        << ".TP\n.B TRELK_CABLE\n"
        << "The cable driver: \\fBftdi\\fR (USB programming cables, the default) or "
           "\\fBsim:\\fIDIR\\fR (every socket in \\fIDIR\\fR is a simulated cable).\n"
        << ".TP\n.B TRELK_PASSWORD\n"
        << "The radio's codeplug password, when the radio has one.\n"
        << ".TP\n.B TRELK_MACHINE_CONFIG\n"
        << "The machine configuration to use instead of the installed one.\n"
        << ".TP\n.B XDG_CONFIG_HOME\n"
        << "The user configuration is \\fI$XDG_CONFIG_HOME/trelk/user.conf\\fR.\n"
        << ".TP\n.B XDG_RUNTIME_DIR\n"
        << "The lock that keeps two transfers off one cable is in \\fI$XDG_RUNTIME_DIR/trelk\\fR, which "
           "must be private (mode 0700).\n"
        << ".SH EXIT STATUS\n"
        << "0 done, 1 failed, 2 wrong command line, 3 installation or configuration not usable, "
           "4 a question was answered No.\n"
        << ".SH SEE ALSO\n"
        << ".BR trelk\\-radio\\-sim (1),\n"
        << ".BR trelk\\-vbscript (1)\n";
}

// The generated function takes the first word before the cursor that does not start with a dash as
// the command, then picks that command's options. In "trelkctl -y write --ve" it skips "-y",
// settles on "write" and offers the matching options from that command's help.
void WriteBashCompletion(std::ostream& out)
{
    out << "# bash completion for trelkctl (made from its registered commands)\n"
        << "_trelkctl()\n{\n"
        << "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" command=\"\" i\n"
        << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "        case \"${COMP_WORDS[i]}\" in\n"
        << "            -*) ;;\n"
        << "            *) command=\"${COMP_WORDS[i]}\"; break ;;\n"
        << "        esac\n"
        << "    done\n"
        << "    local options=\"\"\n"
        << "    case \"$command\" in\n";
    // Collected while the case arms are written, because the arms after the loop need the full
    // list.
    std::string names;
    for (const CommandInfo& command : Commands()) {
        names += (names.empty() ? "" : " ") + std::string(command.name);
        std::string options;
        for (const std::string& option : OptionsOf(text::Message(command.usage)))
            options += (options.empty() ? "" : " ") + option;
        // Gives an arm such as: report) options="-o --output" ;; The name stands unquoted as a
        // shell pattern, so a command name must be a plain word.
        out << "        " << command.name << ") options=\"" << options << "\" ;;\n";
    }
    // With no command typed yet, a dash brings up the global options and anything else the command
    // names. "help" is added by hand because it is not a registered command.
    out << "        \"\")\n"
        << "            if [[ \"$cur\" == -* ]]; then\n"
        << "                COMPREPLY=($(compgen -W \"--yes --quiet --help --version\" -- \"$cur\"))\n"
        << "            else\n"
        << "                COMPREPLY=($(compgen -W \"" << names << " help\" -- \"$cur\"))\n"
        << "            fi\n"
        << "            return ;;\n"
        << "        help) COMPREPLY=($(compgen -W \"" << names << "\" -- \"$cur\")); return ;;\n"
        << "    esac\n"
        << "    if [[ \"$cur\" == -* ]]; then\n"
        << "        COMPREPLY=($(compgen -W \"$options --yes --quiet --help\" -- \"$cur\"))\n"
        << "    else\n"
        << "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "    fi\n"
        << "}\n"
        << "complete -o filenames -F _trelkctl trelkctl\n";
}

} // namespace trelk::cli
