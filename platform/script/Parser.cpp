#include "platform/script/Parser.h"

#include "platform/script/Builtins.h"
#include "platform/script/ScriptError.h"
#include "platform/script/StackGuard.h"
#include "platform/script/VariantOps.h"

#include <algorithm>
#include <typeinfo>

namespace trelk::script {

namespace {

// Deeper expression trees are refused: evaluating them recursively must fit the stack.
constexpr int kMaxExprDepth = 400;

class Parser {
public:
    Parser(std::vector<Token> tokens, Program& program) : m_tokens(std::move(tokens)), m_prog(program) {}

    void ParseAll();
    void Link();
    bool BindInScope(NameExpr& e) const;
    bool ScopeHas(const std::string& lower) const;
    // Parses script text for Execute/Eval: statements go to `top`, names resolve in the scope
    // of `proc`/`cls` first.
    void ParseFragmentInto(Block& top, const ProcDef* proc, const ClassDef* cls);
    ExprPtr ParseFragmentExpression(const ProcDef* proc, const ClassDef* cls);

private:
    struct Pending {
        NameExpr* expr;
        ProcDef* proc;
        ClassDef* cls;
        bool declares = false;  // a ReDim target: declares the name even under Option Explicit
        bool mustExist = false; // an Erase target: never declared by its use
    };

    // ---- tokens ----
    const Token& Cur() const { return m_tokens[m_pos]; }
    const Token& Peek(size_t ahead = 1) const { return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)]; }
    void Next()
    {
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
    }
    bool IsKw(Kw kw) const { return Cur().kind == Tok::Word && Cur().kw == kw; }
    bool IsWord(const char* lower) const { return Cur().kind == Tok::Word && Cur().lower == lower; }
    bool IsOp(const char* op) const { return Cur().kind == Tok::Op && Cur().op == OpCode(op); }
    bool AtEos() const { return Cur().kind == Tok::Newline || Cur().kind == Tok::End; }
    [[noreturn]] void Fail(int number) const
    {
        ScriptError e(number, ErrorText(number));
        e.SetLine(Cur().line);
        e.SetColumn(Cur().column);
        throw e;
    }
    [[noreturn]] static void FailAt(int number, int line)
    {
        ScriptError e(number, ErrorText(number));
        e.SetLine(line);
        throw e;
    }
    void Expect(Kw kw, int error)
    {
        if (!IsKw(kw))
            Fail(error);
        Next();
    }
    // "End" and the keyword of the block it closes ("End If", "End Select", ...).
    void ExpectEndOf(Kw kw, int error)
    {
        Expect(Kw::End, kErrExpectedEnd);
        Expect(kw, error);
    }
    void ExpectOp(const char* op, int error)
    {
        if (!IsOp(op))
            Fail(error);
        Next();
    }
    std::string ExpectName()
    {
        if (Cur().kind != Tok::Word || (Cur().kw != Kw::None && Cur().kw != Kw::Property && Cur().kw != Kw::Get && Cur().kw != Kw::Let))
            Fail(kErrExpectedIdentifier);
        std::string name = Cur().text;
        Next();
        return name;
    }
    void ExpectEos()
    {
        if (!AtEos())
            Fail(kErrExpectedEndOfStatement);
        Next();
    }
    // "End If", "End Sub", ... right after a statement on the same line ends the statement
    // too; the End is left for the block that it closes.
    bool AtClosingEnd() const
    {
        if (!IsKw(Kw::End) || Peek().kind != Tok::Word)
            return false;
        switch (Peek().kw) {
        case Kw::If:
        case Kw::Sub:
        case Kw::Function:
        case Kw::Class:
        case Kw::Property:
        case Kw::Select:
        case Kw::With:
            return true;
        default:
            return false;
        }
    }
    void ExpectStatementEnd()
    {
        if (!AtClosingEnd())
            ExpectEos();
    }
    // At "(": the matching ")" is followed by "=" (a (0) = 1 assigns to an element).
    bool ParenThenEquals() const
    {
        int depth = 0;
        for (size_t k = m_pos; k < m_tokens.size(); ++k) {
            const Token& t = m_tokens[k];
            if (t.kind == Tok::Newline || t.kind == Tok::End)
                return false;
            if (t.kind != Tok::Op)
                continue;
            if (t.op == OpCode("("))
                ++depth;
            else if (t.op == OpCode(")") && --depth == 0)
                return k + 1 < m_tokens.size() && m_tokens[k + 1].kind == Tok::Op &&
                       m_tokens[k + 1].op == OpCode("=");
        }
        return false;
    }
    // An operator that can go on an expression: f(1) + 2 as a statement.
    bool AtBinaryOperator() const
    {
        const Token& t = Cur();
        if (t.kind == Tok::Word)
            return t.kw == Kw::And || t.kw == Kw::Or || t.kw == Kw::Xor || t.kw == Kw::Eqv ||
                   t.kw == Kw::Imp || t.kw == Kw::Mod || t.kw == Kw::Is;
        if (t.kind != Tok::Op)
            return false;
        for (const char* op : {"+", "-", "*", "/", "\\", "^", "&", "=", "<>", "<", ">", "<=", ">="})
            if (t.op == OpCode(op))
                return true;
        return false;
    }
    void SkipNewlines()
    {
        while (Cur().kind == Tok::Newline)
            Next();
    }
    void Guard() const
    {
        if (StackGuard::Exceeded())
            Fail(kErrOutOfStack);
    }
    template <typename T>
    std::unique_ptr<T> Make()
    {
        auto node = std::make_unique<T>();
        node->line = Cur().line;
        return node;
    }
    void SetDepth(Expr& e, int depth) const
    {
        e.depth = depth;
        if (depth > kMaxExprDepth)
            Fail(kErrOutOfStack);
    }
    static int MaxDepth(const ExprList& list)
    {
        int d = 0;
        for (auto& e : list)
            d = std::max(d, e->depth);
        return d;
    }

    // ---- declarations ----
    void DeclareVariable(const std::string& name, int line);
    void ParseDimList(Block* out, bool classField, bool isPublic);
    void ParseConst();
    void ParseProc(bool isPublic, bool isDefault);
    void ParseClass();
    std::unique_ptr<ProcDef> ParseProcHeaderAndBody(ProcDef::Kind kind, bool isPublic, bool isDefault);

    // ---- statements ----
    void ParseBlock(Block& out);
    StmtPtr ParseStatement();
    void ParseStatementLine(Block& out);
    StmtPtr ParseIf();
    StmtPtr ParseFor();
    StmtPtr ParseDo();
    StmtPtr ParseWhile();
    StmtPtr ParseSelect();
    StmtPtr ParseWith();
    StmtPtr ParseExit();
    StmtPtr ParseOnError();
    StmtPtr ParseReDim();
    StmtPtr ParseErase();
    StmtPtr ParseAssignOrCall(bool viaCall, bool isSet);
    static std::vector<const Expr*> SelfAppendPieces(const Expr& target, const Expr& value);
    void ParseInline(Block& out);
    bool AtBlockEnd() const;

