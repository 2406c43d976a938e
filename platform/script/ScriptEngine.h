#pragma once

#include "platform/script/IScriptSite.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptObject.h"
#include "platform/script/Variant.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trelk::script {

class Interpreter;

// The last error of an engine, as the site was told.
struct ScriptErrorInfo {
    int number = 0;
    std::string description; // the text alone ("Type mismatch")
    std::string detail;      // the name it concerns, may be empty
    int line = -1;           // from 0
    int column = -1;         // from 0, -1 when unknown

    std::string FullDescription() const; // "text" or "text: 'detail'"
};

// One VBScript engine: parse a script once as global code, start it, then call its global
// functions as often as needed. Not thread-safe; use it from one thread.
class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The site receives errors and MsgBox calls; it must outlive the engine (may be null).
    void SetScriptSite(IScriptSite* site);

    // Limits the statements and loop turns one Start or call may run (0: no limit). Used by
    // the fuzzer and by the runner's --steps option; the rule script runs without one.
    void SetStepBudget(uint64_t steps);

    // Makes `object` visible to the script under `name` (the runner's WScript object). The
    // profile store passes none: its script sees only the nodes handed to its functions.
    void AddNamedObject(std::string_view name, std::shared_ptr<IScriptObject> object);

    // Parses the whole text as global code; the first line is line 0. Can be called once.
    // A syntax error tells the site and returns false.
    bool ParseScriptText(std::string_view text);

    // Runs the global code once. A runtime error tells the site and returns false.
    bool Start();

    // The script's global object: its members are the script's global functions, subs and
    // variables. Invoke throws ScriptError after the site has been told. Null before a
    // successful ParseScriptText. It stays usable while the engine lives.
    std::shared_ptr<IScriptObject> GetScriptDispatch();

    // Calls the global function or sub `name` (case-insensitive). Every element of args is
    // passed by reference: after the call it holds what the function left in its ByRef
    // parameter. `result` receives the return value (Empty for a sub). A missing function
    // (error 438) or a runtime error tells the site and returns false.
    bool CallFunction(std::string_view name, std::span<Variant> args, Variant* result = nullptr);

    // The error of the last failed parse, start or call.
    const ScriptErrorInfo& LastError() const noexcept { return m_lastError; }

private:
    std::shared_ptr<Interpreter> m_interpreter;
    IScriptSite* m_site = nullptr;
    ScriptErrorInfo m_lastError;
    bool m_parsed = false;
    std::vector<std::string> m_namedNames;
    std::vector<std::shared_ptr<IScriptObject>> m_namedObjects;
};

// The start-up check: creates an engine, parses and runs a tiny script and calls a function
// of it. False means the script engine cannot serve the program.
bool ScriptEngineAvailable();

} // namespace trelk::script
