// The engine interface the profile store and start-up use: parse once, start, call global
// functions with host values and ByRef results, errors reported to the site first.
#include "ScriptTestSite.h"

#include "platform/base/Prompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace trelk::script::test {
namespace {

// Runs host-side checks of the script engine. A fixed rule script is loaded into an engine whose
// errors go to a recording site, then its functions are called by name with Variant arguments, and
// ByRef results are read back from the same array. Failures are checked twice, in the site's list
// and in LastError. Later tests pass whole scripts to RunScript, which yields printed output or an
// "error N at L" text. The site must be attached before parsing, and Start follows a successful
// parse.
const char* const kRules = R"(Option Explicit
Dim calls
calls = 0

' A writing hook: 0 done, 1 refused with a message number, other values ask a question.
Function SetVal(element, value, ByRef msgNumber, answer, ByRef msgStyle)
    calls = calls + 1
    If value > 100 Then
        msgNumber = 512
        SetVal = 1
    ElseIf value > 50 And answer <> vbYes Then
        msgNumber = 513
        msgStyle = vbYesNo + vbQuestion
        SetVal = 2
    Else
        SetVal = 0
    End If
End Function

Function CallCount()
    CallCount = calls
End Function

Function Broken(x)
    Broken = x * "abc"
End Function
)";

// The site is declared before the engine, so it is destroyed after it, and the pointer given to
// SetScriptSite stays valid for the engine's whole life. Keep that member order.
struct Engine {
    RecordingSite site;
    ScriptEngine engine;
    explicit Engine(const char* source)
    {
        engine.SetScriptSite(&site);
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(engine.ParseScriptText(source));
        EXPECT_TRUE(engine.Start());
    }
};

TEST(ScriptEngine, HookCallsFollowTheResultConvention)
{
    Engine e(kRules);
    struct Row {
        int32_t value;
        int32_t answer;
        int32_t result, msgNumber, msgStyle;
    };
    // 10 passes both limits and gives 0. 500 is over 100, so it is refused with 512 and the style
    // stays 0. 60 without an answer asks question 513 with style 4 + 32 = 36; with answer 6
    // (vbYes) the ElseIf fails and the value is accepted.
    for (const Row& r : std::vector<Row>{{10, 0, 0, 0, 0}, {500, 0, 1, 512, 0}, {60, 0, 2, 513, 36}, {60, 6, 0, 0, 0}}) {
        // The arguments are built anew for each row, so a message number written ByRef by one row
        // cannot show up in the next.
        SCOPED_TRACE(r.value);
        // element (none here), new value, out message number, answer, out message style
        Variant args[] = {Variant::Nothing(), Variant(r.value), Variant(int32_t(0)), Variant(r.answer), Variant(int32_t(0))};
        Variant result;
        ASSERT_TRUE(e.engine.CallFunction("SetVal", args, &result));
        EXPECT_EQ(result.ToLong(), r.result);
        EXPECT_EQ(args[2].ToLong(), r.msgNumber);
        EXPECT_EQ(args[4].ToLong(), r.msgStyle);
    }
    // global state lives between calls, and through the global object too
    Variant calls;
    // The lower-case name also proves that lookup by the host ignores case. The count is 4, one
    // for each row above, as CallCount itself adds nothing.
    ASSERT_TRUE(e.engine.CallFunction("callcount", {}, &calls));
    EXPECT_EQ(calls.ToLong(), 4);
    auto global = e.engine.GetScriptDispatch();
    ASSERT_TRUE(global);
    EXPECT_EQ(InvokeMember(*global, "CallCount", InvokeKind::Call).ToLong(), 4);
    EXPECT_TRUE(e.site.errors.empty());
}

// 4000000000 does not fit a signed 32-bit integer; read as one it would turn negative and so would
// its half. 462562500 does fit, and the script then sees an ordinary Long.
TEST(ScriptEngine, UnsignedArgumentsKeepTheirValue)
{
    Engine e("Function Half(f)\nHalf = f / 2\nEnd Function\nFunction Kind(f)\nKind = TypeName(f)\nEnd Function");
    Variant args[] = {Variant(uint32_t(4000000000u))};
    Variant result;
    ASSERT_TRUE(e.engine.CallFunction("Half", args, &result));
    EXPECT_EQ(result.ToDouble(), 2000000000.0);
    Variant small[] = {Variant(uint32_t(462562500u))};
    ASSERT_TRUE(e.engine.CallFunction("Kind", small, &result));
    EXPECT_EQ(result.ToString(), "Long");
}

TEST(ScriptEngine, FailedCallsTellTheSiteFirst)
{
    Engine e(kRules);
    Variant result;
    EXPECT_FALSE(e.engine.CallFunction("NoSuchHook", {}, &result));
    ASSERT_EQ(e.site.errors.size(), 1u);
    EXPECT_EQ(e.engine.LastError().number, 438);
    EXPECT_EQ(e.site.errors[0].description, "Object doesn't support this property or method: 'NoSuchHook'");

    Variant args[] = {Variant(int32_t(2))};
    EXPECT_FALSE(e.engine.CallFunction("Broken", args, &result));
    ASSERT_EQ(e.site.errors.size(), 2u);
    EXPECT_EQ(e.site.errors[1].line, 24); // counted from 0
    EXPECT_EQ(e.site.errors[1].description, "Type mismatch");
    EXPECT_EQ(e.engine.LastError().number, 13);

    // through the global object: the site is told, then the call throws
    auto global = e.engine.GetScriptDispatch();
    EXPECT_THROW(InvokeMember(*global, "Broken", InvokeKind::Call, args), ScriptError);
    EXPECT_EQ(e.site.errors.size(), 3u);
    // the engine stays usable
    Variant calls;
    EXPECT_TRUE(e.engine.CallFunction("CallCount", {}, &calls));
}