    // ---- expressions ----
    ExprPtr ParseExpr();
    ExprPtr ParseBinaryLevel(int level);
    ExprPtr ParseNot();
    ExprPtr ParseNeg();
    ExprPtr ParsePow();
    ExprPtr ParseUnary();
    ExprPtr ParsePrimary();
    ExprPtr ParseChain(bool statement);
    ExprPtr ParseChainTail(ExprPtr node, bool statement);
    void ParseParenArgs(ExprList& args);
    void ParseBareArgs(ExprList& args);
    ExprPtr MakeBinary(BinOp op, ExprPtr l, ExprPtr r, int line);
    NameExpr* NewName(const Token& t);
    Variant ParseConstValue();

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    Program& m_prog;
    ProcDef* m_proc = nullptr;
    ClassDef* m_class = nullptr;
    int m_forDepth = 0;
    int m_doDepth = 0;
    int m_withDepth = 0;
    bool m_seenStatement = false;
    std::vector<Pending> m_pending;
    std::vector<NewExpr*> m_news;
    ExprPtr m_injected; // an operand parsed already, taken by the next ParsePrimary
    Block* m_top = nullptr;                 // where global statements go (the program's global code)
    const ProcDef* m_scopeProc = nullptr;   // a fragment's enclosing procedure and class
    const ClassDef* m_scopeClass = nullptr;
};

void Parser::ParseFragmentInto(Block& top, const ProcDef* proc, const ClassDef* cls)
{
    m_top = &top;
    m_scopeProc = proc;
    m_scopeClass = cls;
    m_seenStatement = true; // Option Explicit belongs to the script, not to a fragment
    ParseAll();
    Link();
}

ExprPtr Parser::ParseFragmentExpression(const ProcDef* proc, const ClassDef* cls)
{
    m_scopeProc = proc;
    m_scopeClass = cls;
    SkipNewlines();
    ExprPtr e = ParseExpr();
    SkipNewlines();
    if (Cur().kind != Tok::End)
        Fail(kErrExpectedEndOfStatement);
    Link();
    return e;
}

// ---------------------------------------------------------------------------------------
// Declarations

void Parser::DeclareVariable(const std::string& name, int line)
{
    (void)line;
    std::string lower = ops::LowerAscii(name);
    if (m_proc) {
        if (m_proc->locals.count(lower) || m_proc->constants.count(lower))
            Fail(kErrNameRedefined);
        m_proc->locals[lower] = m_proc->localCount++;
        return;
    }
    if (m_prog.implicitGlobals.erase(lower))
        return; // a variable the script used without Dim: Dim (in ExecuteGlobal) declares that one
    if (m_prog.globalSlots.count(lower) || m_prog.globalProcs.count(lower) || m_prog.constants.count(lower))
        Fail(kErrNameRedefined);
    m_prog.globalSlots[lower] = static_cast<int>(m_prog.globalNames.size());
    m_prog.globalNames.push_back(name);
}

void Parser::ParseDimList(Block* out, bool classField, bool isPublic)
{
    auto dim = Make<DimStmt>();
    for (;;) {
        const Token nameTok = Cur();
        std::string name = ExpectName();
        std::vector<int> fixedBounds;
        ExprList bounds;
        bool hasParens = false;
        if (IsOp("(")) {
            hasParens = true;
            Next();
            if (!IsOp(")")) {
                for (;;) {
                    if (classField) {
                        if (Cur().kind != Tok::Number)
                            Fail(kErrExpectedInteger);
                        fixedBounds.push_back(ops::ToLong(Cur().value));
                        Next();
                    } else {
                        bounds.push_back(ParseExpr());
                    }
                    if (!IsOp(","))
                        break;
                    Next();
                }
            }
            ExpectOp(")", kErrExpectedRParen);
        }
        if (classField) {
            std::string lower = ops::LowerAscii(name);
            if (m_class->fieldIndex.count(lower) || m_class->members.count(lower))
                Fail(kErrNameRedefined);
            m_class->fieldIndex[lower] = static_cast<int>(m_class->fields.size());
            ClassDef::Field f;
            f.name = name;
            f.isPublic = isPublic;
            f.bounds = fixedBounds;
            f.dynamicArray = hasParens && fixedBounds.empty();
            m_class->fields.push_back(std::move(f));
        } else {
            DeclareVariable(name, nameTok.line);
            if (hasParens) {
                ArrayDecl decl;
                NameExpr* target = NewName(nameTok);
                decl.target.reset(target);
                decl.bounds = std::move(bounds);
                dim->arrays.push_back(std::move(decl));
            }
        }
        if (!IsOp(","))
            break;
        Next();
    }
    if (out && !dim->arrays.empty())
        out->push_back(std::move(dim));
}

Variant Parser::ParseConstValue()
{
    // A literal, optionally negated or in parentheses.
    if (IsOp("(")) {
        Next();
        Variant v = ParseConstValue();
        ExpectOp(")", kErrExpectedRParen);
        return v;
    }
    if (IsOp("-")) {
        Next();
        return ops::Negate(ParseConstValue());
    }
    if (IsOp("+")) {
        Next();
        return ParseConstValue();
    }
    Variant v;
    switch (Cur().kind) {
    case Tok::Number:
    case Tok::String:
    case Tok::Date: v = Cur().value; break;
    case Tok::Word:
        if (Cur().kw == Kw::True)
            v = Variant(true);
        else if (Cur().kw == Kw::False)
            v = Variant(false);
        else if (Cur().kw == Kw::Empty)
            v = Variant();
        else if (Cur().kw == Kw::Null)
            v = Variant::Null();
        else if (Cur().kw == Kw::Nothing)
            v = Variant::Nothing();
        else if (const Variant* c = FindBuiltinConstant(Cur().lower))
            v = *c;
        else {
            auto it = m_prog.constants.find(Cur().lower);
            if (it == m_prog.constants.end())
                Fail(kErrExpectedLiteral);
            v = it->second;
        }
        break;
    default: Fail(kErrExpectedLiteral);
    }
    Next();
    return v;
}

void Parser::ParseConst()
{
    for (;;) {
        std::string name = ExpectName();
        std::string lower = ops::LowerAscii(name);
        ExpectOp("=", kErrExpectedEquals);
        Variant value;
        try {
            value = ParseConstValue();
        } catch (ScriptError& e) {
            e.SetLine(Cur().line);
            throw;
        }
        if (m_proc) {
            if (m_proc->locals.count(lower) || m_proc->constants.count(lower))
                Fail(kErrNameRedefined);
            m_proc->constants[lower] = value;
        } else {
            if (m_prog.globalSlots.count(lower) || m_prog.globalProcs.count(lower) || m_prog.constants.count(lower))
                Fail(kErrNameRedefined);
            m_prog.constants[lower] = value;
        }
        if (!IsOp(","))
            break;
        Next();
    }
}

