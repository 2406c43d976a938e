// trelk-vbscript [--steps N] [--xml DOC [--show-xml]] FILE [FUNCTION [ARG...]]
//
// Runs the global code of a script and, when named, one of its functions with the given
// arguments (numbers or strings), then prints the return value and the value every argument
// holds afterwards (ByRef parameters). WScript.Echo and Print write lines to stdout. Errors
// print "Line: N" (from 0), the number and the text, and the exit status is 1.
//
// With --xml the document DOC is loaded (the prefix dfns is bound to its root's namespace) and
// an argument "node:XPATH" passes the node the expression selects, so a hook can be tried on
// a profile; --show-xml prints the document after the call.

#include "platform/script/DomObjects.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/VariantOps.h"
#include "platform/xml/Document.h"
#include "platform/xml/XmlError.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace trelk::script;

namespace {

// Answers the engine's callbacks on the console, so a script runs without anyone at the keyboard.
// Error details are printed by Fail from the engine's LastError, which is why the description is
// dropped here.
class RunnerSite final : public IScriptSite {
public:
    void OnScriptError(int line, const std::string& description) override
    {
        (void)description;
        m_line = line;
    }
    int OnMsgBox(const std::string& text, unsigned style, const std::string& title) override
    {
        std::printf("MsgBox [%s]: %s\n", title.c_str(), text.c_str());
        // The low four bits of the style choose the button set and the mask drops the rest: style
        // 36 (0x24) gives 4 and so answers 6, Yes. The box never waits; the script gets this fixed
        // answer at once.
        switch (style & 0x0F) {
        case 2: return 3; // Abort
        case 3:
        case 4: return 6; // Yes
        case 5: return 4; // Retry
        default: return 1; // OK
        }
    }
    void OnPrint(const std::string& line) override { std::printf("%s\n", line.c_str()); }
    int m_line = 0;
};

// WScript: Echo writes its arguments, separated by blanks, as one line.
class WScriptObject final : public IScriptObject {
public:
    std::string TypeName() const override { return "WScript"; }
    // The names are compared with lower-case spellings, so the name has to arrive in lower case.
    // The invoke kind is ignored, so a call and a property read are answered alike.
    Variant Invoke(std::string_view name, InvokeKind, ArgList args) override
    {
        if (name == "echo") {
            std::string line;
            for (size_t i = 0; i < args.size(); ++i) {
                // The blank goes before every argument but the first, so the line has no trailing
                // blank; Echo without arguments prints an empty line.
                if (i)
                    line += ' ';
                line += args[i]->IsNull() ? std::string("Null") : args[i]->ToString();
            }
            std::printf("%s\n", line.c_str());
            return Variant();
        }
        if (name == "scriptname")
            return Variant("trelk-vbscript");
        // No return follows, so this relies on Raise leaving by an exception.
        Raise(kErrNoMember, std::string(name));
    }
};

// Makes the type visible as well as the value: strings get quotes, so the text "5" differs from
// the number 5. Arrays recurse, giving for example Array("a", Empty).
std::string Show(const Variant& v)
{
    switch (v.Type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Object: return v.RawObject() ? "[object " + v.RawObject()->TypeName() + "]" : "Nothing";
    case VarType::Array: {
        std::string out = "Array(";
        bool first = true;
        for (const Variant& item : v.RawArray()->items) {
            if (!first)
                out += ", ";
            first = false;
            out += Show(item);
        }
        return out + ")";
    }
    case VarType::String: return "\"" + v.RawString() + "\"";
    default:
        // A value that cannot be converted becomes "?", so the remaining arguments are still
        // printed.
        try {
            return v.ToString();
        } catch (const ScriptError&) {
            return "?";
        }
    }
}

// Text that ParseNumber accepts becomes a number; anything else is passed as a string.
Variant ParseArgument(const std::string& text)
{
    if (auto n = ops::ParseNumber(text)) {
        // A point or exponent keeps the number a double, so 1e3 is passed as the double 1000. The
        // test for a leading & comes in because E is also a hex digit: &HFE is whole and becomes
        // the integer 254.
        bool whole = text.find_first_of(".eE") == std::string::npos || text.rfind("&", 0) == 0;
        // The range is checked before the cast, which is undefined for a double outside int32_t;
        // 3000000000 therefore stays a double.
        if (whole && *n >= -2147483648.0 && *n <= 2147483647.0)
            return Variant(static_cast<int32_t>(*n));
        return Variant(*n);
    }
    return Variant(text);
}

// Returns the exit status for script errors, so main can return the call directly.
int Fail(const ScriptErrorInfo& e)
{
    std::fprintf(stderr, "Line: %d\nError %d: %s\n", e.line, e.number, e.FullDescription().c_str());
    return 1;
}

} // namespace

