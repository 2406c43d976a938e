#pragma once

// The syntax tree of a parsed script. Expressions and statements evaluate themselves against
// the Interpreter (Interpreter.cpp holds their Eval/Exec bodies). Names are bound to slots
// once the whole script is parsed, so running a statement never looks a name up by text.

#include "platform/script/ScriptObject.h"
#include "platform/script/Variant.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace trelk::script {

class Interpreter;
struct ProcDef;
struct ClassDef;
struct BuiltinDef;

enum class Flow { Normal, ExitFor, ExitDo, ExitProc };

// ---- expressions ------------------------------------------------------------------------

struct Expr {
    int line = 0;
    int depth = 1; // height of the subtree: bounded so that evaluation cannot exhaust the stack
    virtual ~Expr() = default;
    virtual Variant Eval(Interpreter& in) const = 0;
    // A literal written in the expression (decides how numbers and strings compare).
    // Constants, negated literals and values computed at run time (operators, function
    // results) are not, as the language defines it.
    virtual bool Hard() const { return false; }
    // The variable this expression names, when it is one that can be passed by reference.
    virtual Variant* Ref(Interpreter& in) const
    {
        (void)in;
        return nullptr;
    }
    // An element of an array variable (a(i) passed ByRef): the variable and the element's
    // position, so the callee's value can be written back.
    virtual bool ArrayElement(Interpreter& in, size_t& offset) const
    {
        (void)in;
        (void)offset;
        return false;
    }
    // Assigns (Let, or Set when isSet) to the place this expression names.
    virtual void Assign(Interpreter& in, Variant value, bool isSet) const;
    // The variable or array element this expression names, for an assignment to an element of
    // it (x(0)(1) = 5); null when it names none. An array element is made unshared first.
    virtual Variant* Place(Interpreter& in) const
    {
        (void)in;
        return nullptr;
    }
    // Runs the expression as a call statement (result dropped).
    virtual void CallStatement(Interpreter& in) const;
};

using ExprPtr = std::unique_ptr<Expr>;
using ExprList = std::vector<ExprPtr>;

struct LiteralExpr : Expr {
    Variant value;
    explicit LiteralExpr(Variant v) : value(std::move(v)) {}
    Variant Eval(Interpreter&) const override { return value; }
    bool Hard() const override { return true; }
};

// An omitted argument: f(a, , c).
struct MissingExpr : Expr {
    Variant Eval(Interpreter&) const override { return Variant(); }
};

// What a name stands for, decided after parsing.
struct Binding {
    enum Kind : uint8_t {
        Unbound,
        Local,      // slot of the running procedure's frame
        Global,     // slot of the global variables
        Field,      // field of the class instance the running method belongs to (Me)
        Constant,   // value known when parsing
        GlobalProc, // a script Function or Sub
        MemberProc, // a method or property of the running method's class
        Builtin,    // a built-in function
        Late,       // called (f(x), f x) but unknown when parsed: a procedure Execute may add
        Undefined,  // no such name (Option Explicit)
    } kind = Unbound;
    int slot = -1;
    const ProcDef* proc = nullptr;
    const BuiltinDef* builtin = nullptr;
    std::string memberName; // MemberProc: lower-case name
    Variant constant;
    // A Local the procedure uses without Dim: a global of that name that ExecuteGlobal adds
    // later is meant instead, as names resolve when the code runs.
    bool implicitLocal = false;
};

// A bare name, maybe with arguments: x, f(1, 2), a(i).
struct NameExpr : Expr {
    std::string name;  // as written
    std::string lower;
    bool hasArgs = false; // written with parentheses
    ExprList args;
    Binding bind;
    bool isReturnTarget = false; // assigned to: inside a function its own name is its result
    bool isCallStatement = false; // "f" or "f a, b" as a statement
    // implicitLocal: the global slot found for the name (-1: none) as of a count of global
    // names; looked up again when ExecuteGlobal has added globals since.
    mutable size_t globalsSeen = 0;
    mutable int globalSlot = -1;

    Variant Eval(Interpreter& in) const override;
    Variant* Ref(Interpreter& in) const override;
    // The variable slot of a Local, Global or Field binding, arguments or not.
    Variant* RefUnchecked(Interpreter& in) const;
    bool ArrayElement(Interpreter& in, size_t& offset) const override;
    void Assign(Interpreter& in, Variant value, bool isSet) const override;
    void CallStatement(Interpreter& in) const override;
    Variant* Place(Interpreter& in) const override;
};

// obj.name, obj.name(args), and .name inside With (object null).
struct MemberExpr : Expr {
    ExprPtr object; // null: the object of the innermost With
    std::string name;
    std::string lower;
    bool hasArgs = false;
    ExprList args;
    mutable MemberCache member; // the member `lower` resolved to on the last object kind

    Variant Eval(Interpreter& in) const override;
    void Assign(Interpreter& in, Variant value, bool isSet) const override;
    void CallStatement(Interpreter& in) const override;
};

// A call on the value of an expression: f(1)(2), obj.items(0)(1).
struct IndexExpr : Expr {
    ExprPtr base;
    ExprList args;
    Variant Eval(Interpreter& in) const override;
    void Assign(Interpreter& in, Variant value, bool isSet) const override;
    Variant* Place(Interpreter& in) const override;
};

// (expr): also makes an argument ByVal.
struct ParenExpr : Expr {
    ExprPtr inner;
    Variant Eval(Interpreter& in) const override { return inner->Eval(in); }
    bool Hard() const override { return inner->Hard(); }
};

enum class BinOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge, Is, And, Or, Xor, Eqv, Imp };

struct BinaryExpr : Expr {
    BinOp op;
    ExprPtr left, right;
    Variant Eval(Interpreter& in) const override;
};

