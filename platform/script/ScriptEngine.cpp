#include "platform/script/ScriptEngine.h"

#include "platform/script/Interpreter.h"
#include "platform/script/Parser.h"

#include <new>

namespace trelk::script {

namespace {

const char* const kCompileSource = "VBScript compilation error";

ScriptErrorInfo InfoOf(const ScriptError& e)
{
    ScriptErrorInfo info;
    info.number = e.Number();
    info.description = e.Description();
    info.detail = e.Detail();
    info.line = e.Line() < 0 ? 0 : e.Line();
    info.column = e.Column();
    return info;
}

} // namespace

std::string ScriptErrorInfo::FullDescription() const
{
    return detail.empty() ? description : description + ": '" + detail + "'";
}

ScriptEngine::ScriptEngine() : m_interpreter(std::make_shared<Interpreter>()) {}

ScriptEngine::~ScriptEngine() { m_interpreter->Shutdown(); }

void ScriptEngine::SetScriptSite(IScriptSite* site)
{
    m_site = site;
    m_interpreter->site = site;
}

void ScriptEngine::SetStepBudget(uint64_t steps) { m_interpreter->stepBudget = steps; }

void ScriptEngine::AddNamedObject(std::string_view name, std::shared_ptr<IScriptObject> object)
{
    m_namedNames.emplace_back(name);
    m_namedObjects.push_back(std::move(object));
}

bool ScriptEngine::ParseScriptText(std::string_view text)
{
    if (m_parsed) {
        m_lastError = ScriptErrorInfo{kErrInvalidCall, ErrorText(kErrInvalidCall), {}, 0, -1};
        return false;
    }
    try {
        auto program = ParseProgram(text, m_namedNames);
        m_interpreter->SetProgram(std::move(program), m_namedObjects);
        m_parsed = true;
        return true;
    } catch (ScriptError& e) {
        e.SetSource(kCompileSource);
        m_lastError = InfoOf(e);
    } catch (const std::bad_alloc&) {
        m_lastError = ScriptErrorInfo{1001, ErrorText(1001), {}, 0, -1};
    } catch (const std::exception&) {
        m_lastError = ScriptErrorInfo{51, ErrorText(51), {}, 0, -1};
    }
    if (m_site)
        m_site->OnScriptError(m_lastError.line, m_lastError.FullDescription());
    return false;
}

bool ScriptEngine::Start()
{
    if (!m_parsed) {
        m_lastError = ScriptErrorInfo{kErrInvalidCall, ErrorText(kErrInvalidCall), {}, 0, -1};
        return false;
    }
    try {
        m_interpreter->RunGlobalCode();
        return true;
    } catch (const ScriptError& e) {
        m_lastError = InfoOf(e);
    } catch (const std::bad_alloc&) {
        m_lastError = ScriptErrorInfo{kErrOutOfMemory, ErrorText(kErrOutOfMemory), {}, 0, -1};
    } catch (const std::exception& e) {
        m_lastError = ScriptErrorInfo{51, ErrorText(51), e.what(), 0, -1};
    }
    if (m_site)
        m_site->OnScriptError(m_lastError.line, m_lastError.FullDescription());
    return false;
}

std::shared_ptr<IScriptObject> ScriptEngine::GetScriptDispatch()
{
    if (!m_parsed)
        return nullptr;
    return m_interpreter->GlobalObject();
}

bool ScriptEngine::CallFunction(std::string_view name, std::span<Variant> args, Variant* result)
{
    if (!m_parsed) {
        m_lastError = ScriptErrorInfo{kErrNoMember, ErrorText(kErrNoMember), std::string(name), 0, -1};
        if (m_site)
            m_site->OnScriptError(0, m_lastError.FullDescription());
        return false;
    }
    std::vector<Variant*> refs;
    refs.reserve(args.size());
    for (Variant& a : args)
        refs.push_back(&a);
    try {
        Variant r = m_interpreter->CallGlobal(name, InvokeKind::Call, refs);
        if (result)
            *result = std::move(r);
        return true;
    } catch (const ScriptError& e) {
        m_lastError = InfoOf(e);
    } catch (const std::bad_alloc&) {
        m_lastError = ScriptErrorInfo{kErrOutOfMemory, ErrorText(kErrOutOfMemory), {}, 0, -1};
    } catch (const std::exception& e) {
        m_lastError = ScriptErrorInfo{51, ErrorText(51), e.what(), 0, -1};
    }
    if (m_site)
        m_site->OnScriptError(m_lastError.line, m_lastError.FullDescription());
    return false;
}

bool ScriptEngineAvailable()
{
    try {
        ScriptEngine engine;
        if (!engine.ParseScriptText("Dim n\nn = 40\nFunction Check(a, ByRef b)\n  b = a + n\n  Check = 0\nEnd Function\n"))
            return false;
        if (!engine.Start())
            return false;
        Variant args[2] = {Variant(int32_t(2)), Variant(int32_t(0))};
        Variant result;
        return engine.CallFunction("Check", args, &result) && result.ToLong() == 0 && args[1].ToLong() == 42;
    } catch (...) {
        return false;
    }
}

} // namespace trelk::script