std::unique_ptr<ProcDef> Parser::ParseProcHeaderAndBody(ProcDef::Kind kind, bool isPublic, bool isDefault)
{
    auto proc = std::make_unique<ProcDef>();
    proc->kind = kind;
    proc->line = Cur().line;
    proc->isPublic = isPublic;
    proc->isDefault = isDefault;
    proc->owner = m_class;
    proc->name = ExpectName();
    proc->lower = ops::LowerAscii(proc->name);
    if (IsOp("(")) {
        Next();
        if (!IsOp(")")) {
            for (;;) {
                Param p;
                if (IsKw(Kw::ByVal)) {
                    p.byRef = false;
                    Next();
                } else if (IsKw(Kw::ByRef)) {
                    Next();
                }
                p.name = ExpectName();
                if (IsOp("(")) { // array parameter: name()
                    Next();
                    ExpectOp(")", kErrExpectedRParen);
                }
                std::string lower = ops::LowerAscii(p.name);
                if (proc->locals.count(lower))
                    Fail(kErrNameRedefined);
                proc->locals[lower] = proc->localCount++;
                proc->params.push_back(std::move(p));
                if (!IsOp(","))
                    break;
                Next();
            }
        }
        ExpectOp(")", kErrExpectedRParen);
    }
    if ((kind == ProcDef::PropertyLet || kind == ProcDef::PropertySet) && proc->params.empty())
        Fail(1054);
    if (kind == ProcDef::Function || kind == ProcDef::PropertyGet) {
        proc->returnSlot = proc->localCount++;
        proc->locals.emplace(proc->lower, proc->returnSlot);
    }
    ExpectEos();
    ProcDef* saved = m_proc;
    int savedFor = m_forDepth, savedDo = m_doDepth;
    m_proc = proc.get();
    m_forDepth = m_doDepth = 0;
    ParseBlock(proc->body);
    m_proc = saved;
    m_forDepth = savedFor;
    m_doDepth = savedDo;
    Expect(Kw::End, kErrExpectedEnd);
    switch (kind) {
    case ProcDef::Sub: Expect(Kw::Sub, kErrExpectedSub); break;
    case ProcDef::Function: Expect(Kw::Function, kErrExpectedFunction); break;
    default: Expect(Kw::Property, kErrExpectedProperty); break;
    }
    ExpectEos();
    return proc;
}

void Parser::ParseProc(bool isPublic, bool isDefault)
{
    ProcDef::Kind kind;
    if (IsKw(Kw::Sub)) {
        kind = ProcDef::Sub;
    } else if (IsKw(Kw::Function)) {
        kind = ProcDef::Function;
    } else if (IsKw(Kw::Property)) {
        if (!m_class)
            Fail(kErrInsideClass);
        Next();
        if (IsKw(Kw::Get))
            kind = ProcDef::PropertyGet;
        else if (IsKw(Kw::Let))
            kind = ProcDef::PropertyLet;
        else if (IsKw(Kw::Set))
            kind = ProcDef::PropertySet;
        else
            Fail(kErrExpectedLetSetGet);
    } else {
        Fail(kErrExpectedStatement);
    }
    Next();
    if (isDefault && kind != ProcDef::PropertyGet && kind != ProcDef::Function && kind != ProcDef::Sub)
        Fail(1058);
    auto proc = ParseProcHeaderAndBody(kind, isPublic, isDefault);
    // A member that clashes is reported on its own first line, not after its body.
    if (m_class) {
        auto& member = m_class->members[proc->lower];
        if (m_class->fieldIndex.count(proc->lower))
            FailAt(kErrNameRedefined, proc->line);
        const ProcDef** slot = kind == ProcDef::PropertyGet ? &member.get
                               : kind == ProcDef::PropertyLet ? &member.let
                               : kind == ProcDef::PropertySet ? &member.set
                                                              : &member.method;
        if (*slot || (member.method && kind != ProcDef::Sub && kind != ProcDef::Function) ||
            ((kind == ProcDef::Sub || kind == ProcDef::Function) && (member.get || member.let || member.set)))
            FailAt(kErrNameRedefined, proc->line);
        *slot = proc.get();
        if (isDefault) {
            if (!m_class->defaultMember.empty() && m_class->defaultMember != proc->lower)
                FailAt(1052, proc->line);
            m_class->defaultMember = proc->lower;
        }
        if (proc->lower == "class_initialize" && kind == ProcDef::Sub) {
            if (!proc->params.empty())
                FailAt(1053, proc->line);
            m_class->initialize = proc.get();
        }
        if (proc->lower == "class_terminate" && kind == ProcDef::Sub) {
            if (!proc->params.empty())
                FailAt(1053, proc->line);
            m_class->terminate = proc.get();
        }
        m_class->procs.push_back(std::move(proc));
    } else {
        if (m_prog.globalSlots.count(proc->lower) || m_prog.constants.count(proc->lower))
            FailAt(kErrNameRedefined, proc->line);
        // A later definition of the same name replaces the earlier one, as the language does.
        m_prog.globalProcs[proc->lower] = proc.get();
        m_prog.procs.push_back(std::move(proc));
    }
}

void Parser::ParseClass()
{
    if (m_proc || m_class)
        Fail(kErrExpectedStatement);
    Next();
    auto cls = std::make_unique<ClassDef>();
    cls->name = ExpectName();
    cls->lower = ops::LowerAscii(cls->name);
    if (m_prog.classIndex.count(cls->lower))
        Fail(kErrNameRedefined);
    ExpectEos();
    m_class = cls.get();
    for (;;) {
        SkipNewlines();
        if (IsKw(Kw::End)) {
            Next();
            Expect(Kw::Class, kErrExpectedClass);
            ExpectEos();
            break;
        }
        if (Cur().kind == Tok::End)
            Fail(kErrExpectedEnd);
        bool isPublic = true, isDefault = false, hadScope = false;
        if (IsKw(Kw::Public) || IsKw(Kw::Private)) {
            isPublic = IsKw(Kw::Public);
            hadScope = true;
            Next();
            if (IsWord("default")) {
                if (!isPublic)
                    Fail(1057);
                isDefault = true;
                Next();
            }
        }
        if (IsKw(Kw::Sub) || IsKw(Kw::Function) || IsKw(Kw::Property)) {
            ParseProc(isPublic, isDefault);
            continue;
        }
        if (isDefault)
            Fail(kErrExpectedStatement);
        if (IsKw(Kw::Dim)) {
            Next();
        } else if (!hadScope) {
            Fail(kErrExpectedStatement);
        }
        ParseDimList(nullptr, true, isPublic);
        ExpectStatementEnd();
    }
    m_class = nullptr;
    m_prog.classIndex[cls->lower] = cls.get();
    m_prog.classes.push_back(std::move(cls));
}

// ---------------------------------------------------------------------------------------
// Statements

void Parser::ParseAll()
{
    for (;;) {
        SkipNewlines();
        if (Cur().kind == Tok::End)
            break;
        if (IsKw(Kw::Option)) {
            Next();
            if (!IsWord("explicit"))
                Fail(kErrSyntax);
            if (m_seenStatement)
                Fail(kErrMustBeFirst);
            Next();
            m_prog.optionExplicit = true;
            ExpectEos();
            continue;
        }
        m_seenStatement = true;
        if (IsKw(Kw::Class)) {
            ParseClass();
            continue;
        }
        if (IsKw(Kw::Public) || IsKw(Kw::Private)) {
            bool isPublic = IsKw(Kw::Public);
            Next();
            bool isDefault = false;
            if (IsWord("default")) {
                isDefault = true;
                Next();
            }
            if (IsKw(Kw::Sub) || IsKw(Kw::Function) || IsKw(Kw::Property)) {
                ParseProc(isPublic, isDefault);
                continue;
            }
            if (IsKw(Kw::Const)) {
                Next();
                ParseConst();
                ExpectEos();
                continue;
            }
            ParseDimList(m_top ? m_top : &m_prog.globalCode, false, isPublic);
            ExpectEos();
            continue;
        }
        if (IsKw(Kw::Sub) || IsKw(Kw::Function)) {
            ParseProc(true, false);
            continue;
        }
        if (IsKw(Kw::End) || IsKw(Kw::Else) || IsKw(Kw::ElseIf) || IsKw(Kw::Case) || IsKw(Kw::Wend))
            Fail(kErrExpectedStatement);
        if (IsKw(Kw::Loop))
            Fail(kErrLoopWithoutDo);
        if (IsKw(Kw::Next))
            Fail(kErrUnexpectedNext);
        ParseStatementLine(m_top ? *m_top : m_prog.globalCode);
    }
}