struct UnaryExpr : Expr {
    bool isNot = false; // Not, else unary minus (unary plus is dropped)
    ExprPtr operand;
    Variant Eval(Interpreter& in) const override;
};

struct NewExpr : Expr {
    std::string className;
    const ClassDef* cls = nullptr;
    Variant Eval(Interpreter& in) const override;
};

struct MeExpr : Expr {
    Variant Eval(Interpreter& in) const override;
};

// ---- statements -------------------------------------------------------------------------

struct Stmt {
    int line = 0;
    virtual ~Stmt() = default;
    virtual Flow Exec(Interpreter& in) const = 0;
};
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct AssignStmt : Stmt {
    ExprPtr target, value;
    bool isSet = false;
    Flow Exec(Interpreter& in) const override;
};

// `s = s & a & b`: a variable joined with texts and assigned back to itself. When the
// variable holds a text no other value shares, the pieces are appended to it in place, so
// that building a text piece by piece in a loop takes linear time; otherwise it runs as the
// assignment it is.
struct AppendStmt : AssignStmt {
    static constexpr size_t kMaxPieces = 8;
    std::vector<const Expr*> pieces; // the right operands of the & chain, left to right (owned by `value`)
    bool literalsOnly = false;       // every piece is a literal: literalText is their joined text
    std::string literalText;
    Flow Exec(Interpreter& in) const override;
};

struct CallStmt : Stmt {
    ExprPtr call;
    Flow Exec(Interpreter& in) const override;
};

// Dim / ReDim of one variable with bounds.
struct ArrayDecl {
    ExprPtr target; // a NameExpr without arguments
    ExprList bounds;
};

struct DimStmt : Stmt {
    std::vector<ArrayDecl> arrays; // only the declarations that have bounds or ()
    Flow Exec(Interpreter& in) const override;
};

struct ReDimStmt : Stmt {
    bool preserve = false;
    std::vector<ArrayDecl> arrays;
    Flow Exec(Interpreter& in) const override;
};

struct EraseStmt : Stmt {
    ExprList targets;
    Flow Exec(Interpreter& in) const override;
};

struct IfStmt : Stmt {
    struct Branch {
        ExprPtr cond;
        Block body;
    };
    std::vector<Branch> branches;
    Block elseBody;
    Flow Exec(Interpreter& in) const override;
};

struct SelectStmt : Stmt {
    struct Case {
        ExprList values;
        Block body;
    };
    ExprPtr test;
    std::vector<Case> cases;
    bool hasElse = false;
    Block elseBody;
    Flow Exec(Interpreter& in) const override;
};

struct ForStmt : Stmt {
    ExprPtr var;
    ExprPtr from, to, step;
    Block body;
    Flow Exec(Interpreter& in) const override;
};

struct ForEachStmt : Stmt {
    ExprPtr var;
    ExprPtr collection;
    Block body;
    Flow Exec(Interpreter& in) const override;
};

struct DoStmt : Stmt {
    enum Test { None, While, Until };
    Test preTest = None, postTest = None;
    ExprPtr preCond, postCond;
    Block body;
    Flow Exec(Interpreter& in) const override;
};

struct WithStmt : Stmt {
    ExprPtr object;
    Block body;
    Flow Exec(Interpreter& in) const override;
};

struct ExitStmt : Stmt {
    Flow flow = Flow::ExitProc;
    Flow Exec(Interpreter&) const override { return flow; }
};

struct OnErrorStmt : Stmt {
    bool resumeNext = false;
    Flow Exec(Interpreter& in) const override;
};

// ---- procedures and classes -------------------------------------------------------------

struct Param {
    std::string name;
    bool byRef = true;
};

struct ProcDef {
    enum Kind { Sub, Function, PropertyGet, PropertyLet, PropertySet } kind = Sub;
    std::string name;
    std::string lower;
    std::vector<Param> params;
    int returnSlot = -1; // Function and Property Get
    int localCount = 0;
    std::unordered_map<std::string, int> locals; // lower-case name -> slot
    std::unordered_set<std::string> implicitLocals; // locals that no Dim or parameter declares
    std::unordered_map<std::string, Variant> constants;
    Block body;
    bool isPublic = true;
    bool isDefault = false;
    const ClassDef* owner = nullptr;
    int line = 0;
};

struct ClassDef {
    std::string name;
    std::string lower;
    struct Field {
        std::string name;
        bool isPublic = true;
        std::vector<int> bounds; // Dim a(3): fixed array field
        bool dynamicArray = false;
    };
    std::vector<Field> fields;
    std::unordered_map<std::string, int> fieldIndex;
    struct Member {
        const ProcDef* method = nullptr; // Sub or Function
        const ProcDef* get = nullptr;
        const ProcDef* let = nullptr;
        const ProcDef* set = nullptr;
    };
    std::unordered_map<std::string, Member> members;
    std::string defaultMember; // lower-case, empty when none
    const ProcDef* initialize = nullptr;
    const ProcDef* terminate = nullptr;
    std::vector<std::unique_ptr<ProcDef>> procs;
};

// A parsed script: global code, procedures, classes and the global slots.
struct Program {
    Block globalCode;
    std::vector<std::unique_ptr<ProcDef>> procs;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::unordered_map<std::string, int> globalSlots;           // variables
    std::unordered_map<std::string, const ProcDef*> globalProcs; // functions and subs
    std::unordered_map<std::string, const ClassDef*> classIndex;
    std::unordered_map<std::string, Variant> constants;
    std::vector<std::string> globalNames; // slot -> name as written
    std::unordered_set<std::string> implicitGlobals; // used without Dim: ExecuteGlobal may Dim them
    bool optionExplicit = false;
};

} // namespace trelk::script
