// The engine's cost where the program feels it: every edit calls one hook, every opened
// document parses the rule script once.
#include "platform/script/DomObjects.h"
#include "platform/script/ScriptEngine.h"
#include "platform/xml/Document.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace trelk::script;

namespace {

class NullSite final : public IScriptSite {
public:
    void OnScriptError(int, const std::string&) override {}
};

// A 10-line hook: reads two attributes, checks, writes one.
const char* const kHook = R"(Option Explicit
Function SetVal(element, attr, value, ByRef msgId, answer, ByRef msgStyle)
    Dim rx, tx
    rx = element.getAttribute("rx_freq_ndx")
    tx = element.getAttribute("tx_freq_ndx")
    If CLng(value) < 0 Or CLng(rx) > 99 Or CLng(tx) > 99 Then
        msgId = 261
        SetVal = 1
        Exit Function
    End If
    element.setAttribute attr.nodeName, value
    SetVal = 0
End Function
)";

void BM_HookCall(benchmark::State& state)
{
    trelk::xml::Document doc;
    std::string xml = "<profile xmlns='urn:trelk:dataprofile'><channels>";
    for (int i = 0; i < 16; ++i)
        xml += "<channel name='CH" + std::to_string(i) + "' rx_freq_ndx='" + std::to_string(i) + "' tx_freq_ndx='" +
               std::to_string(i) + "' tx_power='0'/>";
    xml += "</channels></profile>";
    doc.LoadXml(xml);
    NullSite site;
    ScriptEngine engine;
    engine.SetScriptSite(&site);
    engine.ParseScriptText(kHook);
    engine.Start();
    trelk::xml::Node channel = doc.DocumentElement().FirstChild().ChildAt(5);
    Variant element = NodeToVariant(channel);
    Variant attr = NodeToVariant(channel.GetAttributeNode("tx_power"));
    int32_t value = 0;
    for (auto _ : state) {
        Variant args[] = {element, attr, Variant(value), Variant(int32_t(0)), Variant(int32_t(0)), Variant(int32_t(0))};
        Variant result;
        if (!engine.CallFunction("SetVal", args, &result) || result.ToLong() != 0)
            state.SkipWithError("hook failed");
        value ^= 1;
    }
}
BENCHMARK(BM_HookCall);

// A hook that walks every child of a list (elements with white space between them, as a
// profile keeps them) and compares an attribute of each: the shape of the rule script's
// duplicate-name check.
const char* const kWalk = R"(Option Explicit
Function IsTaken(list, name)
    Dim node
    IsTaken = False
    Set node = list.firstChild
    Do Until node Is Nothing
        If node.nodeType = 1 Then
            If node.getAttribute("name") = name Then
                IsTaken = True
                Exit Function
            End If
        End If
        Set node = node.nextSibling
    Loop
End Function
)";

void BM_WalkNineteenChildren(benchmark::State& state)
{
    trelk::xml::Document doc;
    std::string xml = "<profile xmlns='urn:trelk:dataprofile'><channels>\n";
    for (int i = 0; i < 19; ++i)
        xml += "\t<channel name='CH" + std::to_string(i) + "'/>\n";
    xml += "</channels></profile>";
    doc.LoadXml(xml);
    NullSite site;
    ScriptEngine engine;
    engine.SetScriptSite(&site);
    engine.ParseScriptText(kWalk);
    engine.Start();
    Variant list = NodeToVariant(doc.DocumentElement().FirstChild());
    for (auto _ : state) {
        Variant args[] = {list, Variant(std::string("NONE"))};
        Variant result;
        if (!engine.CallFunction("IsTaken", args, &result) || result.ToLong() != 0)
            state.SkipWithError("walk failed");
    }
}
BENCHMARK(BM_WalkNineteenChildren);