bool Parser::AtBlockEnd() const
{
    if (Cur().kind == Tok::End)
        return true;
    if (Cur().kind != Tok::Word)
        return false;
    switch (Cur().kw) {
    case Kw::End:
    case Kw::Else:
    case Kw::ElseIf:
    case Kw::Case:
    case Kw::Loop:
    case Kw::Next:
    case Kw::Wend: return true;
    default: return false;
    }
}

void Parser::ParseBlock(Block& out)
{
    Guard();
    for (;;) {
        SkipNewlines();
        if (AtBlockEnd())
            return;
        // A procedure written inside a block of global code (an If) is defined all the same.
        if ((IsKw(Kw::Sub) || IsKw(Kw::Function)) && !m_proc && !m_class) {
            ParseProc(true, false);
            continue;
        }
        if (IsKw(Kw::Sub) || IsKw(Kw::Function) || IsKw(Kw::Class) || IsKw(Kw::Public) || IsKw(Kw::Private) || IsKw(Kw::Option))
            Fail(kErrExpectedStatement);
        ParseStatementLine(out);
    }
}

void Parser::ParseStatementLine(Block& out)
{
    if (IsKw(Kw::Dim)) {
        Next();
        ParseDimList(&out, false, true);
        ExpectStatementEnd();
        return;
    }
    if (IsKw(Kw::Const)) {
        Next();
        ParseConst();
        ExpectStatementEnd();
        return;
    }
    StmtPtr s = ParseStatement();
    if (s)
        out.push_back(std::move(s));
    ExpectStatementEnd();
}

StmtPtr Parser::ParseStatement()
{
    Guard();
    const Token& t = Cur();
    if (t.kind == Tok::Op && t.op == OpCode("."))
        return ParseAssignOrCall(false, false);
    if (t.kind != Tok::Word)
        Fail(kErrExpectedStatement);
    if (t.kw == Kw::None && (Peek().kind == Tok::Newline || Peek().kind == Tok::End) && t.lower == "stop") {
        Next(); // Stop: there is no debugger to stop in, so it does nothing
        return nullptr;
    }
    switch (t.kw) {
    case Kw::If: return ParseIf();
    case Kw::For: return ParseFor();
    case Kw::Do: return ParseDo();
    case Kw::While: return ParseWhile();
    case Kw::Select: return ParseSelect();
    case Kw::With: return ParseWith();
    case Kw::Exit: return ParseExit();
    case Kw::On: return ParseOnError();
    case Kw::ReDim: return ParseReDim();
    case Kw::Erase: return ParseErase();
    case Kw::Set: Next(); return ParseAssignOrCall(false, true);
    case Kw::Let: Next(); return ParseAssignOrCall(false, false);
    case Kw::Call: Next(); return ParseAssignOrCall(true, false);
    case Kw::None:
    case Kw::Me:
    case Kw::Property:
    case Kw::Get: return ParseAssignOrCall(false, false);
    case Kw::Loop: Fail(kErrLoopWithoutDo);
    case Kw::Next: Fail(kErrUnexpectedNext);
    default: Fail(kErrExpectedStatement);
    }
}

void Parser::ParseInline(Block& out)
{
    // Statements of a single-line If: separated by ':', ended by the line end or Else.
    for (;;) {
        if (Cur().kind == Tok::Newline && Cur().colon) {
            Next();
            continue;
        }
        if (AtEos() || IsKw(Kw::Else))
            return;
        if (IsKw(Kw::End) && Peek().kind == Tok::Word && Peek().kw == Kw::If) {
            // "If a Then b End If" on one line
            Next();
            Next();
            return;
        }
        if (IsKw(Kw::Const)) {
            Next();
            ParseConst();
        } else if (IsKw(Kw::Dim)) {
            Next();
            ParseDimList(&out, false, true);
        } else if (StmtPtr s = ParseStatement()) {
            out.push_back(std::move(s));
        }
        if (!(AtEos() || IsKw(Kw::Else) || IsKw(Kw::End)))
            Fail(kErrExpectedEndOfStatement);
    }
}

StmtPtr Parser::ParseIf()
{
    auto s = Make<IfStmt>();
    Next();
    IfStmt::Branch first;
    first.cond = ParseExpr();
    Expect(Kw::Then, kErrExpectedThen);
    // "If c Then :" is a single-line If too: only a line end starts a block.
    if (!AtEos() || Cur().colon) {
        ParseInline(first.body);
        s->branches.push_back(std::move(first));
        if (IsKw(Kw::Else)) {
            Next();
            ParseInline(s->elseBody);
        }
        return s;
    }
    ParseBlock(first.body);
    s->branches.push_back(std::move(first));
    for (;;) {
        if (IsKw(Kw::ElseIf)) {
            Next();
            IfStmt::Branch b;
            b.cond = ParseExpr();
            Expect(Kw::Then, kErrExpectedThen);
            ParseBlock(b.body);
            s->branches.push_back(std::move(b));
            continue;
        }
        if (IsKw(Kw::Else)) {
            Next();
            ParseBlock(s->elseBody);
            if (!IsKw(Kw::End))
                Fail(kErrExpectedEnd);
        }
        break;
    }
    ExpectEndOf(Kw::If, kErrExpectedIf);
    return s;
}

StmtPtr Parser::ParseFor()
{
    int line = Cur().line;
    Next();
    auto loopVar = [&]() -> ExprPtr {
        const Kw kw = Cur().kw;
        if (Cur().kind != Tok::Word ||
            (kw != Kw::None && kw != Kw::Property && kw != Kw::Get && kw != Kw::Let))
            Fail(kErrInvalidForVariable);
        NameExpr* n = NewName(Cur());
        Next();
        return ExprPtr(n);
    };
    auto closeLoop = [&](Block& body) {
        ++m_forDepth;
        ParseBlock(body);
        --m_forDepth;
        Expect(Kw::Next, kErrExpectedNext);
        if (Cur().kind == Tok::Word && Cur().kw == Kw::None)
            Next(); // Next i
    };
    if (IsKw(Kw::Each)) {
        Next();
        auto s = std::make_unique<ForEachStmt>();
        s->line = line;
        s->var = loopVar();
        Expect(Kw::In, kErrExpectedIn);
        s->collection = ParseExpr();
        ExpectEos();
        closeLoop(s->body);
        return s;
    }
    auto s = std::make_unique<ForStmt>();
    s->line = line;
    s->var = loopVar();
    ExpectOp("=", kErrExpectedEquals);
    s->from = ParseExpr();
    Expect(Kw::To, kErrExpectedTo);
    s->to = ParseExpr();
    if (IsWord("step")) {
        Next();
        s->step = ParseExpr();
    }
    ExpectEos();
    closeLoop(s->body);
    return s;
}