// Prints its own message on failure, so callers only have to return 2.
bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "trelk-vbscript: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // Drops a UTF-8 byte order mark, so the parsers start at the first real character.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return true;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("trelk-vbscript (Trelk) %s\n", TRELK_VERSION);
        return 0;
    }
    uint64_t steps = 0;
    std::string xmlPath;
    bool showXml = false;
    // Options are taken from the front until the first argument that is none. An unknown option,
    // or one lacking its value, ends the loop and is then read as FILE.
    while (!args.empty() && args[0].rfind("--", 0) == 0) {
        if (args[0] == "--steps" && args.size() >= 2) {
            steps = std::strtoull(args[1].c_str(), nullptr, 10);
            args.erase(args.begin(), args.begin() + 2);
        } else if (args[0] == "--xml" && args.size() >= 2) {
            xmlPath = args[1];
            args.erase(args.begin(), args.begin() + 2);
        } else if (args[0] == "--show-xml") {
            showXml = true;
            args.erase(args.begin());
        } else {
            break;
        }
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: trelk-vbscript [--steps N] [--xml DOC [--show-xml]] FILE [FUNCTION [ARG...]]\n");
        return 2;
    }
    std::string text;
    if (!ReadFile(args[0], text))
        return 2;
    // Declared before the engine and the argument values, so it is destroyed after them.
    trelk::xml::Document doc;
    if (!xmlPath.empty()) {
        std::string xmlText;
        if (!ReadFile(xmlPath, xmlText))
            return 2;
        if (!doc.LoadXml(xmlText)) {
            const auto& e = doc.GetParseError();
            std::fprintf(stderr, "trelk-vbscript: %s line %ld: %s\n", xmlPath.c_str(), e.line, e.reason.c_str());
            return 2;
        }
        std::string ns = doc.DocumentElement().NamespaceURI();
        // An apostrophe would end the quoted declaration early, so such a namespace is left
        // unbound.
        if (!ns.empty() && ns.find('\'') == std::string::npos)
            doc.SetSelectionNamespaces("xmlns:dfns='" + ns + "'");
    }

    // The engine is given a pointer to the site, so the site is declared first and outlives it.
    RunnerSite site;
    ScriptEngine engine;
    engine.SetScriptSite(&site);
    engine.SetStepBudget(steps);
    engine.AddNamedObject("WScript", std::make_shared<WScriptObject>());
    // The site, step budget and WScript are set before this because Start runs the global code,
    // which may already use them. Start is skipped when parsing fails.
    if (!engine.ParseScriptText(text) || !engine.Start())
        return Fail(engine.LastError());
    // Without a function name the run ends here, before --show-xml has any effect.
    if (args.size() < 2)
        return 0;
    std::vector<Variant> values;
    for (size_t i = 2; i < args.size(); ++i) {
        // Without --xml, a "node:" argument is passed on as ordinary text.
        if (args[i].rfind("node:", 0) == 0 && !xmlPath.empty()) {
            trelk::xml::Node node;
            try {
                node = doc.SelectSingleNode(args[i].substr(5));
            } catch (const trelk::xml::XmlException& e) {
                std::fprintf(stderr, "trelk-vbscript: %s: %s\n", args[i].c_str(), e.what());
                return 2;
            }
            // A valid expression that matches nothing yields an empty node instead of an
            // exception, so it needs its own check.
            if (!node) {
                std::fprintf(stderr, "trelk-vbscript: %s selects no node\n", args[i].c_str());
                return 2;
            }
            values.push_back(NodeToVariant(node));
            continue;
        }
        values.push_back(ParseArgument(args[i]));
    }
    Variant result;
    // The same vector is printed below, so it shows what the function left in its ByRef
    // parameters.
    if (!engine.CallFunction(args[1], values, &result))
        return Fail(engine.LastError());
    std::printf("Return: %s\n", Show(result).c_str());
    for (size_t i = 0; i < values.size(); ++i)
        std::printf("Argument %zu: %s\n", i + 1, Show(values[i]).c_str());
    if (showXml && !xmlPath.empty())
        std::printf("%s", doc.Xml().c_str());
    return 0;
}