TEST(ScriptEngine, SyntaxErrorFailsTheParseWithLineAndText)
{
    RecordingSite site;
    ScriptEngine engine;
    engine.SetScriptSite(&site);
    EXPECT_FALSE(engine.ParseScriptText("Function F()\n  x = (1 + \nEnd Function\n"));
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(site.errors[0].line, 1);
    EXPECT_EQ(site.errors[0].description, "Expected expression");
    EXPECT_EQ(engine.LastError().number, 1023);
    // After a failed parse F must not be callable, although its header was read before the error
    // on the next line.
    EXPECT_FALSE(engine.CallFunction("F", {}));
}

TEST(ScriptEngine, AvailabilityCheck) { EXPECT_TRUE(ScriptEngineAvailable()); }

TEST(ScriptEngine, TheInstalledRuleScriptParsesAndStarts)
{
    std::ifstream in(std::string(TRELK_SOURCE_DIR) + "/data/profiletemplate/DataProfile.vbs", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that cannot be opened leaves the text empty, so the test stops here instead of
    // checking an empty script.
    ASSERT_FALSE(text.str().empty());
    RecordingSite site;
    ScriptEngine engine;
    engine.SetScriptSite(&site);
    EXPECT_TRUE(engine.ParseScriptText(text.str()));
    EXPECT_TRUE(engine.Start());
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(site.errors.empty()) << site.errors.front().description;
}

// Hostile scripts end with an error, never by taking the host down.
TEST(ScriptEngine, RunawayScriptsEndWithAnError)
{
    struct Row {
        const char* rule;
        std::string script;
        uint64_t steps;
        std::string expected;
    };
    // A row with a step count would otherwise run on: in R, Resume Next traps each stack error and
    // the second R recurses again, so only the budget ends it, and that error is not resumed. The
    // other rows reach a stack or memory limit by themselves; ReDim a(100000, 100000), for one,
    // asks for about ten thousand million elements.
    const std::vector<Row> rows = {
        {"deep recursion through a class method",
         "Class C\nFunction F(n): F = Me.F(n + 1): End Function\nEnd Class\nSet c = New C\nx = c.F(0)", 0,
         "error 28 at 1"},
        {"recursion that resumes on error and recurses again ends under a step budget",
         "Sub R()\nOn Error Resume Next\nR: R\nEnd Sub\nR", 200000, "error 1234567 at 2"},
        {"deeply nested parentheses", "x = " + std::string(20000, '(') + "1" + std::string(20000, ')'), 0,
         "error 28 at 0"},
        {"a very long chain of operators",
         "x = 1" +
             [] {
                 std::string s;
                 for (int i = 0; i < 5000; ++i)
                     s += " + 1";
                 return s;
             }(),
         0, "error 28 at 0"},
        {"an endless loop under a step budget", "Do: x = x + 1: Loop", 10000, "error 1234567 at 0"},
        {"a huge array", "ReDim a(100000, 100000)", 0, "error 7 at 0"},
        {"many large arrays", "Dim a(20)\nFor i = 0 To 20\na(i) = Array(0): ReDim x(4000000): a(i) = x\nNext",
         0, "error 7 at 2"},
        {"a huge string", "s = Space(1000000000)", 0, "error 14 at 0"},
        {"many large strings", "Dim a(100)\nFor i = 0 To 100\na(i) = Space(10000000) & i\nNext", 0,
         "error 14 at 2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        EXPECT_EQ(RunScript(r.script, r.steps), r.expected);
    }
}

// Each object or array holds the one made before it, so dropping the last one releases 60000 in a
// row. Freeing them by nested calls would go 60000 levels deep.
TEST(ScriptEngine, LongChainsOfObjectsAreReleasedWithoutRecursion)
{
    // A linked list of 60000 script objects and a deeply nested array.
    EXPECT_EQ(RunScript("Class N\nPublic nx\nEnd Class\nSet head = Nothing\nFor i = 1 To 60000\nSet n = New N\nSet n.nx = head\nSet head = n\nNext\n"
                        "a = Array()\nFor i = 1 To 60000\na = Array(a)\nNext\nPrint \"built\""),
              "built");
    // A cycle is broken when the engine goes away (LeakSanitizer checks this one).
    EXPECT_EQ(RunScript("Class N\nPublic nx\nEnd Class\nSet a = New N\nSet a.nx = a\nPrint TypeName(a.nx)"), "N");
}

// Answers No to every question and keeps the last text and style, so a script's MsgBox can be
// checked without a window.
class FakePrompt : public IPrompt {
public:
    PromptAnswer Show(const std::string& text, unsigned style, int) override
    {
        shown = text;
        shownStyle = style;
        return PromptAnswer::No;
    }
    std::string shown;
    unsigned shownStyle = 0;
};

TEST(ScriptEngine, MsgBoxGoesToTheProcessPrompt)
{
    FakePrompt prompt;
    SetCurrentPrompt(&prompt);
    EXPECT_EQ(RunScript("r = MsgBox(\"Delete?\", vbYesNo + vbQuestion)\nPrint r = vbNo"), "True");
    // The prompt is process-wide and points to a local object, so it must be reset before this
    // test returns.
    SetCurrentPrompt(nullptr);
    EXPECT_EQ(prompt.shown, "Delete?");
    EXPECT_EQ(prompt.shownStyle, 36u);
}

} // namespace
} // namespace trelk::script::test