StmtPtr Parser::ParseDo()
{
    auto s = Make<DoStmt>();
    Next();
    if (IsKw(Kw::While) || IsKw(Kw::Until)) {
        s->preTest = IsKw(Kw::While) ? DoStmt::While : DoStmt::Until;
        Next();
        s->preCond = ParseExpr();
    }
    if (!AtEos())
        Fail(1028);
    ++m_doDepth;
    ParseBlock(s->body);
    --m_doDepth;
    Expect(Kw::Loop, kErrExpectedLoop);
    if (IsKw(Kw::While) || IsKw(Kw::Until)) {
        if (s->preTest != DoStmt::None)
            Fail(kErrExpectedEndOfStatement);
        s->postTest = IsKw(Kw::While) ? DoStmt::While : DoStmt::Until;
        Next();
        s->postCond = ParseExpr();
    }
    return s;
}

StmtPtr Parser::ParseWhile()
{
    auto s = Make<DoStmt>();
    Next();
    s->preTest = DoStmt::While;
    s->preCond = ParseExpr();
    ExpectEos();
    // While … Wend cannot be left with Exit Do: it does not count as a Do loop.
    int savedDo = m_doDepth;
    m_doDepth = 0;
    ParseBlock(s->body);
    m_doDepth = savedDo;
    Expect(Kw::Wend, kErrExpectedWend);
    return s;
}

StmtPtr Parser::ParseSelect()
{
    auto s = Make<SelectStmt>();
    Next();
    Expect(Kw::Case, kErrExpectedCase);
    s->test = ParseExpr();
    ExpectEos();
    SkipNewlines();
    while (IsKw(Kw::Case)) {
        Next();
        if (IsKw(Kw::Else)) {
            Next();
            s->hasElse = true;
            ParseBlock(s->elseBody);
            break;
        }
        SelectStmt::Case c;
        for (;;) {
            c.values.push_back(ParseExpr());
            if (!IsOp(","))
                break;
            Next();
        }
        ParseBlock(c.body);
        s->cases.push_back(std::move(c));
    }
    ExpectEndOf(Kw::Select, kErrExpectedSelect);
    return s;
}

StmtPtr Parser::ParseWith()
{
    auto s = Make<WithStmt>();
    Next();
    s->object = ParseExpr();
    ExpectEos();
    ++m_withDepth;
    ParseBlock(s->body);
    --m_withDepth;
    ExpectEndOf(Kw::With, kErrExpectedWith);
    return s;
}

StmtPtr Parser::ParseExit()
{
    auto s = Make<ExitStmt>();
    Next();
    bool ok = false;
    if (IsKw(Kw::For)) {
        s->flow = Flow::ExitFor;
        ok = m_forDepth > 0;
    } else if (IsKw(Kw::Do)) {
        s->flow = Flow::ExitDo;
        ok = m_doDepth > 0;
    } else if (IsKw(Kw::Function)) {
        ok = m_proc && m_proc->kind == ProcDef::Function;
    } else if (IsKw(Kw::Sub)) {
        ok = m_proc && m_proc->kind == ProcDef::Sub;
    } else if (IsKw(Kw::Property)) {
        ok = m_proc && m_proc->kind >= ProcDef::PropertyGet;
    } else {
        Fail(kErrSyntax);
    }
    if (!ok)
        Fail(kErrInvalidExit);
    Next();
    return s;
}

StmtPtr Parser::ParseOnError()
{
    auto s = Make<OnErrorStmt>();
    Next();
    if (!IsWord("error"))
        Fail(kErrSyntax);
    Next();
    if (IsWord("resume")) {
        Next();
        Expect(Kw::Next, kErrSyntax);
        s->resumeNext = true;
    } else if (IsKw(Kw::GoTo)) {
        Next();
        if (Cur().kind != Tok::Number || ops::ToLong(Cur().value) != 0)
            Fail(kErrSyntax);
        Next();
    } else {
        Fail(kErrSyntax);
    }
    return s;
}

StmtPtr Parser::ParseReDim()
{
    auto s = Make<ReDimStmt>();
    Next();
    if (IsWord("preserve")) {
        s->preserve = true;
        Next();
    }
    for (;;) {
        if (Cur().kind != Tok::Word)
            Fail(kErrExpectedIdentifier);
        const Token nameTok = Cur();
        Next();
        // ReDim of an undeclared name declares it, with or without Option Explicit.
        ArrayDecl decl;
        NameExpr* target = NewName(nameTok);
        m_pending.back().declares = true;
        decl.target.reset(target);
        ExpectOp("(", kErrExpectedLParen);
        for (;;) {
            decl.bounds.push_back(ParseExpr());
            if (!IsOp(","))
                break;
            Next();
        }
        ExpectOp(")", kErrExpectedRParen);
        s->arrays.push_back(std::move(decl));
        if (!IsOp(","))
            break;
        Next();
    }
    return s;
}

StmtPtr Parser::ParseErase()
{
    auto s = Make<EraseStmt>();
    Next();
    for (;;) {
        if (Cur().kind != Tok::Word)
            Fail(kErrExpectedIdentifier);
        s->targets.emplace_back(NewName(Cur()));
        m_pending.back().mustExist = true;
        Next();
        if (!IsOp(","))
            break;
        Next();
    }
    return s;
}

