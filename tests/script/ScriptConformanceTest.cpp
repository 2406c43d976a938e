// Rules of the language that scripts written by VBScript programmers rely on and that are
// easy to get wrong: statement forms, comparisons of mixed subtypes, result subtypes, error
// numbers and the less common built-in objects. Each row is a small program and what it prints.
#include "ScriptTestSite.h"

#include <gtest/gtest.h>

namespace trelk::script::test {
namespace {

struct Case {
    const char* rule;
    const char* script;
    const char* expected;
};

void RunTable(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(RunScript(c.script), c.expected) << c.script;
    }
}

TEST(ScriptConformance, StatementForms)
{
    RunTable({
        {"a call statement whose parenthesised first argument goes on with an operator",
         "Sub S(a): Print a: End Sub\nSub T(a, b): Print a, b: End Sub\nClass C\nSub M(a): Print a: End Sub\nEnd Class\n"
         "S(10)+5\nT(10)*3, 7\nSet o = New C\no.M(10)+5\nS(10 \\ 2) + 1\nS(1) & \"x\"",
         "15\n30 7\n15\n6\n1x"},
        {"End If, End Sub, End Function, End Class and End Property right after a statement",
         "If False Then\nx = 1\nElse x = 3 End If\nSub P\nx = x + 1 End Sub\nFunction F\nF = 2 End Function\n"
         "Class K\nPublic v End Class\nClass Q\nProperty Get G\nG = 5 End Property\nEnd Class\nP\nSet k = New K\nk.v = 1\n"
         "Set q = New Q\nPrint x, F(), k.v, q.G",
         "4 2 1 5"},
        {"Not as the right operand of a comparison", "Print True <> Not True, False = Not True, 1 < Not 0", "True True False"},
        {"procedures inside an If are defined; Const and Dim in a single-line If",
         "If False Then\nSub Inner\nPrint \"inner\"\nEnd Sub\nEnd If\nInner\nIf False Then Const c = \"s\"\n"
         "If True Then Dim d: d = 4\nPrint c, d",
         "inner\ns 4"},
        {"a parenthesised callee or receiver",
         "Function F(a)\nF = a * 2\nPrint \"F\", a\nEnd Function\nClass C\nPublic p\nSub Class_Initialize: p = 7: End Sub\n"
         "Sub M(): Print \"m\": End Sub\nEnd Class\ny = (F)(4)\nCall (((F))) (5)\nPrint y, (New C).p\nCall (New C).M()\nx = (New C).p + 1\nPrint x",
         "F 4\nF 5\n8 7\nm\n8"},
        {"& before a name that starts with h or o, >< and the single-line If ended by a colon",
         "hi = \"there\": ok = \"!\"\nPrint \"x\" &hi &ok, 2 >< 1, 2 >< 2\nIf False Then :\nPrint \"after\"\nIf False Then : Print \"no\"",
         "xthere! True False\nafter"},
        {"Property as a loop variable", "For property = 1 To 2: Print property: Next", "1\n2"},
        {"a continuation line that starts with a member of the With object",
         "Class C\nFunction R(): R = \"r\": End Function\nEnd Class\nWith New C\nx = .R() & _\n    .R()\nPrint .R(), _\n    .R()\nEnd With\nPrint x",
         "r r\nrr"},
        {"hex literals take the subtype their value needs",
         "Print TypeName(&h10&), TypeName(&H8000), &H8000, TypeName(&HFFFFFFFF), &HFFFFFFFF", "Integer Long 32768 Integer -1"},
        {"&O8 is a syntax error", "x = 1\nx = &O8", "error 1002 at 1"},
    });
}

} // namespace
} // namespace trelk::script::test