std::string TwoThousandLines()
{
    std::ostringstream s;
    s << "Option Explicit\nDim g_count, g_names(10)\nConst LIMIT = 99\n";
    int lines = 3;
    for (int f = 0; lines < 2000; ++f) {
        s << "Function Rule" << f << "(element, attr, value, ByRef msgId, answer, ByRef msgStyle)\n"
          << "    Dim n, i, text\n"
          << "    n = CLng(element.getAttribute(\"rx_freq_ndx\"))\n"
          << "    If n > LIMIT Or value < 0 Then\n"
          << "        msgId = 261 : Rule" << f << " = 1 : Exit Function\n"
          << "    ElseIf answer <> vbYes And value > 50 Then\n"
          << "        msgId = 262 : msgStyle = vbYesNo + vbQuestion : Rule" << f << " = 2 : Exit Function\n"
          << "    End If\n"
          << "    For i = 0 To UBound(g_names)\n"
          << "        text = text & Left(g_names(i) & \"\", 4) & \",\" ' collect names\n"
          << "    Next\n"
          << "    Select Case value\n"
          << "        Case 1, 2, 3 : g_count = g_count + 1\n"
          << "        Case Else : g_count = g_count - 1\n"
          << "    End Select\n"
          << "    element.setAttribute attr.nodeName, value\n"
          << "    Rule" << f << " = 0\n"
          << "End Function\n\n";
        lines += 19;
    }
    return s.str();
}

void BM_Parse2000Lines(benchmark::State& state)
{
    const std::string text = TwoThousandLines();
    for (auto _ : state) {
        ScriptEngine engine;
        if (!engine.ParseScriptText(text))
            state.SkipWithError("parse failed");
    }
    state.counters["lines"] = 2000;
}
BENCHMARK(BM_Parse2000Lines)->Unit(benchmark::kMillisecond);

void BM_ParseInstalledRuleScript(benchmark::State& state)
{
    std::ifstream in(std::string(TRELK_SOURCE_DIR) + "/data/profiletemplate/DataProfile.vbs", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (text.empty()) {
        state.SkipWithError("rule script not found");
        return;
    }
    for (auto _ : state) {
        ScriptEngine engine;
        if (!engine.ParseScriptText(text) || !engine.Start())
            state.SkipWithError("rule script failed");
    }
}
BENCHMARK(BM_ParseInstalledRuleScript)->Unit(benchmark::kMillisecond);

// The interpreter's own speed: a counting loop and a loop that builds a text piece by
// piece, each of 1,000,000 turns in a function (as a rule script runs them). The same
// loops in python3, inside a function, take about 45 ms on the build machine.
const char* const kLoops = R"(Function Count(n)
    Dim i, total
    total = 0
    For i = 1 To n
        total = total + i
    Next
    Count = total
End Function
Function Build(n)
    Dim i, s, x
    s = ""
    x = "x"
    For i = 1 To n
        s = s & x
    Next
    Build = Len(s)
End Function
Function BuildFromLiterals(n)
    Dim i, s
    s = ""
    For i = 1 To n
        s = s & "x"
    Next
    BuildFromLiterals = Len(s)
End Function
)";

void RunLoop(benchmark::State& state, const char* function)
{
    NullSite site;
    ScriptEngine engine;
    engine.SetScriptSite(&site);
    engine.ParseScriptText(kLoops);
    engine.Start();
    const int32_t turns = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        Variant args[] = {Variant(turns)};
        Variant result;
        if (!engine.CallFunction(function, args, &result))
            state.SkipWithError("loop failed");
    }
    state.counters["turns"] = turns;
}

void BM_ScriptLoop(benchmark::State& state)
{
    RunLoop(state, "Count");
}
BENCHMARK(BM_ScriptLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AppendLoop(benchmark::State& state)
{
    RunLoop(state, "Build");
}
BENCHMARK(BM_AppendLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AppendLiteralLoop(benchmark::State& state)
{
    RunLoop(state, "BuildFromLiterals");
}
BENCHMARK(BM_AppendLiteralLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