StmtPtr Parser::ParseAssignOrCall(bool viaCall, bool isSet)
{
    int line = Cur().line;
    ExprPtr target = ParseChain(!viaCall);
    if (IsOp("=") && !viaCall) {
        Next();
        if (dynamic_cast<MeExpr*>(target.get()))
            Fail(kErrInvalidMe);
        if (auto* n = dynamic_cast<NameExpr*>(target.get()))
            n->isReturnTarget = true;
        ExprPtr value = ParseExpr();
        std::unique_ptr<AssignStmt> s;
        if (auto pieces = SelfAppendPieces(*target, *value); !isSet && !pieces.empty()) {
            auto append = std::make_unique<AppendStmt>();
            append->literalsOnly = std::all_of(pieces.begin(), pieces.end(), [&](const Expr* p) {
                auto* lit = dynamic_cast<const LiteralExpr*>(p);
                if (!lit || lit->value.IsObject())
                    return false;
                append->literalText += ops::ToStr(ops::Concat(Variant(std::string()), lit->value));
                return true;
            });
            append->pieces = std::move(pieces);
            s = std::move(append);
        } else {
            s = std::make_unique<AssignStmt>();
        }
        s->line = line;
        s->target = std::move(target);
        s->value = std::move(value);
        s->isSet = isSet;
        return s;
    }
    if (isSet)
        Fail(kErrExpectedEquals);
    auto* name = dynamic_cast<NameExpr*>(target.get());
    auto* member = dynamic_cast<MemberExpr*>(target.get());
    if (!name && !member)
        Fail(kErrExpectedStatement);
    ExprList& args = name ? name->args : member->args;
    bool& hasArgs = name ? name->hasArgs : member->hasArgs;
    if (!AtEos() && !IsKw(Kw::Else) && !(IsKw(Kw::End) && Peek().kw == Kw::If)) {
        if (viaCall)
            Fail(kErrExpectedEndOfStatement);
        bool more = true;
        if (hasArgs) {
            // f(a), b and f(a) + 1, b: the parentheses belonged to the first argument.
            const bool goesOn = AtBinaryOperator();
            if (args.size() != 1 || !(goesOn || IsOp(",")))
                Fail(kErrExpectedEndOfStatement);
            auto paren = std::make_unique<ParenExpr>();
            paren->line = args[0]->line;
            paren->depth = args[0]->depth + 1;
            paren->inner = std::move(args[0]);
            hasArgs = false;
            if (goesOn) {
                m_injected = std::move(paren);
                args[0] = ParseExpr();
                more = IsOp(",");
            } else {
                args[0] = std::move(paren);
            }
            if (more)
                Next();
        }
        if (more)
            ParseBareArgs(args);
    } else if (hasArgs && !viaCall) {
        if (args.size() > 1)
            Fail(kErrParensOnSub);
        if (args.size() == 1) {
            // f(x) as a statement passes x by value
            auto paren = std::make_unique<ParenExpr>();
            paren->line = args[0]->line;
            paren->depth = args[0]->depth + 1;
            paren->inner = std::move(args[0]);
            args[0] = std::move(paren);
        }
        hasArgs = false;
    }
    SetDepth(*target, 1 + MaxDepth(args));
    if (name)
        name->isCallStatement = true;
    auto s = std::make_unique<CallStmt>();
    s->line = line;
    s->call = std::move(target);
    return s;
}

