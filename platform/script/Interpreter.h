#pragma once

#include "platform/script/Ast.h"
#include "platform/script/ScriptError.h"
#include "platform/script/ScriptObject.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <vector>

namespace trelk::script {

class IScriptSite;
class ClassInstance;
class ErrObject;

// The running state of one procedure call (or of the global code).
struct Frame {
    const ProcDef* proc = nullptr;
    std::vector<Variant> storage;
    std::vector<Variant*> refs; // slot -> variable (a ByRef parameter points at the caller's)
    ClassInstance* me = nullptr;
    std::shared_ptr<IScriptObject> meHold;
    bool resumeNext = false;
    std::vector<Variant> withStack;
};

// Evaluated arguments of a call: each refers to the caller's variable where there is one.
// A pack lives for one call on the machine stack; the few arguments of a usual call fit its
// own buffer, so evaluating them allocates nothing.
struct ArgPack {
    ArgPack() = default;
    ArgPack(const ArgPack&) = delete;
    ArgPack& operator=(const ArgPack&) = delete;

private:
    alignas(std::max_align_t) std::byte m_buffer[224];
    std::pmr::monotonic_buffer_resource m_arena{m_buffer, sizeof m_buffer};

public:
    std::pmr::vector<Variant> temps = std::pmr::vector<Variant>(&m_arena);
    std::pmr::vector<Variant*> refs = std::pmr::vector<Variant*>(&m_arena);
    // Array elements passed ByRef travel as copies and are written back after the call.
    struct WriteBack {
        const Expr* expr;
        size_t offset;
        size_t temp;
    };
    std::pmr::vector<WriteBack> writeBacks = std::pmr::vector<WriteBack>(&m_arena);
};

class Interpreter : public std::enable_shared_from_this<Interpreter> {
public:
    Interpreter();
    ~Interpreter();

    // Setting up.
    void SetProgram(std::unique_ptr<Program> program, const std::vector<std::shared_ptr<IScriptObject>>& named);
    IScriptSite* site = nullptr;
    uint64_t stepBudget = 0;

    // Entry points from the host: they reset the step count and report errors to the site.
    void RunGlobalCode();
    Variant CallGlobal(std::string_view name, InvokeKind kind, ArgList args);
    void ReportError(const ScriptError& e);
    // Breaks reference cycles between script objects when the engine goes away.
    void Shutdown();
    bool IsShutDown() const noexcept { return m_shutdown; }
    bool HasProgram() const noexcept { return m_program != nullptr; }
    std::shared_ptr<IScriptObject> GlobalObject();

    // Used by the syntax tree.
    void Step();
    Flow ExecBlock(const Block& block);
    Variant CallProc(const ProcDef& proc, ClassInstance* me, ArgList args);
    Variant CallProcExprs(const ProcDef& proc, ClassInstance* me, const ExprList& args);
    void EvalArgs(const ExprList& args, ArgPack& pack, bool byRef);
    void WriteBack(ArgPack& pack);
    Variant InvokeInstance(ClassInstance& inst, std::string_view name, InvokeKind kind, ArgList args);
    Variant NewInstance(const ClassDef& cls);
    // Runs Class_Terminate of an object whose last reference has gone (errors are ignored).
    void Terminate(const std::shared_ptr<ClassInstance>& inst) noexcept;
    Variant& WithObject();
    // Reads an element of an array, or calls an object's default member with arguments.
    Variant IndexValue(const Variant& base, ArgList args, const std::string& name);
    // Assigns to an element of an array, or calls an object's default member with Put.
    void AssignIndexed(Variant& base, ArgList args, Variant value, bool isSet, const std::string& name);
    Variant& Global(int slot) { return m_globals[static_cast<size_t>(slot)]; }
    // Eval, Execute and ExecuteGlobal: script text run in the running procedure's scope (or,
    // for ExecuteGlobal, the global one). GetRef: a reference to a global procedure.
    Variant EvalText(const std::string& text);
    void ExecuteText(const std::string& text, bool global);
    Variant GetRef(const std::string& name);
    Frame& CurrentFrame() { return *m_frame; }
    const Program& Code() const { return *m_program; }
    ErrObject& Err() { return *m_err; }
    std::shared_ptr<ErrObject> ErrHandle() { return m_err; }

private:
    friend class GlobalDispatch;
    std::unique_ptr<Program> m_program;
    // A deque: variables that Execute adds keep the others where they are (callers hold
    // pointers to them: ByRef arguments, loop counters).
    std::deque<Variant> m_globals;
    Frame m_globalFrame;
    Frame* m_frame = &m_globalFrame;
    std::shared_ptr<ErrObject> m_err;
    uint64_t m_steps = 0;
    int m_depth = 0;
    bool m_shutdown = false;
    std::vector<std::weak_ptr<ClassInstance>> m_instances;
    // Slot vectors of finished calls, kept for the next calls (see CallProc).
    std::vector<std::vector<Variant>> m_spareStorage;
    std::vector<std::vector<Variant*>> m_spareRefs;
    size_t m_compactAt = 64;
    std::weak_ptr<IScriptObject> m_globalObject;
};

// An object of a script class.
class ClassInstance : public IScriptObject, public std::enable_shared_from_this<ClassInstance> {
public:
    ClassInstance(std::shared_ptr<Interpreter> in, const ClassDef& cls);
    ~ClassInstance() override;
    std::string TypeName() const override { return cls->name; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override;

    std::shared_ptr<Interpreter> interp;
    const ClassDef* cls;
    std::vector<Variant> fields;
    bool terminated = false; // Class_Terminate has run
};

// The Err object.
class ErrObject : public IScriptObject {
public:
    std::string TypeName() const override { return "ErrObject"; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override;
    void Set(const ScriptError& e);
    void Clear();

    int32_t number = 0;
    std::string description;
    std::string source;
    std::string helpFile;
    int32_t helpContext = 0;
};

// Converts `value` for a Let assignment: an object gives its default value.
Variant LetValue(const Variant& value);
// The truth of a condition: Null counts as False.
bool Truth(const Variant& value);
// Largest number of elements one array may have (all arrays together: ArrayData::Reserve).
constexpr int64_t kMaxArrayElements = 1 << 22;
// Longest string a script may build (bytes).
constexpr size_t kMaxStringLength = 1 << 24;
std::shared_ptr<ArrayData> MakeArray(const std::vector<int32_t>& upper, bool fixed);
// The flat position of an element; 9 "Subscript out of range" when the subscripts do not fit.
size_t ArrayOffset(const ArrayData& a, ArgList subscripts);

} // namespace trelk::script
