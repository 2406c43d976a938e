#include "platform/script/Interpreter.h"

#include "platform/script/Builtins.h"
#include "platform/script/IScriptSite.h"
#include "platform/script/Parser.h"
#include "platform/script/RegExpObject.h"
#include "platform/script/StackGuard.h"
#include "platform/script/VariantOps.h"

#include <array>
#include <new>
#include <span>

namespace trelk::script {

namespace {

constexpr int kMaxCallDepth = 3000;
const char* const kRuntimeSource = "VBScript runtime error";

// Restores the running frame when a call ends, however it ends.
// Lends a call's frame slot vectors kept from earlier calls and takes them back, emptied, when
// the call ends, so that a call allocates nothing once calls as deep have run before.
class SpareSlots {
public:
    SpareSlots(std::vector<std::vector<Variant>>& storage, std::vector<std::vector<Variant*>>& refs, Frame& f)
        : m_storage(storage), m_refs(refs), m_frame(f)
    {
        if (!m_storage.empty()) {
            f.storage = std::move(m_storage.back());
            m_storage.pop_back();
        }
        if (!m_refs.empty()) {
            f.refs = std::move(m_refs.back());
            m_refs.pop_back();
        }
    }
    ~SpareSlots()
    {
        // Emptied before they are kept: releasing a value may run script code
        // (Class_Terminate) that makes calls of its own and borrows other spares meanwhile.
        m_frame.storage.clear();
        m_frame.refs.clear();
        if (m_storage.size() < kKept && m_frame.storage.capacity() <= kLargest)
            m_storage.push_back(std::move(m_frame.storage));
        if (m_refs.size() < kKept && m_frame.refs.capacity() <= kLargest)
            m_refs.push_back(std::move(m_frame.refs));
    }
    SpareSlots(const SpareSlots&) = delete;
    SpareSlots& operator=(const SpareSlots&) = delete;

private:
    static constexpr size_t kKept = 64;     // calls deeper than this allocate as before
    static constexpr size_t kLargest = 256; // a rare huge frame is not kept
    std::vector<std::vector<Variant>>& m_storage;
    std::vector<std::vector<Variant*>>& m_refs;
    Frame& m_frame;
};

struct FrameSwitch {
    Frame*& slot;
    Frame* saved;
    int& depth;
    FrameSwitch(Frame*& s, Frame* next, int& d) : slot(s), saved(s), depth(d)
    {
        slot = next;
        ++depth;
    }
    ~FrameSwitch()
    {
        slot = saved;
        --depth;
    }
};

[[noreturn]] void RaiseFatal(int number)
{
    ScriptError e(number, ErrorText(number));
    e.SetFatal();
    throw e;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Helpers

Variant LetValue(const Variant& value)
{
    if (value.Type() != VarType::Object)
        return value;
    return ops::Deref(value);
}

bool Truth(const Variant& value)
{
    if (value.Type() == VarType::Boolean)
        return value.RawBool();
    if (value.IsNull())
        return false;
    return ops::ToBool(value);
}

std::shared_ptr<ArrayData> MakeArray(const std::vector<int32_t>& upper, bool fixed)
{
    int64_t count = upper.empty() ? 0 : 1;
    for (int32_t u : upper) {
        if (u < -1)
            Raise(kErrSubscript);
        count *= static_cast<int64_t>(u) + 1;
        if (count > kMaxArrayElements)
            Raise(kErrOutOfMemory);
    }
    auto a = std::make_shared<ArrayData>();
    if (!ArrayData::Reserve(static_cast<size_t>(count)))
        Raise(kErrOutOfMemory);
    a->counted = static_cast<size_t>(count); // given back by the destructor, also if resize throws
    a->upper = upper;
    a->fixed = fixed;
    a->items.resize(static_cast<size_t>(count));
    return a;
}

size_t ArrayOffset(const ArrayData& a, ArgList subscripts)
{
    if (subscripts.size() != a.upper.size() || a.upper.empty())
        Raise(kErrSubscript);
    size_t offset = 0, stride = 1;
    for (size_t d = 0; d < subscripts.size(); ++d) {
        int32_t i = ops::ToLong(*subscripts[d]);
        if (i < 0 || i > a.upper[d])
            Raise(kErrSubscript);
        offset += static_cast<size_t>(i) * stride;
        stride *= static_cast<size_t>(a.upper[d]) + 1;
    }
    return offset;
}

// ---------------------------------------------------------------------------------------
// The global object handed to the host

class GlobalDispatch final : public IScriptObject {
public:
    explicit GlobalDispatch(std::shared_ptr<Interpreter> in) : m_in(std::move(in)) {}
    std::string TypeName() const override { return "Object"; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override
    {
        const bool outermost = m_in->m_depth == 0;
        try {
            return m_in->CallGlobal(name, kind, args);
        } catch (const ScriptError& e) {
            if (outermost)
                m_in->ReportError(e);
            throw;
        } catch (const std::bad_alloc&) {
            ScriptError e(kErrOutOfMemory, ErrorText(kErrOutOfMemory));
            if (outermost)
                m_in->ReportError(e);
            throw e;
        }
    }

private:
    std::shared_ptr<Interpreter> m_in;
};

// ---------------------------------------------------------------------------------------
// Interpreter

Interpreter::Interpreter() : m_err(std::make_shared<ErrObject>()) {}

Interpreter::~Interpreter() = default;

void Interpreter::SetProgram(std::unique_ptr<Program> program, const std::vector<std::shared_ptr<IScriptObject>>& named)
{
    m_program = std::move(program);
    m_globals.assign(m_program->globalNames.size(), Variant());
    for (size_t i = 0; i < named.size() && i < m_globals.size(); ++i)
        m_globals[i] = Variant(named[i]);
}

std::shared_ptr<IScriptObject> Interpreter::GlobalObject()
{
    auto g = m_globalObject.lock();
    if (!g) {
        g = std::make_shared<GlobalDispatch>(shared_from_this());
        m_globalObject = g;
    }
    return g;
}

void Interpreter::Shutdown()
{
    m_shutdown = true;
    // Script objects may refer to each other (and to arrays holding them); empty them all so
    // that every cycle falls apart.
    std::vector<Variant> released;
    for (auto& weak : m_instances)
        if (auto inst = weak.lock())
            for (auto& f : inst->fields)
                released.push_back(std::move(f));
    m_instances.clear();
    for (auto& g : m_globals)
        released.push_back(std::move(g));
    m_globals.clear();
    m_globalFrame.withStack.clear();
    ReleaseIteratively(released);
}

void Interpreter::ReportError(const ScriptError& e)
{
    if (site)
        site->OnScriptError(e.Line() < 0 ? 0 : e.Line(), e.FullDescription());
}

void Interpreter::Step()
{
    if (stepBudget && ++m_steps > stepBudget)
        RaiseFatal(kErrStepBudget);
}

void Interpreter::RunGlobalCode()
{
    StackGuard guard;
    m_steps = 0;
    m_globalFrame.resumeNext = false;
    m_frame = &m_globalFrame;
    ExecBlock(m_program->globalCode);
}

Variant Interpreter::CallGlobal(std::string_view rawName, InvokeKind kind, ArgList args)
{
    if (m_shutdown || !m_program)
        Raise(kErrObjectRequired);
    StackGuard guard;
    if (m_depth == 0)
        m_steps = 0;
    std::string name = ops::LowerAscii(rawName);
    auto proc = m_program->globalProcs.find(name);
    if (proc != m_program->globalProcs.end()) {
        if (kind == InvokeKind::Put || kind == InvokeKind::PutRef)
            Raise(kErrIllegalAssign, std::string(rawName));
        return CallProc(*proc->second, nullptr, args);
    }
    auto slot = m_program->globalSlots.find(name);
    if (slot != m_program->globalSlots.end()) {
        Variant& v = m_globals[slot->second];
        if (kind == InvokeKind::Put || kind == InvokeKind::PutRef) {
            if (args.empty())
                Raise(kErrWrongArgs);
            Variant value = *args.back();
            if (args.size() > 1) {
                AssignIndexed(v, args.first(args.size() - 1), std::move(value), kind == InvokeKind::PutRef, std::string(rawName));
                return Variant();
            }
            v = kind == InvokeKind::PutRef ? value : LetValue(value);
            return Variant();
        }
        return args.empty() ? v : IndexValue(v, args, std::string(rawName));
    }
    Raise(kErrNoMember, std::string(rawName));
}

Flow Interpreter::ExecBlock(const Block& block)
{
    if (StackGuard::Exceeded())
        Raise(kErrOutOfStack);
    for (const StmtPtr& s : block) {
        Step();
        try {
            Flow f = s->Exec(*this);
            if (f != Flow::Normal)
                return f;
        } catch (ScriptError& e) {
            e.SetLine(s->line);
            if (e.Source().empty())
                e.SetSource(kRuntimeSource);
            if (!e.Fatal() && m_frame->resumeNext) {
                m_err->Set(e);
                continue;
            }
            throw;
        } catch (const std::bad_alloc&) {
            ScriptError e(kErrOutOfMemory, ErrorText(kErrOutOfMemory));
            e.SetLine(s->line);
            e.SetSource(kRuntimeSource);
            if (m_frame->resumeNext) {
                m_err->Set(e);
                continue;
            }
            throw e;
        } catch (const std::length_error&) {
            ScriptError e(kErrOutOfMemory, ErrorText(kErrOutOfMemory));
            e.SetLine(s->line);
            throw e;
        }
    }
    return Flow::Normal;
}

void Interpreter::EvalArgs(const ExprList& args, ArgPack& pack, bool byRef)
{
    pack.temps.reserve(args.size());
    pack.refs.reserve(args.size());
    for (const ExprPtr& a : args) {
        Variant* ref = byRef ? a->Ref(*this) : nullptr;
        size_t offset = 0;
        if (!ref && byRef && a->ArrayElement(*this, offset)) {
            const Variant& array = *static_cast<const NameExpr&>(*a).RefUnchecked(*this);
            pack.writeBacks.push_back({a.get(), offset, pack.temps.size()});
            pack.temps.push_back(array.RawArray()->items[offset]);
            ref = &pack.temps.back();
        } else if (!ref) {
            pack.temps.push_back(a->Eval(*this));
            ref = &pack.temps.back();
        }
        pack.refs.push_back(ref);
    }
}

void Interpreter::WriteBack(ArgPack& pack)
{
    for (const ArgPack::WriteBack& w : pack.writeBacks) {
        Variant* slot = static_cast<const NameExpr&>(*w.expr).RefUnchecked(*this);
        if (slot->IsArray() && w.offset < slot->RawArray()->items.size())
            slot->MutableArray().items[w.offset] = std::move(pack.temps[w.temp]);
    }
}

Variant Interpreter::CallProc(const ProcDef& proc, ClassInstance* me, ArgList args)
{
    if (args.size() != proc.params.size())
        Raise(kErrWrongArgs, proc.name);
    // Deep recursion is an ordinary runtime error (a caller's On Error Resume Next traps it),
    // raised while the machine stack still has room for the host and the unwinding.
    if (m_depth >= kMaxCallDepth || StackGuard::Exceeded())
        Raise(kErrOutOfStack);
    Frame f;
    f.proc = &proc;
    SpareSlots spare(m_spareStorage, m_spareRefs, f);
    f.storage.resize(static_cast<size_t>(proc.localCount));
    f.refs.resize(static_cast<size_t>(proc.localCount));
    for (size_t i = 0; i < f.storage.size(); ++i)
        f.refs[i] = &f.storage[i];
    for (size_t i = 0; i < args.size(); ++i) {
        if (proc.params[i].byRef)
            f.refs[i] = args[i];
        else
            f.storage[i] = *args[i];
    }
    if (me) {
        f.me = me;
        f.meHold = me->shared_from_this();
    }
    {
        FrameSwitch sw(m_frame, &f, m_depth);
        ExecBlock(proc.body);
    }
    if (proc.returnSlot >= 0)
        return std::move(f.storage[static_cast<size_t>(proc.returnSlot)]);
    return Variant();
}

Variant Interpreter::CallProcExprs(const ProcDef& proc, ClassInstance* me, const ExprList& args)
{
    ArgPack pack;
    EvalArgs(args, pack, true);
    Variant result = CallProc(proc, me, pack.refs);
    WriteBack(pack);
    return result;
}

Variant Interpreter::IndexValue(const Variant& base, ArgList args, const std::string& name)
{
    if (base.IsArray()) {
        const ArrayData& a = *base.RawArray();
        return a.items[ArrayOffset(a, args)]; // a() is 9: an array has no element without subscripts
    }
    if (base.IsObject()) {
        if (!base.RawObject())
            Raise(kErrObjectNotSet, name);
        return base.RawObject()->Invoke("", InvokeKind::Get, args);
    }
    Raise(kErrTypeMismatch, name);
}

void Interpreter::AssignIndexed(Variant& base, ArgList args, Variant value, bool isSet, const std::string& name)
{
    if (base.IsArray()) {
        if (isSet && !value.IsObject())
            Raise(kErrObjectRequired, name);
        Variant stored = isSet ? std::move(value) : LetValue(value);
        ArrayData& a = base.MutableArray();
        a.items[ArrayOffset(a, args)] = std::move(stored);
        return;
    }
    if (base.IsObject()) {
        if (!base.RawObject())
            Raise(kErrObjectNotSet, name);
        std::vector<Variant*> all(args.begin(), args.end());
        all.push_back(&value);
        base.RawObject()->Invoke("", isSet ? InvokeKind::PutRef : InvokeKind::Put, all);
        return;
    }
    Raise(kErrTypeMismatch, name);
}

Variant& Interpreter::WithObject()
{
    if (m_frame->withStack.empty())
        Raise(kErrInvalidReference);
    return m_frame->withStack.back();
}

namespace {

// Frees a script object when its last reference goes, after its Class_Terminate has run.
// Terminate sees the object through a new reference; when that one goes too, the object is
// freed (or lives on, if Terminate stored Me somewhere).
struct InstanceDeleter {
    void operator()(ClassInstance* p) const noexcept
    {
        if (!p->terminated && p->cls->terminate && p->interp && !p->interp->IsShutDown()) {
            p->terminated = true;
            std::shared_ptr<ClassInstance> revived(p, InstanceDeleter{});
            p->interp->Terminate(revived);
            return;
        }
        delete p;
    }
};

} // namespace

void Interpreter::Terminate(const std::shared_ptr<ClassInstance>& inst) noexcept
{
    try {
        m_instances.push_back(inst); // Terminate may store Me: Shutdown must still see it
        StackGuard guard;
        // Terminate runs in the middle of whatever released the object: keep Err as it was.
        const ErrObject saved = *m_err;
        try {
            CallProc(*inst->cls->terminate, inst.get(), {});
        } catch (const ScriptError&) {
        }
        m_err->number = saved.number;
        m_err->description = saved.description;
        m_err->source = saved.source;
        m_err->helpFile = saved.helpFile;
        m_err->helpContext = saved.helpContext;
    } catch (...) {
    }
}

Variant Interpreter::NewInstance(const ClassDef& cls)
{
    std::shared_ptr<ClassInstance> inst(new ClassInstance(shared_from_this(), cls), InstanceDeleter{});
    if (m_instances.size() >= m_compactAt) {
        // Drop the entries of freed objects; the list at most doubles between two passes.
        std::erase_if(m_instances, [](const std::weak_ptr<ClassInstance>& w) { return w.expired(); });
        m_compactAt = std::max<size_t>(64, m_instances.size() * 2);
    }
    m_instances.push_back(inst);
    if (cls.initialize)
        CallProc(*cls.initialize, inst.get(), {});
    return Variant(std::shared_ptr<IScriptObject>(inst));
}

Variant Interpreter::InvokeInstance(ClassInstance& inst, std::string_view rawName, InvokeKind kind, ArgList args)
{
    const ClassDef& cls = *inst.cls;
    std::string name(rawName);
    if (name.empty()) {
        if (cls.defaultMember.empty())
            Raise(kErrNoMember);
        name = cls.defaultMember;
    }
    const bool inside = m_frame->me == &inst;
    const bool put = kind == InvokeKind::Put || kind == InvokeKind::PutRef;
    auto f = cls.fieldIndex.find(name);
    if (f != cls.fieldIndex.end()) {
        if (!cls.fields[f->second].isPublic && !inside)
            Raise(kErrNoMember, std::string(rawName));
        Variant& field = inst.fields[f->second];
        if (put) {
            if (args.empty())
                Raise(kErrWrongArgs);
            Variant value = *args.back();
            if (args.size() > 1) {
                AssignIndexed(field, args.first(args.size() - 1), std::move(value), kind == InvokeKind::PutRef, name);
            } else if (kind == InvokeKind::PutRef) {
                if (!value.IsObject())
                    Raise(kErrObjectRequired);
                field = std::move(value);
            } else {
                field = LetValue(value);
            }
            return Variant();
        }
        if (args.empty())
            return field;
        if (!field.IsArray() && !field.IsObject())
            Raise(kErrNoMember, std::string(rawName)); // o.scalar(0): the member takes no arguments
        return IndexValue(field, args, name);
    }
    auto m = cls.members.find(name);
    if (m == cls.members.end())
        Raise(kErrNoMember, std::string(rawName));
    const ClassDef::Member& member = m->second;
    const ProcDef* proc = nullptr;
    if (!put) {
        proc = member.method ? member.method : member.get;
    } else if (kind == InvokeKind::PutRef) {
        proc = member.set; // Set needs a Property Set: a Let-only property refuses it
        if (!proc && member.let)
            Raise(kErrNoMember, std::string(rawName));
    } else {
        proc = member.let ? member.let : member.set;
    }
    if (!proc)
        Raise(kErrWrongArgs, std::string(rawName));
    if (!proc->isPublic && !inside)
        Raise(kErrNoMember, std::string(rawName));
    if (put && proc == member.set && !args.empty() && !args.back()->IsObject())
        Raise(kErrObjectRequired);
    return CallProc(*proc, &inst, args);
}

// ---------------------------------------------------------------------------------------
// Script text run by the script, and procedure references

namespace {

// A procedure reference from GetRef: calling its default member calls the procedure.
class ProcRef final : public IScriptObject {
public:
    ProcRef(std::shared_ptr<Interpreter> in, const ProcDef& proc) : m_in(std::move(in)), m_proc(&proc) {}
    std::string TypeName() const override { return "Object"; }
    Variant Invoke(std::string_view name, InvokeKind kind, ArgList args) override
    {
        if (m_in->IsShutDown())
            Raise(kErrObjectRequired);
        if (!name.empty() || kind == InvokeKind::Put || kind == InvokeKind::PutRef)
            Raise(kErrNoMember, std::string(name));
        return m_in->CallProc(*m_proc, nullptr, args);
    }

private:
    std::shared_ptr<Interpreter> m_in;
    const ProcDef* m_proc;
};

// An error that leaves script text run by Execute or Eval is reported on the statement that
// ran the text: its line within the text means nothing to the script.
[[noreturn]] void RaiseFromText(const ScriptError& e)
{
    ScriptError out(e.Number(), e.Description(), e.Detail());
    out.SetSource(e.Source());
    out.SetHelp(e.HelpFile(), e.HelpContext());
    if (e.Fatal())
        out.SetFatal();
    throw out;
}

} // namespace

Variant Interpreter::EvalText(const std::string& text)
{
    const ClassDef* cls = m_frame->me ? m_frame->me->cls : nullptr;
    Fragment fragment;
    try {
        fragment = ParseFragment(text, *m_program, m_frame->proc, cls, true);
        m_globals.resize(m_program->globalNames.size());
        return fragment.expr->Eval(*this);
    } catch (const ScriptError& e) {
        m_globals.resize(m_program->globalNames.size());
        RaiseFromText(e);
    }
}

void Interpreter::ExecuteText(const std::string& text, bool global)
{
    const ClassDef* cls = !global && m_frame->me ? m_frame->me->cls : nullptr;
    Fragment fragment;
    try {
        fragment = ParseFragment(text, *m_program, global ? nullptr : m_frame->proc, cls, false);
        m_globals.resize(m_program->globalNames.size());
        // The text runs in the caller's frame (Execute) or the global one (ExecuteGlobal), with
        // error handling of its own: an error it does not trap ends it and goes to the caller.
        Frame* saved = m_frame;
        Frame& runIn = global ? m_globalFrame : *m_frame;
        struct Restore {
            Frame*& slot;
            Frame* saved;
            Frame& runIn;
            bool resume;
            ~Restore()
            {
                slot = saved;
                runIn.resumeNext = resume;
            }
        } restore{m_frame, saved, runIn, runIn.resumeNext};
        runIn.resumeNext = false;
        m_frame = &runIn;
        (void)ExecBlock(fragment.code); // its Exit statements cannot leave the caller
    } catch (const ScriptError& e) {
        m_globals.resize(m_program->globalNames.size());
        RaiseFromText(e);
    }
}

Variant Interpreter::GetRef(const std::string& name)
{
    auto proc = m_program->globalProcs.find(ops::LowerAscii(name));
    if (proc == m_program->globalProcs.end())
        Raise(kErrInvalidCall, name);
    return Variant(std::shared_ptr<IScriptObject>(std::make_shared<ProcRef>(shared_from_this(), *proc->second)));
}

// ---------------------------------------------------------------------------------------
// Class instances and Err

ClassInstance::ClassInstance(std::shared_ptr<Interpreter> in, const ClassDef& c) : interp(std::move(in)), cls(&c)
{
    fields.resize(c.fields.size());
    for (size_t i = 0; i < c.fields.size(); ++i) {
        const auto& f = c.fields[i];
        if (!f.bounds.empty())
            fields[i] = Variant::Array(MakeArray(f.bounds, true));
        else if (f.dynamicArray)
            fields[i] = Variant::Array(MakeArray({}, false));
    }
}

ClassInstance::~ClassInstance() { ReleaseIteratively(fields); }

Variant ClassInstance::Invoke(std::string_view name, InvokeKind kind, ArgList args)
{
    if (interp->IsShutDown())
        Raise(kErrObjectRequired);
    return interp->InvokeInstance(*this, name, kind, args);
}

void ErrObject::Set(const ScriptError& e)
{
    number = e.Number();
    description = e.Description();
    source = e.Source();
    helpFile = e.HelpFile();
    helpContext = e.HelpContext();
}

void ErrObject::Clear()
{
    number = 0;
    description.clear();
    source.clear();
    helpFile.clear();
    helpContext = 0;
}

Variant ErrObject::Invoke(std::string_view name, InvokeKind kind, ArgList args)
{
    const bool put = kind == InvokeKind::Put || kind == InvokeKind::PutRef;
    if (name.empty() || name == "number") {
        if (put) {
            number = ops::ToLong(*args.back());
            return Variant();
        }
        return Variant(number);
    }
    if (name == "description") {
        if (put) {
            description = ops::ToStr(*args.back());
            return Variant();
        }
        return Variant(description);
    }
    if (name == "source") {
        if (put) {
            source = ops::ToStr(*args.back());
            return Variant();
        }
        return Variant(source);
    }
    if (name == "helpfile") {
        if (put) {
            helpFile = ops::ToStr(*args.back());
            return Variant();
        }
        return Variant(helpFile);
    }
    if (name == "helpcontext") {
        if (put) {
            helpContext = ops::ToLong(*args.back());
            return Variant();
        }
        return Variant(helpContext);
    }
    if (name == "clear") {
        Clear();
        return Variant();
    }
    if (name == "raise") {
        if (args.empty() || args.size() > 5)
            Raise(kErrWrongArgs, "Raise");
        int32_t n = ops::ToLong(*args[0]);
        if (n == 0)
            Raise(kErrInvalidCall, "Err.Raise");
        std::string src = args.size() > 1 && !args[1]->IsEmpty() ? ops::ToStr(*args[1]) : std::string(kRuntimeSource);
        std::string desc = args.size() > 2 && !args[2]->IsEmpty() ? ops::ToStr(*args[2]) : ErrorText(n);
        ScriptError e(n, desc);
        e.SetSource(src);
        auto given = [&](size_t i) { return args.size() > i && !args[i]->IsEmpty(); };
        e.SetHelp(given(3) ? ops::ToStr(*args[3]) : std::string(), given(4) ? ops::ToLong(*args[4]) : 0);
        throw e;
    }
    Raise(kErrNoMember, std::string(name));
}

// ---------------------------------------------------------------------------------------
// Expressions

namespace {

// Subscripts of an element assignment as plain values: what they are converted with must not
// run script code once a pointer into an array is held.
void EvalSubscripts(Interpreter& in, const ExprList& args, ArgPack& pack)
{
    in.EvalArgs(args, pack, false);
    for (Variant* r : pack.refs)
        if (r->IsObject())
            *r = LetValue(*r);
}

} // namespace

void Expr::Assign(Interpreter&, Variant, bool) const { Raise(kErrIllegalAssign); }

void Expr::CallStatement(Interpreter& in) const { (void)Eval(in); }

Variant* NameExpr::Ref(Interpreter& in) const
{
    if (!args.empty() || hasArgs)
        return nullptr;
    return RefUnchecked(in);
}

bool NameExpr::ArrayElement(Interpreter& in, size_t& offset) const
{
    if (args.empty() || (bind.kind != Binding::Local && bind.kind != Binding::Global && bind.kind != Binding::Field))
        return false;
    const Variant& v = *RefUnchecked(in);
    if (!v.IsArray())
        return false;
    ArgPack pack;
    in.EvalArgs(args, pack, false);
    offset = ArrayOffset(*v.RawArray(), pack.refs);
    return true;
}

Variant* NameExpr::RefUnchecked(Interpreter& in) const
{
    switch (bind.kind) {
    case Binding::Local:
        if (bind.implicitLocal) [[unlikely]] {
            const size_t names = in.Code().globalNames.size();
            if (globalsSeen != names) {
                auto g = in.Code().globalSlots.find(lower);
                globalSlot = g == in.Code().globalSlots.end() ? -1 : g->second;
                globalsSeen = names;
            }
            if (globalSlot >= 0)
                return &in.Global(globalSlot);
        }
        return in.CurrentFrame().refs[static_cast<size_t>(bind.slot)];
    case Binding::Global: return &in.Global(bind.slot);
    case Binding::Field: return &in.CurrentFrame().me->fields[static_cast<size_t>(bind.slot)];
    default: return nullptr;
    }
}

Variant NameExpr::Eval(Interpreter& in) const
{
    switch (bind.kind) {
    case Binding::Local:
    case Binding::Global:
    case Binding::Field: {
        const Variant& v = *RefUnchecked(in);
        if (!hasArgs && args.empty())
            return v;
        ArgPack pack;
        in.EvalArgs(args, pack, false);
        return in.IndexValue(v, pack.refs, name);
    }
    case Binding::Constant:
        if (!args.empty())
            Raise(kErrTypeMismatch, name);
        return bind.constant;
    case Binding::GlobalProc: return in.CallProcExprs(*bind.proc, nullptr, args);
    case Binding::MemberProc: {
        ArgPack pack;
        in.EvalArgs(args, pack, true);
        ClassInstance* me = in.CurrentFrame().me;
        if (!me)
            Raise(kErrObjectRequired, name);
        Variant result = in.InvokeInstance(*me, bind.memberName, InvokeKind::Get, pack.refs);
        in.WriteBack(pack);
        return result;
    }
    case Binding::Builtin: {
        if (static_cast<int>(args.size()) < bind.builtin->minArgs || static_cast<int>(args.size()) > bind.builtin->maxArgs)
            Raise(kErrWrongArgs, name);
        // Builtins take few arguments: they are evaluated into a buffer on the stack.
        std::array<Variant, 4> few;
        std::vector<Variant> many;
        std::span<Variant> values;
        if (args.size() <= few.size()) {
            for (size_t i = 0; i < args.size(); ++i)
                few[i] = args[i]->Eval(in);
            values = std::span<Variant>(few.data(), args.size());
        } else {
            many.reserve(args.size());
            for (const ExprPtr& a : args)
                many.push_back(a->Eval(in));
            values = many;
        }
        return bind.builtin->fn(in, values);
    }
    case Binding::Late: {
        auto proc = in.Code().globalProcs.find(lower);
        if (proc != in.Code().globalProcs.end())
            return in.CallProcExprs(*proc->second, nullptr, args);
        // Or a variable ExecuteGlobal has added since: an array element or a default member.
        auto slot = in.Code().globalSlots.find(lower);
        if (slot == in.Code().globalSlots.end())
            Raise(kErrTypeMismatch, name);
        ArgPack pack;
        in.EvalArgs(args, pack, false);
        return in.IndexValue(in.Global(slot->second), pack.refs, name);
    }
    case Binding::Undefined:
    default:
        Raise(hasArgs || isCallStatement ? kErrTypeMismatch : kErrUndefined, name);
    }
}

void NameExpr::Assign(Interpreter& in, Variant value, bool isSet) const
{
    switch (bind.kind) {
    case Binding::Local:
    case Binding::Global:
    case Binding::Field: {
        Variant& target = *NameExpr::RefUnchecked(in);
        if (!args.empty()) {
            ArgPack pack;
            in.EvalArgs(args, pack, false);
            in.AssignIndexed(target, pack.refs, std::move(value), isSet, name);
            return;
        }
        if (isSet) {
            if (!value.IsObject())
                Raise(kErrObjectRequired, name);
            target = std::move(value);
        } else {
            target = LetValue(value);
        }
        return;
    }
    case Binding::MemberProc: {
        ClassInstance* me = in.CurrentFrame().me;
        if (!me)
            Raise(kErrObjectRequired, name);
        ArgPack pack;
        in.EvalArgs(args, pack, true);
        pack.refs.push_back(&value);
        in.InvokeInstance(*me, bind.memberName, isSet ? InvokeKind::PutRef : InvokeKind::Put, pack.refs);
        return;
    }
    case Binding::Undefined: Raise(kErrUndefined, name);
    case Binding::Late: {
        // An element of a variable that ExecuteGlobal has added since.
        auto slot = in.Code().globalSlots.find(lower);
        if (slot == in.Code().globalSlots.end())
            Raise(kErrTypeMismatch, name);
        ArgPack pack;
        EvalSubscripts(in, args, pack);
        in.AssignIndexed(in.Global(slot->second), pack.refs, std::move(value), isSet, name);
        return;
    }
    default: Raise(kErrIllegalAssign, name);
    }
}

void NameExpr::CallStatement(Interpreter& in) const
{
    switch (bind.kind) {
    case Binding::Local:
    case Binding::Global:
    case Binding::Field: {
        // A variable holding an object: call its default member.
        const Variant& v = *NameExpr::RefUnchecked(in);
        if (v.IsObject() && v.RawObject()) {
            ArgPack pack;
            in.EvalArgs(args, pack, true);
            v.RawObject()->Invoke("", InvokeKind::Call, pack.refs);
            return;
        }
        Raise(kErrTypeMismatch, name);
    }
    case Binding::Constant: Raise(kErrTypeMismatch, name);
    default: (void)Eval(in);
    }
}

namespace {

// True when `name` is a variable of the script object (a class field), not a procedure.
bool IsFieldOf(IScriptObject& obj, const std::string& name)
{
    auto* inst = dynamic_cast<ClassInstance*>(&obj);
    return inst && inst->cls->fieldIndex.count(name);
}

// The value a Let assignment to obj.name passes: an object's default value, or, for a
// Property Let of a script class, an object without a default member itself.
Variant LetArgument(IScriptObject& obj, const std::string& name, const Variant& value)
{
    if (!value.IsObject() || !value.RawObject())
        return LetValue(value);
    try {
        return LetValue(value);
    } catch (const ScriptError& e) {
        auto* inst = dynamic_cast<ClassInstance*>(&obj);
        if (e.Number() == kErrNoMember && inst) {
            auto m = inst->cls->members.find(name);
            if (m != inst->cls->members.end() && m->second.let)
                return value;
        }
        throw;
    }
}

} // namespace

Variant MemberExpr::Eval(Interpreter& in) const
{
    Variant objv = object ? object->Eval(in) : in.WithObject();
    if (!objv.IsObject() || !objv.RawObject())
        Raise(kErrObjectRequired, name);
    // A property read (node.nodeType, node.nextSibling) has nothing to evaluate or write back.
    if (args.empty()) {
        Variant r = objv.RawObject()->InvokeCached(lower, member, InvokeKind::Get, {});
        if (hasArgs && IsFieldOf(*objv.RawObject(), lower)) {
            // o.field(): the parentheses call the value's default member or index it.
            if (r.IsObject())
                return in.IndexValue(r, {}, name);
            Raise(r.IsArray() ? kErrSubscript : kErrInvalidCall, name);
        }
        return r;
    }
    IScriptObject* obj = objv.RawObject().get(); // objv holds it through the call
    ArgPack pack;
    in.EvalArgs(args, pack, true);
    Variant result = obj->InvokeCached(lower, member, InvokeKind::Get, pack.refs);
    in.WriteBack(pack);
    return result;
}

void MemberExpr::CallStatement(Interpreter& in) const
{
    Variant objv = object ? object->Eval(in) : in.WithObject();
    if (!objv.IsObject() || !objv.RawObject())
        Raise(kErrObjectRequired, name);
    IScriptObject* obj = objv.RawObject().get(); // objv holds it through the call
    ArgPack pack;
    in.EvalArgs(args, pack, true);
    obj->InvokeCached(lower, member, InvokeKind::Call, pack.refs);
    in.WriteBack(pack);
}

void MemberExpr::Assign(Interpreter& in, Variant value, bool isSet) const
{
    Variant objv = object ? object->Eval(in) : in.WithObject();
    if (!objv.IsObject() || !objv.RawObject())
        Raise(kErrObjectRequired, name);
    IScriptObject* obj = objv.RawObject().get(); // objv holds it through the call
    if (isSet && !value.IsObject())
        Raise(kErrObjectRequired, name);
    ArgPack pack;
    in.EvalArgs(args, pack, false);
    Variant v = isSet ? std::move(value) : LetArgument(*obj, lower, value);
    pack.refs.push_back(&v);
    obj->InvokeCached(lower, member, isSet ? InvokeKind::PutRef : InvokeKind::Put, pack.refs);
}

Variant IndexExpr::Eval(Interpreter& in) const
{
    Variant b = base->Eval(in);
    ArgPack pack;
    in.EvalArgs(args, pack, false);
    return in.IndexValue(b, pack.refs, std::string());
}

void IndexExpr::Assign(Interpreter& in, Variant value, bool isSet) const
{
    ArgPack pack;
    EvalSubscripts(in, args, pack);
    if (isSet && !value.IsObject())
        Raise(kErrObjectRequired);
    // Converted before the place is found: a default property may run script code.
    if (!isSet)
        value = LetValue(value);
    if (Variant* place = base->Place(in); place && place->IsArray()) {
        in.AssignIndexed(*place, pack.refs, std::move(value), isSet, std::string());
        return;
    }
    Variant b = base->Eval(in);
    if (!b.IsObject() && !b.IsArray())
        Raise(kErrTypeMismatch);
    in.AssignIndexed(b, pack.refs, std::move(value), isSet, std::string());
}

// The subscripts are evaluated before the place is found: evaluating them may change the
// arrays the place lies in.
Variant* IndexExpr::Place(Interpreter& in) const
{
    ArgPack pack;
    EvalSubscripts(in, args, pack);
    Variant* outer = base->Place(in);
    if (!outer || !outer->IsArray())
        return nullptr;
    ArrayData& a = outer->MutableArray();
    return &a.items[ArrayOffset(a, pack.refs)];
}

Variant* NameExpr::Place(Interpreter& in) const
{
    if (!hasArgs)
        return RefUnchecked(in);
    ArgPack pack;
    EvalSubscripts(in, args, pack);
    Variant* v = RefUnchecked(in);
    if (!v || !v->IsArray())
        return nullptr;
    ArrayData& a = v->MutableArray();
    return &a.items[ArrayOffset(a, pack.refs)];
}

Variant BinaryExpr::Eval(Interpreter& in) const
{
    Variant l = left->Eval(in);
    Variant r = right->Eval(in);
    auto cmp = [&](auto pred) -> Variant {
        auto c = ops::Compare(l, r, left->Hard(), right->Hard());
        if (!c)
            return Variant::Null();
        return Variant(pred(*c));
    };
    switch (op) {
    case BinOp::Add:
        if (l.Type() == VarType::Long && r.Type() == VarType::Long) {
            int64_t s = int64_t(l.RawLong()) + r.RawLong();
            if (s >= INT32_MIN && s <= INT32_MAX)
                return Variant(static_cast<int32_t>(s));
        }
        return ops::Add(l, r);
    case BinOp::Sub: return ops::Subtract(l, r);
    case BinOp::Mul: return ops::Multiply(l, r);
    case BinOp::Div: return ops::Divide(l, r);
    case BinOp::IntDiv: return ops::IntDivide(l, r);
    case BinOp::Mod: return ops::Modulo(l, r);
    case BinOp::Pow: return ops::Power(l, r);
    case BinOp::Concat: {
        Variant c = ops::Concat(l, r);
        if (c.IsString() && c.RawString().size() > kMaxStringLength)
            Raise(kErrOutOfStringSpace);
        return c;
    }
    case BinOp::Eq: return cmp([](int c) { return c == 0; });
    case BinOp::Ne: return cmp([](int c) { return c != 0; });
    case BinOp::Lt: return cmp([](int c) { return c < 0; });
    case BinOp::Gt: return cmp([](int c) { return c > 0; });
    case BinOp::Le: return cmp([](int c) { return c <= 0; });
    case BinOp::Ge: return cmp([](int c) { return c >= 0; });
    case BinOp::Is: return Variant(ops::SameObject(l, r));
    case BinOp::And: return ops::And(l, r);
    case BinOp::Or: return ops::Or(l, r);
    case BinOp::Xor: return ops::Xor(l, r);
    case BinOp::Eqv: return ops::Eqv(l, r);
    case BinOp::Imp: return ops::Imp(l, r);
    }
    return Variant();
}

Variant UnaryExpr::Eval(Interpreter& in) const
{
    Variant v = operand->Eval(in);
    return isNot ? ops::Not(v) : ops::Negate(v);
}

Variant NewExpr::Eval(Interpreter& in) const
{
    const ClassDef* c = cls;
    if (!c) {
        // A class ExecuteGlobal defined after this was parsed, or the built-in RegExp.
        auto it = in.Code().classIndex.find(className);
        if (it != in.Code().classIndex.end())
            c = it->second;
        else if (className == "regexp")
            return NewRegExp();
        else
            Raise(kErrUndefined, className); // the name is no class: as for any unknown name
    }
    return in.NewInstance(*c);
}

Variant MeExpr::Eval(Interpreter& in) const
{
    ClassInstance* me = in.CurrentFrame().me;
    if (!me)
        Raise(kErrObjectRequired, "Me");
    return Variant(std::shared_ptr<IScriptObject>(me->shared_from_this()));
}

// ---------------------------------------------------------------------------------------
// Statements

Flow AssignStmt::Exec(Interpreter& in) const
{
    target->Assign(in, value->Eval(in), isSet);
    return Flow::Normal;
}

Flow AppendStmt::Exec(Interpreter& in) const
{
    const auto& name = static_cast<const NameExpr&>(*target);
    // A variable's place stays the same for the whole statement.
    Variant* slot = name.NameExpr::Ref(in);
    if (!slot || !slot->IsString())
        return AssignStmt::Exec(in);
    if (literalsOnly) {
        // Literals change nothing when they are evaluated: the text goes straight on.
        if (slot->RawString().size() + literalText.size() > kMaxStringLength)
            Raise(kErrOutOfStringSpace);
        if (!slot->AppendInPlace(literalText))
            *slot = Variant(slot->RawString() + literalText);
        return Flow::Normal;
    }
    std::array<const std::string*, kMaxPieces> texts{};
    size_t length = slot->RawString().size();
    // Texts held by other variables are read where they lie; reading them runs nothing.
    bool quiet = true;
    for (size_t i = 0; i < pieces.size() && quiet; ++i) {
        const Variant* v = nullptr;
        if (auto* lit = dynamic_cast<const LiteralExpr*>(pieces[i]))
            v = &lit->value;
        else if (auto* n = dynamic_cast<const NameExpr*>(pieces[i]))
            v = n->NameExpr::Ref(in);
        quiet = v && v != slot && v->IsString();
        if (quiet) {
            texts[i] = &v->RawString();
            length += texts[i]->size();
        }
    }
    if (quiet) {
        if (length > kMaxStringLength)
            Raise(kErrOutOfStringSpace);
        if (slot->AppendInPlace(*texts[0])) {
            for (size_t i = 1; i < pieces.size(); ++i)
                slot->AppendInPlace(*texts[i]);
            return Flow::Normal;
        }
        std::string joined;
        joined.reserve(length);
        joined += slot->RawString();
        for (size_t i = 0; i < pieces.size(); ++i)
            joined += *texts[i];
        *slot = Variant(std::move(joined));
        return Flow::Normal;
    }
    // Pieces that must be evaluated: the variable is read first, as the language orders the
    // operands, so a piece that changes the variable does not change what is joined.
    Variant held = *slot;
    std::array<Variant, kMaxPieces> values;
    length = held.RawString().size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        Variant v = pieces[i]->Eval(in);
        values[i] = v.IsString() ? std::move(v) : ops::Concat(Variant(std::string()), v);
        length += values[i].RawString().size();
    }
    if (length > kMaxStringLength)
        Raise(kErrOutOfStringSpace);
    if (slot->SharesText(held)) {
        held = Variant(); // the variable may now hold its text alone
        if (slot->AppendInPlace(values[0].RawString())) {
            for (size_t i = 1; i < pieces.size(); ++i)
                slot->AppendInPlace(values[i].RawString());
            return Flow::Normal;
        }
        held = *slot;
    }
    std::string joined;
    joined.reserve(length);
    joined += held.RawString();
    for (size_t i = 0; i < pieces.size(); ++i)
        joined += values[i].RawString();
    *slot = Variant(std::move(joined));
    return Flow::Normal;
}

Flow CallStmt::Exec(Interpreter& in) const
{
    call->CallStatement(in);
    return Flow::Normal;
}

namespace {

std::vector<int32_t> EvalBounds(Interpreter& in, const ExprList& bounds)
{
    std::vector<int32_t> upper;
    upper.reserve(bounds.size());
    for (const ExprPtr& b : bounds)
        upper.push_back(ops::ToLong(b->Eval(in)));
    if (upper.size() > 60)
        Raise(kErrSubscript);
    return upper;
}

Variant& TargetOf(Interpreter& in, const ExprPtr& target)
{
    Variant* ref = target->Ref(in);
    if (!ref)
        Raise(kErrTypeMismatch, static_cast<const NameExpr&>(*target).name);
    return *ref;
}

} // namespace

Flow DimStmt::Exec(Interpreter& in) const
{
    for (const ArrayDecl& d : arrays) {
        Variant& v = TargetOf(in, d.target);
        v = Variant::Array(MakeArray(EvalBounds(in, d.bounds), !d.bounds.empty()));
    }
    return Flow::Normal;
}

Flow ReDimStmt::Exec(Interpreter& in) const
{
    for (const ArrayDecl& d : arrays) {
        Variant& v = TargetOf(in, d.target);
        std::vector<int32_t> upper = EvalBounds(in, d.bounds);
        if (v.IsArray() && v.RawArray()->fixed)
            Raise(kErrArrayFixed, static_cast<const NameExpr&>(*d.target).name);
        auto fresh = MakeArray(upper, false);
        if (preserve && v.IsArray() && !v.RawArray()->upper.empty()) {
            const ArrayData& old = *v.RawArray();
            if (old.upper.size() != upper.size())
                Raise(kErrSubscript);
            for (size_t k = 0; k + 1 < upper.size(); ++k)
                if (old.upper[k] != upper[k])
                    Raise(kErrSubscript);
            // Only the last dimension changes, so the kept elements lie at the front.
            size_t keep = std::min(old.items.size(), fresh->items.size());
            for (size_t k = 0; k < keep; ++k)
                fresh->items[k] = old.items[k];
        }
        v = Variant::Array(std::move(fresh));
    }
    return Flow::Normal;
}

Flow EraseStmt::Exec(Interpreter& in) const
{
    for (const ExprPtr& t : targets) {
        const auto& name = static_cast<const NameExpr&>(*t);
        if (name.bind.kind == Binding::Undefined)
            Raise(kErrUndefined, name.name);
        Variant& v = TargetOf(in, t);
        if (!v.IsArray())
            Raise(kErrTypeMismatch, static_cast<const NameExpr&>(*t).name);
        if (v.RawArray()->fixed) {
            auto fresh = MakeArray(v.RawArray()->upper, true);
            v = Variant::Array(std::move(fresh));
        } else {
            v = Variant::Array(MakeArray({}, false));
        }
    }
    return Flow::Normal;
}

Flow IfStmt::Exec(Interpreter& in) const
{
    for (const Branch& b : branches)
        if (Truth(b.cond->Eval(in)))
            return in.ExecBlock(b.body);
    return in.ExecBlock(elseBody);
}

Flow SelectStmt::Exec(Interpreter& in) const
{
    Variant v = test->Eval(in);
    for (const Case& c : cases) {
        for (const ExprPtr& e : c.values) {
            // The test value counts as no literal: Select Case 3 does not turn Case "x" into
            // a number.
            auto r = ops::Compare(v, e->Eval(in), false, e->Hard());
            if (r && *r == 0)
                return in.ExecBlock(c.body);
        }
    }
    return in.ExecBlock(elseBody);
}

namespace {

// A bound of a For loop as the number it counts with: texts are read as numbers once, Empty is 0.
Variant LoopNumber(const Variant& value)
{
    Variant v = LetValue(value);
    switch (v.Type()) {
    case VarType::Empty: return Variant::Integer(0);
    case VarType::Null: Raise(kErrInvalidNull);
    case VarType::String: return Variant(ops::ToDouble(v));
    case VarType::Array:
    case VarType::Object: Raise(kErrTypeMismatch);
    default: return v;
    }
}

} // namespace

Flow ForStmt::Exec(Interpreter& in) const
{
    Variant start, limit, inc;
    try {
        start = LoopNumber(from->Eval(in));
        limit = LoopNumber(to->Eval(in));
        inc = step ? LoopNumber(step->Eval(in)) : Variant::Integer(1);
    } catch (ScriptError& e) {
        if (e.Fatal() || !in.CurrentFrame().resumeNext)
            throw;
        // Resuming goes on with the next statement, the first of the body; the Next that
        // ends it then finds no loop set up.
        e.SetLine(line);
        if (e.Source().empty())
            e.SetSource(kRuntimeSource);
        in.Err().Set(e);
        Flow f = in.ExecBlock(body);
        if (f != Flow::Normal && f != Flow::ExitFor)
            return f;
        if (f == Flow::ExitFor)
            return Flow::Normal;
        Raise(kErrForNotInitialized);
    }
    double limitD = ops::ToDouble(limit);
    double incD = ops::ToDouble(inc);
    var->Assign(in, start, false);
    // A plain variable (the usual case) is read and stepped where it lies; its place stays
    // the same for the whole loop.
    Variant* counter = var->Ref(in);
    for (;;) {
        double cur = ops::ToDouble(counter ? *counter : var->Eval(in));
        if (incD >= 0 ? cur > limitD : cur < limitD)
            break;
        in.Step();
        Flow f = in.ExecBlock(body);
        if (f == Flow::ExitFor)
            break;
        if (f != Flow::Normal)
            return f;
        if (counter)
            *counter = ops::Add(*counter, inc);
        else
            var->Assign(in, ops::Add(var->Eval(in), inc), false);
    }
    return Flow::Normal;
}

Flow ForEachStmt::Exec(Interpreter& in) const
{
    Variant c = collection->Eval(in);
    std::vector<Variant> items;
    if (c.IsArray()) {
        items = c.RawArray()->items;
    } else if (c.IsObject() && c.RawObject()) {
        if (!c.RawObject()->Enumerate(items))
            Raise(kErrNotCollection);
    } else {
        Raise(kErrNotCollection);
    }
    for (Variant& item : items) {
        bool isObject = item.IsObject();
        var->Assign(in, std::move(item), isObject);
        in.Step();
        Flow f = in.ExecBlock(body);
        if (f == Flow::ExitFor)
            break;
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

Flow DoStmt::Exec(Interpreter& in) const
{
    for (;;) {
        if (preTest != None) {
            bool t = Truth(preCond->Eval(in));
            if (preTest == While ? !t : t)
                break;
        }
        in.Step();
        Flow f = in.ExecBlock(body);
        if (f == Flow::ExitDo)
            break;
        if (f != Flow::Normal)
            return f;
        if (postTest != None) {
            bool t = Truth(postCond->Eval(in));
            if (postTest == While ? !t : t)
                break;
        }
    }
    return Flow::Normal;
}

Flow WithStmt::Exec(Interpreter& in) const
{
    Frame& frame = in.CurrentFrame();
    frame.withStack.push_back(object->Eval(in));
    struct Pop {
        Frame& f;
        ~Pop() { f.withStack.pop_back(); }
    } pop{frame};
    return in.ExecBlock(body);
}

Flow OnErrorStmt::Exec(Interpreter& in) const
{
    in.CurrentFrame().resumeNext = resumeNext;
    in.Err().Clear();
    return Flow::Normal;
}

} // namespace trelk::script