// The right operands of `value` when it is `target & a & b ...` with `target` a plain name
// (no arguments) on both sides; empty otherwise.
std::vector<const Expr*> Parser::SelfAppendPieces(const Expr& target, const Expr& value)
{
    // typeid, not dynamic_cast: this runs for every assignment of every script parsed.
    if (typeid(value) != typeid(BinaryExpr) || typeid(target) != typeid(NameExpr))
        return {};
    auto* name = static_cast<const NameExpr*>(&target);
    if (name->hasArgs)
        return {};
    std::vector<const Expr*> pieces;
    const Expr* e = &value;
    while (typeid(*e) == typeid(BinaryExpr)) {
        auto* b = static_cast<const BinaryExpr*>(e);
        if (b->op != BinOp::Concat || pieces.size() == AppendStmt::kMaxPieces)
            return {};
        pieces.push_back(b->right.get());
        e = b->left.get();
    }
    if (pieces.empty() || typeid(*e) != typeid(NameExpr))
        return {};
    auto* first = static_cast<const NameExpr*>(e);
    if (first->hasArgs || first->lower != name->lower)
        return {};
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

// ---------------------------------------------------------------------------------------
// Expressions

NameExpr* Parser::NewName(const Token& t)
{
    auto* n = new NameExpr();
    n->line = t.line;
    n->name = t.text;
    n->lower = t.lower;
    m_pending.push_back({n, m_proc, m_class});
    return n;
}

void Parser::ParseParenArgs(ExprList& args)
{
    ExpectOp("(", kErrExpectedLParen);
    if (IsOp(")")) {
        Next();
        return;
    }
    for (;;) {
        if (IsOp(",") || IsOp(")"))
            args.push_back(std::make_unique<MissingExpr>());
        else
            args.push_back(ParseExpr());
        if (IsOp(",")) {
            Next();
            continue;
        }
        break;
    }
    ExpectOp(")", kErrExpectedRParen);
}

void Parser::ParseBareArgs(ExprList& args)
{
    for (;;) {
        if (IsOp(","))
            args.push_back(std::make_unique<MissingExpr>());
        else
            args.push_back(ParseExpr());
        if (!IsOp(","))
            break;
        Next();
        if (AtEos())
            args.push_back(std::make_unique<MissingExpr>());
    }
}

ExprPtr Parser::ParseChain(bool statement)
{
    Guard();
    ExprPtr node;
    const Token& t = Cur();
    if (t.kind == Tok::Op && t.op == OpCode(".")) {
        Next();
        auto m = Make<MemberExpr>();
        if (Cur().kind != Tok::Word)
            Fail(kErrExpectedIdentifier);
        m->name = Cur().text;
        m->lower = Cur().lower;
        Next();
        node = std::move(m);
    } else if (t.kind == Tok::Word && t.kw == Kw::Me) {
        if (!m_class)
            Fail(kErrInvalidMe);
        node = Make<MeExpr>();
        Next();
    } else if (t.kind == Tok::Word && (t.kw == Kw::None || t.kw == Kw::Property || t.kw == Kw::Get || t.kw == Kw::Let)) {
        node.reset(NewName(t));
        Next();
    } else if (t.kind == Tok::Op && t.op == OpCode("(") && !statement) {
        node = ParsePrimary(); // Call (f)(x), Call (New C).m()
        return node;
    } else {
        Fail(statement ? kErrExpectedStatement : kErrExpectedExpression);
    }
    return ParseChainTail(std::move(node), statement);
}

ExprPtr Parser::ParseChainTail(ExprPtr node, bool statement)
{
    for (;;) {
        if (IsOp("(")) {
            if (statement && Cur().spaceBefore && !ParenThenEquals())
                break; // f (x): the argument list of a call statement starts here
            if (typeid(*node) == typeid(ParenExpr)) {
                // (f)(x) and ((o.m))(x) call f and o.m: the parentheses only group the callee.
                auto* paren = static_cast<ParenExpr*>(node.get());
                ParenExpr* innermost = paren;
                while (auto* p = dynamic_cast<ParenExpr*>(innermost->inner.get()))
                    innermost = p;
                auto* n = dynamic_cast<NameExpr*>(innermost->inner.get());
                auto* m = dynamic_cast<MemberExpr*>(innermost->inner.get());
                if ((n && !n->hasArgs) || (m && !m->hasArgs)) {
                    ExprPtr callee = std::move(innermost->inner);
                    node = std::move(callee);
                }
            }
            auto* name = dynamic_cast<NameExpr*>(node.get());
            auto* member = dynamic_cast<MemberExpr*>(node.get());
            if (name && !name->hasArgs) {
                name->hasArgs = true;
                ParseParenArgs(name->args);
                SetDepth(*name, 1 + MaxDepth(name->args));
            } else if (member && !member->hasArgs) {
                member->hasArgs = true;
                ParseParenArgs(member->args);
                SetDepth(*member, std::max(member->object ? member->object->depth : 0, MaxDepth(member->args)) + 1);
            } else {
                auto idx = Make<IndexExpr>();
                int d = node->depth;
                idx->base = std::move(node);
                ParseParenArgs(idx->args);
                SetDepth(*idx, 1 + std::max(d, MaxDepth(idx->args)));
                node = std::move(idx);
            }
            continue;
        }
        if (IsOp(".") && !(statement && Cur().spaceBefore)) {
            Next();
            if (Cur().kind != Tok::Word)
                Fail(kErrExpectedIdentifier);
            auto m = Make<MemberExpr>();
            m->name = Cur().text;
            m->lower = Cur().lower;
            Next();
            int d = node->depth;
            m->object = std::move(node);
            SetDepth(*m, d + 1);
            node = std::move(m);
            continue;
        }
        break;
    }
    return node;
}

ExprPtr Parser::MakeBinary(BinOp op, ExprPtr l, ExprPtr r, int line)
{
    auto b = std::make_unique<BinaryExpr>();
    b->line = line;
    b->op = op;
    int d = 1 + std::max(l->depth, r->depth);
    b->left = std::move(l);
    b->right = std::move(r);
    SetDepth(*b, d);
    return b;
}

ExprPtr Parser::ParseExpr()
{
    Guard();
    return ParseBinaryLevel(0);
}

// Levels from loosest to tightest: Imp, Eqv, Xor, Or, And, (Not), comparisons, &, + -, Mod,
// \, * / (ParseNeg); then ^ and unary minus, which binds tighter than ^ (ParsePow).
ExprPtr Parser::ParseBinaryLevel(int level)
{
    if (level == 5)
        return ParseNot();
    if (level == 11)
        return ParseNeg();
    auto next = [&]() { return level == 4 ? ParseNot() : ParseBinaryLevel(level + 1); };
    ExprPtr left = level == 4 ? ParseNot() : ParseBinaryLevel(level + 1);
    for (;;) {
        const Token& t = Cur();
        BinOp op;
        bool match = false;
        if (t.kind == Tok::Word) {
            switch (level) {
            case 0: match = t.kw == Kw::Imp; op = BinOp::Imp; break;
            case 1: match = t.kw == Kw::Eqv; op = BinOp::Eqv; break;
            case 2: match = t.kw == Kw::Xor; op = BinOp::Xor; break;
            case 3: match = t.kw == Kw::Or; op = BinOp::Or; break;
            case 4: match = t.kw == Kw::And; op = BinOp::And; break;
            case 6: match = t.kw == Kw::Is; op = BinOp::Is; break;
            case 9: match = t.kw == Kw::Mod; op = BinOp::Mod; break;
            default: break;
            }
        } else if (t.kind == Tok::Op) {
            const uint16_t o = t.op;
            switch (level) {
            case 6:
                if (o == OpCode("=")) { match = true; op = BinOp::Eq; }
                else if (o == OpCode("<>")) { match = true; op = BinOp::Ne; }
                else if (o == OpCode("<")) { match = true; op = BinOp::Lt; }
                else if (o == OpCode(">")) { match = true; op = BinOp::Gt; }
                else if (o == OpCode("<=")) { match = true; op = BinOp::Le; }
                else if (o == OpCode(">=")) { match = true; op = BinOp::Ge; }
                break;
            case 7: if (o == OpCode("&")) { match = true; op = BinOp::Concat; } break;
            case 8:
                if (o == OpCode("+")) { match = true; op = BinOp::Add; }
                else if (o == OpCode("-")) { match = true; op = BinOp::Sub; }
                break;
            case 10:
                if (o == OpCode("\\")) { match = true; op = BinOp::IntDiv; }
                break;
            default: break;
            }
        }
        if (!match)
            break;
        int line = t.line;
        Next();
        // A comparison's right operand may be negated: True <> Not True.
        ExprPtr right = level == 6 && IsKw(Kw::Not) ? ParseNot() : next();
        left = MakeBinary(op, std::move(left), std::move(right), line);
    }
    return left;
}

ExprPtr Parser::ParseNot()
{
    Guard();
    if (IsKw(Kw::Not) && !m_injected) {
        auto u = Make<UnaryExpr>();
        Next();
        u->isNot = true;
        u->operand = ParseNot();
        SetDepth(*u, u->operand->depth + 1);
        return u;
    }
    return ParseBinaryLevel(6);
}

ExprPtr Parser::ParseNeg()
{
    Guard();
    // * and / : the tightest binary level above ^ and unary minus
    ExprPtr left = ParsePow();
    for (;;) {
        BinOp op;
        if (IsOp("*"))
            op = BinOp::Mul;
        else if (IsOp("/"))
            op = BinOp::Div;
        else
            break;
        int line = Cur().line;
        Next();
        ExprPtr right = ParsePow();
        left = MakeBinary(op, std::move(left), std::move(right), line);
    }
    return left;
}

// ^ and its operands; unary minus binds tighter than ^ (-3 ^ 2 is 9).
ExprPtr Parser::ParsePow()
{
    ExprPtr left = ParseUnary();
    while (IsOp("^")) {
        int line = Cur().line;
        Next();
        ExprPtr right = ParseUnary();
        left = MakeBinary(BinOp::Pow, std::move(left), std::move(right), line);
    }
    return left;
}

ExprPtr Parser::ParseUnary()
{
    if (m_injected)
        return ParsePrimary(); // the operand is there already: what follows is an operator
    if (IsOp("-")) {
        Guard(); // - - - ... recurses
        auto u = Make<UnaryExpr>();
        Next();
        u->operand = ParseUnary();
        SetDepth(*u, u->operand->depth + 1);
        return u;
    }
    if (IsOp("+")) {
        Next();
        return ParseUnary();
    }
    return ParsePrimary();
}

ExprPtr Parser::ParsePrimary()
{
    Guard();
    if (m_injected)
        return std::move(m_injected);
    const Token& t = Cur();
    switch (t.kind) {
    case Tok::Number:
    case Tok::String:
    case Tok::Date: {
        auto lit = std::make_unique<LiteralExpr>(t.value);
        lit->line = t.line;
        Next();
        return lit;
    }
    case Tok::Op:
        if (t.op == OpCode("(")) {
            auto p = Make<ParenExpr>();
            Next();
            p->inner = ParseExpr();
            ExpectOp(")", kErrExpectedRParen);
            SetDepth(*p, p->inner->depth + 1);
            if (IsOp("(") || IsOp("."))
                return ParseChainTail(std::move(p), false); // (f)(x), (New C).p
            return p;
        }
        if (t.op == OpCode("."))
            return ParseChain(false);
        Fail(kErrExpectedExpression);
    case Tok::Word: {
        Variant lit;
        bool isLiteral = true;
        switch (t.kw) {
        case Kw::True: lit = Variant(true); break;
        case Kw::False: lit = Variant(false); break;
        case Kw::Empty: lit = Variant(); break;
        case Kw::Null: lit = Variant::Null(); break;
        case Kw::Nothing: lit = Variant::Nothing(); break;
        default: isLiteral = false; break;
        }
        if (isLiteral) {
            auto e = std::make_unique<LiteralExpr>(lit);
            e->line = t.line;
            Next();
            return e;
        }
        if (t.kw == Kw::New) {
            auto n = Make<NewExpr>();
            Next();
            if (Cur().kind != Tok::Word)
                Fail(kErrExpectedIdentifier);
            n->className = Cur().lower;
            Next();
            m_news.push_back(n.get());
            return n;
        }
        if (t.kw == Kw::None || t.kw == Kw::Me || t.kw == Kw::Property || t.kw == Kw::Get || t.kw == Kw::Let)
            return ParseChain(false);
        Fail(kErrExpectedExpression);
    }
    default: Fail(kErrExpectedExpression);
    }
}

// ---------------------------------------------------------------------------------------
// Binding

// Binds a name of a fragment's top level to a constant, local, field or member of the
// procedure the fragment runs in; false when the scope has no such name.
bool Parser::ScopeHas(const std::string& lower) const
{
    return (m_scopeProc && (m_scopeProc->constants.count(lower) || m_scopeProc->locals.count(lower))) ||
           (m_scopeClass && (m_scopeClass->fieldIndex.count(lower) || m_scopeClass->members.count(lower)));
}

bool Parser::BindInScope(NameExpr& e) const
{
    Binding& b = e.bind;
    if (m_scopeProc) {
        if (auto c = m_scopeProc->constants.find(e.lower); c != m_scopeProc->constants.end()) {
            b.kind = Binding::Constant;
            b.constant = c->second;
            return true;
        }
        if (auto l = m_scopeProc->locals.find(e.lower); l != m_scopeProc->locals.end()) {
            b.kind = Binding::Local;
            b.slot = l->second;
            return true;
        }
    }
    if (m_scopeClass) {
        if (auto f = m_scopeClass->fieldIndex.find(e.lower); f != m_scopeClass->fieldIndex.end()) {
            b.kind = Binding::Field;
            b.slot = f->second;
            return true;
        }
        if (m_scopeClass->members.count(e.lower)) {
            b.kind = Binding::MemberProc;
            b.memberName = e.lower;
            return true;
        }
    }
    return false;
}

void Parser::Link()
{
    for (NewExpr* n : m_news) {
        auto it = m_prog.classIndex.find(n->className);
        n->cls = it == m_prog.classIndex.end() ? nullptr : it->second;
    }
    // Variables that global code brings into being without Dim are globals for the
    // procedures too, wherever the procedures stand in the text.
    if (!m_prog.optionExplicit) {
        for (const Pending& p : m_pending) {
            const NameExpr& e = *p.expr;
            const std::string& name = e.lower;
            if (p.proc || p.cls || p.mustExist || e.hasArgs || e.isCallStatement || ScopeHas(name))
                continue;
            if (m_prog.constants.count(name) || m_prog.globalSlots.count(name) || m_prog.globalProcs.count(name) ||
                FindBuiltinConstant(name) || FindBuiltin(name))
                continue;
            m_prog.globalSlots[name] = static_cast<int>(m_prog.globalNames.size());
            m_prog.globalNames.push_back(e.name);
            m_prog.implicitGlobals.insert(name);
        }
    }
    std::vector<const Pending*> deferred;
    for (const Pending& p : m_pending) {
        NameExpr& e = *p.expr;
        Binding& b = e.bind;
        const std::string& name = e.lower;
        bool callSyntax = e.hasArgs || e.isCallStatement;
        if (!p.proc && !p.cls && (m_scopeProc || m_scopeClass) && BindInScope(e)) // a fragment's own scope
            continue;
        if (p.proc) {
            auto c = p.proc->constants.find(name);
            if (c != p.proc->constants.end()) {
                b.kind = Binding::Constant;
                b.constant = c->second;
                continue;
            }
            auto l = p.proc->locals.find(name);
            if (l != p.proc->locals.end() && !(l->second == p.proc->returnSlot && callSyntax && !e.isReturnTarget)) {
                b.kind = Binding::Local;
                b.slot = l->second;
                b.implicitLocal = p.proc->implicitLocals.count(name) > 0;
                continue;
            }
        }
        if (p.cls) {
            auto f = p.cls->fieldIndex.find(name);
            if (f != p.cls->fieldIndex.end()) {
                b.kind = Binding::Field;
                b.slot = f->second;
                continue;
            }
            if (p.cls->members.count(name)) {
                b.kind = Binding::MemberProc;
                b.memberName = name;
                continue;
            }
        }
        if (auto c = m_prog.constants.find(name); c != m_prog.constants.end()) {
            b.kind = Binding::Constant;
            b.constant = c->second;
            continue;
        }
        if (auto g = m_prog.globalSlots.find(name); g != m_prog.globalSlots.end()) {
            b.kind = Binding::Global;
            b.slot = g->second;
            continue;
        }
        if (auto f = m_prog.globalProcs.find(name); f != m_prog.globalProcs.end()) {
            b.kind = Binding::GlobalProc;
            b.proc = f->second;
            continue;
        }
        if (const Variant* c = FindBuiltinConstant(name)) {
            b.kind = Binding::Constant;
            b.constant = *c;
            continue;
        }
        if (const BuiltinDef* f = FindBuiltin(name)) {
            b.kind = Binding::Builtin;
            b.builtin = f;
            continue;
        }
        if (callSyntax && !p.declares && !p.mustExist) {
            deferred.push_back(&p); // a variable declared further on, or a procedure to come
            continue;
        }
        if ((m_prog.optionExplicit && !p.declares) || p.mustExist) {
            b.kind = Binding::Undefined;
            continue;
        }
        // Without Option Explicit a new name is a variable of the scope that uses it.
        if (p.proc) {
            int slot = p.proc->localCount++;
            p.proc->locals[name] = slot;
            p.proc->implicitLocals.insert(name);
            b.kind = Binding::Local;
            b.slot = slot;
            b.implicitLocal = true;
        } else {
            int slot = static_cast<int>(m_prog.globalNames.size());
            m_prog.globalSlots[name] = slot;
            m_prog.globalNames.push_back(e.name);
            m_prog.implicitGlobals.insert(name);
            b.kind = Binding::Global;
            b.slot = slot;
        }
    }
    // Called names that no declaration made known: a variable that the text brought into
    // being after the call (a ReDim further down), else a procedure looked up when called.
    for (const Pending* p : deferred) {
        Binding& b = p->expr->bind;
        const std::string& name = p->expr->lower;
        if (p->proc) {
            if (auto l = p->proc->locals.find(name); l != p->proc->locals.end()) {
                b.kind = Binding::Local;
                b.slot = l->second;
                b.implicitLocal = p->proc->implicitLocals.count(name) > 0;
                continue;
            }
        }
        if (auto g = m_prog.globalSlots.find(name); g != m_prog.globalSlots.end()) {
            b.kind = Binding::Global;
            b.slot = g->second;
            continue;
        }
        b.kind = Binding::Late; // ExecuteGlobal may define it
    }
    m_pending.clear();
}

} // namespace

Fragment ParseFragment(std::string_view text, Program& program, const ProcDef* proc, const ClassDef* cls, bool expression)
{
    Fragment fragment;
    Parser parser(Tokenize(text), program);
    if (expression)
        fragment.expr = parser.ParseFragmentExpression(proc, cls);
    else
        parser.ParseFragmentInto(fragment.code, proc, cls);
    return fragment;
}

std::unique_ptr<Program> ParseProgram(std::string_view text, const std::vector<std::string>& predefined)
{
    StackGuard guard;
    auto program = std::make_unique<Program>();
    for (const std::string& name : predefined) {
        std::string lower = ops::LowerAscii(name);
        program->globalSlots[lower] = static_cast<int>(program->globalNames.size());
        program->globalNames.push_back(name);
    }
    Parser parser(Tokenize(text), *program);
    parser.ParseAll();
    parser.Link();
    return program;
}

} // namespace trelk::script
