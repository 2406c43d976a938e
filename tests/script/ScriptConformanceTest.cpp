// Rules of the language that scripts written by VBScript programmers rely on and that are
// easy to get wrong: statement forms, comparisons of mixed subtypes, result subtypes, error
// numbers and the less common built-in objects. Each row is a small program and what it prints.
#include "ScriptCaseTable.h"

#include <gtest/gtest.h>

namespace trelk::script::test {
namespace {

TEST(ScriptConformance, StatementForms)
{
    RunTable({
        {"a call statement whose parenthesised first argument goes on with an operator",
         "Sub S(a): Print a: End Sub\nSub T(a, b): Print a, b: End Sub\nClass C\nSub M(a): Print a: End "
         "Sub\nEnd Class\n"
         "S(10)+5\nT(10)*3, 7\nSet o = New C\no.M(10)+5\nS(10 \\ 2) + 1\nS(1) & \"x\"",
         "15\n30 7\n15\n6\n1x"},
        {"End If, End Sub, End Function, End Class and End Property right after a statement",
         "If False Then\nx = 1\nElse x = 3 End If\nSub P\nx = x + 1 End Sub\nFunction F\nF = 2 End Function\n"
         "Class K\nPublic v End Class\nClass Q\nProperty Get G\nG = 5 End Property\nEnd Class\nP\nSet k = "
         "New K\nk.v = 1\n"
         "Set q = New Q\nPrint x, F(), k.v, q.G",
         "4 2 1 5"},
        {"Not as the right operand of a comparison", "Print True <> Not True, False = Not True, 1 < Not 0",
         "True True False"},
        {"procedures inside an If are defined; Const and Dim in a single-line If",
         "If False Then\nSub Inner\nPrint \"inner\"\nEnd Sub\nEnd If\nInner\nIf False Then Const c = \"s\"\n"
         "If True Then Dim d: d = 4\nPrint c, d",
         "inner\ns 4"},
        {"a parenthesised callee or receiver",
         "Function F(a)\nF = a * 2\nPrint \"F\", a\nEnd Function\nClass C\nPublic p\nSub Class_Initialize: p "
         "= 7: End Sub\n"
         "Sub M(): Print \"m\": End Sub\nEnd Class\ny = (F)(4)\nCall (((F))) (5)\nPrint y, (New C).p\nCall "
         "(New C).M()\nx = (New C).p + 1\nPrint x",
         "F 4\nF 5\n8 7\nm\n8"},
        {"& before a name that starts with h or o, >< and the single-line If ended by a colon",
         "hi = \"there\": ok = \"!\"\nPrint \"x\" &hi &ok, 2 >< 1, 2 >< 2\nIf False Then :\nPrint "
         "\"after\"\nIf False Then : Print \"no\"",
         "xthere! True False\nafter"},
        {"Property as a loop variable", "For property = 1 To 2: Print property: Next", "1\n2"},
        {"a continuation line that starts with a member of the With object",
         "Class C\nFunction R(): R = \"r\": End Function\nEnd Class\nWith New C\nx = .R() & _\n    "
         ".R()\nPrint .R(), _\n    .R()\nEnd With\nPrint x",
         "r r\nrr"},
        {"hex literals take the subtype their value needs",
         "Print TypeName(&h10&), TypeName(&H8000), &H8000, TypeName(&HFFFFFFFF), &HFFFFFFFF",
         "Integer Long 32768 Integer -1"},
        {"&O8 is a syntax error", "x = 1\nx = &O8", "error 1002 at 1"},
    });
}

TEST(ScriptConformance, ComparisonsOfMixedSubtypes)
{
    RunTable({
        {"a text against a Boolean compares with the Boolean's text",
         "b = True: s = \"True\"\nPrint \"True\" = True, \"true\" <> True, \"False\" = False, \"x\" < True, "
         "s = b",
         "True True True False True"},
        {"only a number literal written in the comparison converts the other side's text",
         "Const F = 5\nPrint \"abc\" = -5, \"abc\" = F, \"010\" = (5+5), \"010\" = CInt(10), \"010\" = 10, "
         "10 = \"10.0\"",
         "False False False False True True"},
        {"a text that is no number against a number literal is a type mismatch", "x = \"abc\" = 5.5",
         "error 13 at 0"},
        {"Select Case on a number passes over a text case",
         "Select Case 3\nCase \"test\": Print \"no\"\nCase 3: Print \"three\"\nEnd Select", "three"},
    });
}

TEST(ScriptConformance, ResultSubtypes)
{
    RunTable({
        {"the logical operators on Empty give a Long",
         "Print TypeName(Empty And Empty), TypeName(Empty Or Empty), TypeName(Empty Xor Empty), "
         "TypeName(Empty Eqv Empty), "
         "TypeName(Empty Imp Empty), TypeName(Not Empty), Not Empty",
         "Long Long Long Long Long Long -1"},
        {"Imp with Null",
         "x = CByte(0) Imp Null: Print x, TypeName(x), Empty Imp Null, IsNull(1 Imp Null), Null Imp True",
         "255 Byte -1 True True"},
        {"unary minus binds tighter than ^", "Print -3^2, 2^-1, -2^3, 10 - 3^2", "9 0.5 -8 1"},
        {"#TRUE# and #FALSE# are truth values; CByte(True) is 255",
         "If \"#TRUE#\" Then Print \"yes\"\nPrint CBool(\"#TRUE#\"), CBool(\"#false#\"), CByte(True), "
         "TypeName(CByte(True)), CByte(False)",
         "yes\nTrue False 255 Byte 0"},
    });
}

TEST(ScriptConformance, AssignmentsAndDefaultMembers)
{
    RunTable({
        {"assignment to an element of an array held in an array",
         "Class C\nEnd Class\nx = Array(Array(1, 2), 3)\ny = x\nx(0)(1) = 5\nSet x(0)(0) = New C\nPrint "
         "x(0)(1), TypeName(x(0)(0)), y(0)(1)",
         "5 C 2"},
        {"three levels deep, with subscripts that change the outer array",
         "Function Grow(n)\nReDim Preserve x(3)\nGrow = n\nEnd Function\nx = Array(Array(Array(0, 0)), "
         "1)\nx(0)(0)(Grow(1)) = 7\nPrint x(0)(0)(1), UBound(x)",
         "7 3"},
        {"a space before the subscripts of an assigned element",
         "Dim arr(2)\narr (0) = 1\narr (1 + 1) = 3\nPrint arr(0), arr(2)", "1 3"},
        {"x() on an object gives its default value",
         "Class D\nPublic Default Property Get V: V = 42: End Property\nEnd Class\nSet x = New D\nPrint x()",
         "42"},
        {"a Property Let given an object without a default member receives the object",
         "Class O\nEnd Class\nClass H\nPublic got\nProperty Let P(v): got = TypeName(v): End Property\nEnd "
         "Class\n"
         "Set h = New H\nh.P = New O\nPrint h.got",
         "O"},
        {"Stop does nothing", "x = 1\nStop\nPrint x", "1"},
    });
}

// The error numbers a script sees for the usual mistakes; with On Error Resume Next each
// row prints Err.Number after the failing statement.
TEST(ScriptConformance, ErrorNumbers)
{
    RunTable({
        {"a For bound that fails: the body runs once, then Next finds no loop",
         "On Error Resume Next\nFor i = 1 To \"abc\"\nPrint \"body\", Err.Number\nNext\nPrint Err.Number",
         "body 13\n92"},
        {"arguments to a scalar field, and () after it",
         "Class C\nPublic s, a(2)\nEnd Class\nSet o = New C\nOn Error Resume Next\nx = o.s(0)\nPrint "
         "Err.Number\nErr.Clear\nx = o.s()\n"
         "Print Err.Number\nErr.Clear\nx = o.a()\nPrint Err.Number",
         "438\n5\n9"},
        {"() after a variable: 13 for a scalar, 9 for an array",
         "Dim a(1)\ns = 1\nOn Error Resume Next\nx = s()\nPrint Err.Number\nErr.Clear\nx = a()\nPrint "
         "Err.Number",
         "13\n9"},
        {"ReDim of a fixed array", "Dim a(2)\nOn Error Resume Next\nReDim a(3)\nPrint Err.Number", "10"},
        {"Erase and New of names that are not declared",
         "On Error Resume Next\nErase nowhere\nPrint Err.Number\nErr.Clear\nSet x = New Nowhere\nPrint "
         "Err.Number",
         "500\n500"},
        {"Set on a property that has only a Property Let",
         "Class C\nProperty Let P(v): End Property\nEnd Class\nSet o = New C\nOn Error Resume Next\nSet o.P "
         "= New C\nPrint Err.Number",
         "438"},
        {"an element assignment on a value that is no array",
         "x = 1\nOn Error Resume Next\nx(0)(0) = 5\nPrint Err.Number", "13"},
    });
}

TEST(ScriptConformance, ErrSingleAndConstants)
{
    RunTable({
        {"Err.Raise keeps source, description, help file and help context",
         "On Error Resume Next\nErr.Raise 1001, \"Src\", \"Desc\", \"help.chm\", 17\n"
         "Print Err.Number, Err.Source, Err.Description, Err.HelpFile, Err.HelpContext\nErr.Clear\nPrint "
         "\"[\" & Err.HelpFile & \"]\", Err.HelpContext",
         "1001 Src Desc help.chm 17\n[] 0"},
        {"a runtime error after a raised one has no help file",
         "On Error Resume Next\nErr.Raise 1, , , \"h\", 2\nx = 1 / 0\nPrint Err.Number, \"[\" & Err.HelpFile "
         "& \"]\"",
         "11 []"},
        {"the Single subtype",
         "x = CSng(1.1)\nPrint TypeName(x), VarType(x), x, x * 2, TypeName(x + CInt(1)), TypeName(x + "
         "CLng(1)), TypeName(x * 1.5), TypeName(-x)",
         "Single 4 1.1 2.2 Single Double Double Single"},
        {"CSng rounds to seven digits and overflows past its range",
         "Print CSng(1/3), CSng(123456789)\nOn Error Resume Next\nx = CSng(1E+39)\nPrint Err.Number",
         "0.3333333 1.234568E+08\n6"},
        {"Timer is a Single; Abs, Int, Fix and Round keep it one",
         "x = CSng(-2.5)\nPrint TypeName(Timer), TypeName(Abs(x)), Int(x), TypeName(Fix(x)), Round(x), "
         "TypeName(Round(x, 1))",
         "Single Single -3 Single -2 Single"},
        {"vbDecimal and vbFirstJan1", "Print vbDecimal, vbFirstJan1, vbFirstFourDays, vbFirstFullWeek",
         "14 1 2 3"},
    });
}

TEST(ScriptConformance, RegExp)
{
    RunTable({
        {"Test, Execute, Matches and SubMatches",
         "Set re = New RegExp\nre.Pattern = \"(\\w+)@(\\w+)\\.com\"\nre.Global = True\ns = \"mail "
         "ann@foo.com and bob@bar.com\"\n"
         "Print re.Test(s), re.Test(\"none\"), TypeName(re)\nSet ms = re.Execute(s)\n"
         "Print ms.Count, ms(0), ms(0).FirstIndex, ms(0).Length, ms(1).SubMatches(0), "
         "ms.Item(1).SubMatches.Count\n"
         "For Each m In ms\nFor Each g In m.SubMatches\nPrint m.Value, g\nNext\nNext",
         "True False IRegExp2\n2 ann@foo.com 5 11 bob 2\nann@foo.com ann\nann@foo.com foo\nbob@bar.com "
         "bob\nbob@bar.com bar"},
        {"without Global only the first match counts",
         "Set re = New RegExp\nre.Pattern = \"\\d\"\nPrint re.Execute(\"a1b2\").Count, re.Replace(\"a1b2\", "
         "\"#\"), re.Global",
         "1 a#b2 False"},
        {"Replace fills in groups, the match and its surroundings",
         "Set re = New RegExp\nre.Pattern = \"(b)(c)?\"\nre.Global = True\n"
         "Print re.Replace(\"abd\", \"[$1|$2|$&|$$|$0]\"), re.Replace(\"xbz\", \"<$`$'>\"), "
         "re.Replace(\"bc\", \"$12\")",
         "a[b||b|$|$0]d x<xz>z b2"},
        {"empty matches advance one character",
         "Set re = New RegExp\nre.Pattern = \"x*\"\nre.Global = True\nPrint re.Replace(\"abc\", \"-\"), "
         "re.Execute(\"ab\").Count",
         "-a-b-c- 3"},
        {"IgnoreCase and Multiline; $ ends the whole text otherwise",
         "Set re = New RegExp\nre.Pattern = \"^B$\"\nt = \"a\" & vbLf & \"b\"\nPrint re.Test(t), "
         "re.Test(\"b\" & vbLf)\n"
         "re.IgnoreCase = True: re.Multiline = True\nPrint re.Test(t), re.IgnoreCase, re.Multiline",
         "False False\nTrue True True"},
        {"positions count characters",
         "Set re = New RegExp\nre.Pattern = \"b+\"\nSet m = re.Execute(\"\xC3\xA9\xC3\xA9"
         "bb\")(0)\nPrint m.FirstIndex, m.Length",
         "2 2"},
        {"a pattern that is no regular expression",
         "Set re = New RegExp\nre.Pattern = \"(a\"\nOn Error Resume Next\nx = re.Test(\"a\")\nPrint "
         "Err.Number",
         "5017"},
        {"a pattern that backtracks without end fails instead of hanging",
         "Set re = New RegExp\nre.Pattern = \"^(a+)+$\"\nOn Error Resume Next\nx = re.Test(String(40, \"a\") "
         "& \"!\")\nPrint Err.Number",
         "28"},
    });
}

TEST(ScriptConformance, ScriptTextAndProcedureReferences)
{
    RunTable({
        {"Eval sees the running procedure's variables",
         "Function F(a)\nDim b: b = 3\nF = Eval(\"a * b + 1\")\nEnd Function\nPrint F(2), Eval(\"1 + 2 = "
         "3\"), TypeName(Eval(\"Null\"))",
         "7 True Null"},
        {"Execute runs statements in the running procedure's scope",
         "g = 1\nSub S()\nDim l: l = 5\nExecute \"l = l * 2: g = g + l\"\nPrint l\nEnd Sub\nS\nPrint g",
         "10\n11"},
        {"Execute inside a class method sees its fields and members",
         "Class C\nPrivate n\nFunction Two(): Two = 2: End Function\nSub Run(): Execute \"n = Two() * 21\": "
         "Print n: End Sub\nEnd Class\nSet c = New C\nc.Run",
         "42"},
        {"ExecuteGlobal defines variables, functions and classes the script then uses",
         "ExecuteGlobal \"Dim counter: counter = 4\" & vbCrLf & \"Function Twice(x): Twice = 2 * x: End "
         "Function\" & vbCrLf & "
         "\"Class K: Public v: End Class\"\nSub Use()\nSet k = New K\nk.v = Twice(counter)\ncounter = "
         "counter + 1\nPrint k.v, TypeName(k)\nEnd Sub\n"
         "Use\nCall Twice(1)\nPrint counter",
         "8 K\n5"},
        {"an array that ExecuteGlobal adds, used by code parsed before",
         "Sub Fill\nlist(1) = \"b\"\nEnd Sub\nExecuteGlobal \"Dim list(2)\"\nFill\nlist(0) = \"a\"\nPrint "
         "Join(list, \"-\"), list(1)",
         "a-b- b"},
        {"an error in the text is raised where Execute was called",
         "On Error Resume Next\nExecute \"x = 1 / 0: Print \"\"not here\"\"\"\nPrint "
         "Err.Number\nErr.Clear\nExecute \"x = (\"\nPrint Err.Number\nErr.Clear\nx = "
         "Eval(\"nosuch(1)\")\nPrint Err.Number",
         "11\n1023\n13"},
        {"GetRef gives a callable reference to a procedure",
         "Function Add(a, b): Add = a + b: End Function\nSub Bump(ByRef v): v = v + 1: End Sub\nSet f = "
         "GetRef(\"Add\")\nSet g = GetRef(\"bump\")\n"
         "n = 1\ng n\nCall g(n)\nPrint f(2, 3), n, TypeName(f)\nOn Error Resume Next\nSet h = "
         "GetRef(\"Nowhere\")\nPrint Err.Number",
         "5 3 Object\n5"},
        {"variables of global code are globals for procedures written above it",
         "Sub Show: Print x(1): End Sub\nx = Array(1, 2)\nShow", "2"},
        {"an array used before the ReDim that declares it further down",
         "Sub S\nFor i = 0 To 2\nIf i > 0 Then a(i - 1) = i\nReDim Preserve a(i)\nNext\nPrint Join(a, "
         "\",\")\nEnd Sub\nS",
         "1,2,"},
    });
}

} // namespace
} // namespace trelk::script::test
