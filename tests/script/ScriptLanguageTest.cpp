// Small programs with the output the language gives them, grouped by feature. Each case
// pins one rule; the expected texts are what a VBScript programmer sees.
#include "ScriptCaseTable.h"

#include <gtest/gtest.h>

namespace trelk::script::test {
namespace {

// Runs tables of small scripts and compares what each one prints with a fixed text. A row holds
// the rule's name, the script and the expected output, where Print separates its values with a
// space and ends the line. An uncaught error shows as "error N at L", after anything already
// printed, with lines counted from 0. The tests go from tokens and conversions through library
// functions and control flow to procedures and error handling, ending with tables of runtime and
// syntax error numbers. Rows use their own scripts and share no variables.
TEST(ScriptLanguage, Lexing)
{
    // The underscore joins two lines, so x is 1 + 2, and a doubled quote inside a string stands
    // for one quote. &HFFFF is 65535 with or without the trailing &, because the pattern is read
    // as 32 bits; only &HFFFFFFFF has the sign bit set and gives -1. A whole literal takes the
    // smallest type that holds it: 32768 is too big for Integer, and 3000000000 is too big for
    // Long and becomes Double.
    RunTable({
        {"comments, Rem, continuation and colons",
         "x = 1 + _\n    2 : Print x ' a comment\nRem another\nPrint \"a\"\"b\"", "3\na\"b"},
        {"hex and octal literals are 32-bit patterns",
         "Print &HFF, &H10, &O17, &HFFFF, &HFFFF&, &H7FFFFFFF, &HFFFFFFFF",
         "255 16 15 65535 65535 2147483647 -1"},
        {"keywords and names ignore case", "DIM Counter: counter = 5: PRINT COUNTER", "5"},
        {"number literals", "Print 1.5E3, .5, 1E+20, 1e-5", "1500 0.5 1E+20 1E-05"},
        {"literal types", "Print TypeName(1), TypeName(32768), TypeName(3000000000), TypeName(1.0)",
         "Integer Long Double Double"},
        {"Empty, Null, Nothing, True, False",
         "Print IsEmpty(Empty), IsNull(Null), Nothing Is Nothing, True, False", "True True True True False"},
    });
}

// The type of a result matters as much as its value here, so many rows print TypeName too. A
// result moves to a wider type when it no longer fits, as with 200 + 100 = 300, which is over the
// Byte limit of 255 and becomes Integer.
TEST(ScriptLanguage, Coercions)
{
    // With + one number is enough to make the operation numeric, while & turns both sides into
    // text and takes Null as an empty one. Halves round to the even neighbour, so 2.5 gives 2, 3.5
    // gives 4 and 1.25 to one place gives 1.2. Currency is limited to 64 bits scaled by 10000,
    // which is why the whole-number test stops at 922337203685477. Printing to 15 digits hides the
    // binary error in 0.1 + 0.2.
    RunTable({
        {"+ adds a numeric string to a number as Double", "Print \"1\" + 1, 1 + \"1\", TypeName(\"1\" + 1)",
         "2 2 Double"},
        {"& always joins text", "Print \"1\" & 1, 1 & 2, Null & \"a\"", "11 12 a"},
        {"+ of two strings joins them", "Print \"a\" + \"b\"", "ab"},
        {"Empty is 0 in arithmetic and \"\" in text",
         "Print Empty + 1, TypeName(Empty + Empty), \"[\" & Empty & \"]\"", "1 Integer []"},
        {"Integer overflow widens to Long, Long to Double",
         "i = 32767: i = i + 1: l = 2147483647: l = l + 1: Print TypeName(i), i, TypeName(l)",
         "Long 32768 Double"},
        {"Byte arithmetic stays Byte while it fits",
         "Print TypeName(CByte(1) + CByte(2)), TypeName(CByte(200) + CByte(100))", "Byte Integer"},
        {"Boolean arithmetic counts True as -1",
         "Print True + True, TypeName(True + True), Not 0, CInt(True)", "-2 Integer -1 -1"},
        {"banker's rounding in CInt, CLng and Round",
         "Print CInt(2.5), CInt(3.5), CInt(-2.5), CLng(1.5), Round(2.5), Round(-1.5), Round(1.25, 1)",
         "2 4 -2 2 2 -2 1.2"},
        {"Int rounds down, Fix towards zero", "Print Int(-2.5), Fix(-2.5), Int(2.7), Abs(-3), Sgn(-0.1)",
         "-3 -2 2 3 -1"},
        {"text to Boolean and number",
         "Print CBool(\"true\"), CBool(\"0\"), CDbl(\" 12.5 \"), CLng(\"&H10\")", "True False 12.5 16"},
        {"Null propagates through arithmetic but not &",
         "Print IsNull(Null + 1), IsNull(\"a\" & Null), IsNull(Null = 1)", "True False True"},
        {"doubles print with 15 digits", "Print 0.1 + 0.2, 1 / 3, 1E15, 123456789012345678",
         "0.3 0.333333333333333 1E+15 1.23456789012346E+17"},
        {"Currency keeps four decimals over its whole range",
         "Print CCur(-922337203685477), CCur(922337203685477), CCur(1.23456), TypeName(CCur(1) * 2)",
         "-922337203685477 922337203685477 1.2346 Currency"},
        {"CStr of the subtypes",
         "Print CStr(True), CStr(1.5), CStr(CCur(2.25)), CStr(DateSerial(2024, 2, 29))",
         "True 1.5 2.25 2/29/2024"},
    });
}

// Whether a number and a string compare as numbers depends on how the operand is written, not just
// on its type, so the evaluator needs to know that an operand is a literal. "100" > 1000 is True
// when both are variables, since the number then ranks below any string.
TEST(ScriptLanguage, Comparisons)
{
    RunTable({
        {"a string variable against a number literal compares as numbers", "s = \"10\": Print s = 10, s > 9",
         "True True"},
        {"a number variable against a string variable: the number is less",
         "n = 5: t = \"5\": Print n = t, n < t", "False True"},
        {"a function result is no literal: the string stays greater",
         "v1 = \"100\": v2 = 1000: Print v1 > v2, v1 > CLng(v2)", "True True"},
        {"strings compare by character code", "Print \"abc\" < \"abd\", \"B\" < \"a\", \"a\" = \"A\"",
         "True True False"},
        {"Empty equals 0 and \"\"", "Print e = 0, e = \"\", IsEmpty(e)", "True True True"},
        {"Is compares object identity",
         "Class C\nEnd Class\nSet a = New C: Set b = a: Set c = New C\nPrint a Is b, a Is c, a Is Nothing",
         "True False False"},
        {"operators and precedence",
         "Print -2 ^ 2, 2 + 3 * 4, 10 - 4 - 3, 2 ^ 3 ^ 2, 1 + 2 & 3, 7 \\ 2 * 2, 5 Mod 3 * 2",
         "4 14 3 64 33 1 5"},
        {"integer division and Mod truncate", "Print 7 \\ 2, -7 \\ 2, 7 Mod 3, -7 Mod 3, 7 / 2, 5.6 \\ 1",
         "3 -3 1 -1 3.5 6"},
        {"logical operators are bitwise on numbers",
         "Print 5 And 3, 5 Or 3, 5 Xor 3, True And False, False Eqv False, True Imp False",
         "1 7 6 False True False"},
        {"Null in logic", "Print Null And False, IsNull(Null And True), Null Or True, IsNull(Not Null)",
         "False True True True"},
    });
}

// Non-ASCII text is written as UTF-8 bytes, and positions and lengths count characters: the word
// with the accented letter has six bytes but Len gives 5. The expected text for LCase is split
// before its "b" because C++ would otherwise read that letter as part of the hex escape.
TEST(ScriptLanguage, Strings)
{
    // InStr with a start still counts from the beginning of the text, so the "c" found from
    // position 4 is at 6. Replace with a start drops what lies before it: "abcabc" from 3 is
    // "cabc", and without "b" that is "cac". Hex follows the subtype: -1 is an Integer and gives
    // four digits, -32769 is a Long and gives eight. StrComp without a mode goes by character
    // code, which puts "a" (97) after "B" (66).
    RunTable({
        {"characters, not bytes",
         "Print Len(\"h\xC3\xA9llo\"), Left(\"abc\", 2), Right(\"abc\", 2), Mid(\"abcdef\", 2, 3), "
         "Mid(\"abc\", 2)",
         "5 ab bc bcd bc"},
        {"InStr and InStrRev",
         "Print InStr(\"abcabc\", \"c\"), InStr(4, \"abcabc\", \"c\"), InStr(\"abc\", \"x\"), "
         "InStrRev(\"abcabc\", \"b\"), InStr(1, \"ABC\", \"b\", 1)",
         "3 6 0 5 2"},
        {"Replace, with text compare and a start",
         "Print Replace(\"a-b-c\", \"-\", \"+\"), Replace(\"aXbxc\", \"x\", \"_\", 1, -1, 1), "
         "Replace(\"abcabc\", \"b\", \"\", 3)",
         "a+b+c a_b_c cac"},
        {"Split and Join",
         "a = Split(\"a,b,,c\", \",\"): Print UBound(a), a(3), Join(a, \"|\"), UBound(Split(\"\"))",
         "3 c a|b||c -1"},
        {"Trim family and case",
         "Print \"[\" & Trim(\"  x  \") & \"][\" & LTrim(\" y\") & \"][\" & RTrim(\"z \") & \"]\", "
         "UCase(\"abc\"), LCase(\"\xC3\x80\" & \"B\")",
         "[x][y][z] ABC \xC3\xa0"
         "b"},
        {"Space, String, StrReverse",
         "Print Space(2) & \"|\" & String(3, \"z\") & String(2, 65) & StrReverse(\"abc\")", "  |zzzAAcba"},
        {"character codes",
         "Print Asc(\"A\"), Chr(66), AscW(\"\xE2\x82\xAC\"), ChrW(8364), Hex(255), Hex(-1), Hex(-32769), "
         "Oct(8)",
         "65 B 8364 \xE2\x82\xAC FF FFFF FFFF7FFF 10"},
        {"StrComp", "Print StrComp(\"a\", \"B\"), StrComp(\"a\", \"A\", 1), StrComp(\"a\", \"b\")", "1 0 -1"},
        {"FormatNumber",
         "Print FormatNumber(1234.5), FormatNumber(-0.456, 1), FormatNumber(462.5625, 4, , , 0), "
         "FormatNumber(0.456, 2, 0)",
         "1,234.50 -0.5 462.5625 .46"},
        {"vb constants", "Print Len(vbCrLf), vbYes, vbYesNo + vbQuestion, Asc(vbTab)", "2 6 36 9"},
    });
}

// A value without a day prints as a time alone, and one at midnight prints as a date alone. 12:30
// AM is therefore checked through Hour, which must give 0 and not 12.
TEST(ScriptLanguage, DatesFromText)
{
    RunTable({
        {"date literals: month first, year first, a time alone, 12-hour clock",
         "Print #2/29/2024#, #2024-02-29#, #1:02:03 PM#, #13:05#, #3/4/2020 1:05 PM#, Hour(#12:30 AM#)",
         "2/29/2024 2/29/2024 1:02:03 PM 1:05:00 PM 3/4/2020 1:05:00 PM 0"},
        {"text to date: a time alone and impossible days",
         "Print CDate(\"2024-03-05 10:00\"), Minute(\"13:05\"), IsDate(\"10:00\"), IsDate(\"2/30/2024\"), "
         "IsDate(\"25:00\")",
         "3/5/2024 10:00:00 AM 5 True False False"},
        {"an impossible date literal is a syntax error", "x = 1\nd = #2/30/2024#", "error 1002 at 1"},
    });
}

// The date rows depend on 2024 being a leap year: one month after January 31 is February 29, and
// one year after February 29 is February 28, 2025. From January 1 to March 1 there are 31 + 29 =
// 60 days.
TEST(ScriptLanguage, DateFunctions)
{
    // Adding 25 hours to 11 PM on January 1 lands exactly on midnight of January 3, so no time is
    // printed. December 30, 1899 is day zero, so the last DateAdd shows just 6:00:00 AM. DateDiff
    // with "h" gives 1 for two minutes that cross midnight, and "ww" gives 1 from a Saturday to
    // the next Sunday, while "w" counts full weeks: 14 days make 2. January 7, 2024 is a Sunday
    // and so opens week 2.
    RunTable({
        {"DateAdd keeps the day inside the new month and carries hours over midnight",
         "Print DateAdd(\"m\", 1, #1/31/2024#), DateAdd(\"yyyy\", 1, #2/29/2024#), DateAdd(\"h\", 25, "
         "#1/1/2024 11:00 PM#), "
         "DateAdd(\"n\", -1, #1/1/2024#), DateAdd(\"d\", 1, #12/29/1899 6:00 AM#)",
         "2/29/2024 2/28/2025 1/3/2024 12/31/2023 11:59:00 PM 6:00:00 AM"},
        {"DateDiff counts boundaries crossed",
         "Print DateDiff(\"d\", #1/1/2024#, #3/1/2024#), DateDiff(\"m\", #1/31/2024#, #2/1/2024#), "
         "DateDiff(\"yyyy\", #12/31/2023#, #1/1/2024#), "
         "DateDiff(\"h\", #1/1/2024 11:59 PM#, #1/2/2024 12:01 AM#), DateDiff(\"ww\", #1/6/2024#, "
         "#1/7/2024#), DateDiff(\"w\", #1/1/2024#, #1/15/2024#)",
         "60 1 1 1 1 2"},
        {"DatePart, names and formats",
         "Print DatePart(\"q\", #7/4/2024#), DatePart(\"y\", #2/1/2024#), DatePart(\"ww\", #1/7/2024#), "
         "MonthName(12, True), "
         "WeekdayName(1, False, vbMonday), FormatDateTime(#1/15/2024#, vbLongDate), FormatDateTime(#1:05 "
         "PM#, vbShortTime)",
         "3 32 2 Dec Monday Monday, January 15, 2024 13:05"},
        {"an unknown interval", "x = DateAdd(\"x\", 1, Now)", "error 5 at 0"},
    });
}

// Bounds are the highest index, not a count: a(2, 1) has three by two elements, and an empty array
// has an upper bound of -1.
TEST(ScriptLanguage, ArraysAndTypes)
{
    // Erase on a fixed array sets its elements to Empty but keeps its bounds, so UBound is still
    // 1. Assignment makes an independent copy, which is why writing b(0) leaves a(0) at 1. VarType
    // of an array is 8192 for the array flag plus 12 for Variant, 8204 in all. Empty counts as
    // numeric, and a variable set to Nothing still counts as an object.
    RunTable({
        {"fixed arrays of several dimensions",
         "Dim a(2, 1): a(2, 1) = 5: Print UBound(a, 1), UBound(a, 2), a(2, 1), LBound(a), TypeName(a)",
         "2 1 5 0 Variant()"},
        {"ReDim Preserve keeps elements",
         "ReDim a(2): a(0) = 1: a(2) = 3: ReDim Preserve a(4): Print UBound(a), a(0), a(2), IsEmpty(a(4))",
         "4 1 3 True"},
        {"ReDim declares its array, also under Option Explicit",
         "Option Explicit\nReDim a(2): a(2) = 7\nSub S()\nReDim b(1): b(1) = 3: Print b(1)\nEnd Sub\nS: "
         "Print a(2)",
         "3\n7"},
        {"arrays are copied on assignment", "a = Array(1, 2): b = a: b(0) = 9: Print a(0), b(0)", "1 9"},
        {"Erase empties a fixed array", "Dim a(1): a(0) = 5: Erase a: Print IsEmpty(a(0)), UBound(a)",
         "True 1"},
        {"For Each over an array", "For Each x In Array(1, 2, 3): s = s + x: Next: Print s", "6"},
        {"VarType and IsNumeric",
         "Print VarType(\"\"), VarType(1), VarType(1.5), VarType(Array()), IsNumeric(\"1e3\"), "
         "IsNumeric(\"x\"), IsNumeric(Empty)",
         "8 2 5 8204 True False True"},
        {"IsObject, IsArray", "Set o = Nothing: Print IsObject(o), IsArray(Array()), IsArray(1), TypeName(o)",
         "True True False Nothing"},
    });
}

TEST(ScriptLanguage, ControlFlow)
{
    // The counter is stepped before the limit is tested, so after 10, 7, 4 and 1 it stands at -2.
    // Text bounds turn into Double, and the counter takes that type. In the Do row the first loop
    // ends at 3, the second tests at its bottom and stops at 1, and the third climbs until Exit Do
    // at 5. The nested For adds to c once per outer pass, as j = 2 leaves the inner loop, giving
    // 3.
    RunTable({
        {"block and single-line If",
         "x = 2\nIf x = 1 Then\n Print \"one\"\nElseIf x = 2 Then\n Print \"two\"\nElse\n Print "
         "\"else\"\nEnd If\nIf x > 1 Then Print \"big\" Else Print \"small\"",
         "two\nbig"},
        {"Select Case with lists and Case Else",
         "For Each v In Array(1, 3, 7)\nSelect Case v\nCase 1\nPrint \"one\"\nCase 2, 3\nPrint "
         "\"two-three\"\nCase Else\nPrint \"other\"\nEnd Select\nNext",
         "one\ntwo-three\nother"},
        {"For with a negative Step; the counter ends past the limit",
         "For i = 10 To 1 Step -3: s = s & i & \",\": Next: Print s, i", "10,7,4,1, -2"},
        {"For bounds given as text count as numbers",
         "For i = \"1\" To \"3\" Step \"1\": s = s & i: Next: Print s, TypeName(i)", "123 Double"},
        {"Do While, Do Until, Loop Until, Exit Do",
         "i = 0\nDo While i < 3\ni = i + 1\nLoop\nDo\ni = i - 1\nLoop Until i = 1\nDo\nIf i = 5 Then Exit "
         "Do\ni = i + 1\nLoop\nPrint i",
         "5"},
        {"While Wend", "While n < 4: n = n + 1: Wend: Print n", "4"},
        {"Exit For leaves only the inner loop",
         "For i = 1 To 3\nFor j = 1 To 3\nIf j = 2 Then Exit For\nc = c + 1\nNext\nNext\nPrint c", "3"},
        {"With on an object",
         "Class P\nPublic Name\nEnd Class\nSet o = New P\nWith o\n.Name = \"x\"\nPrint .Name & \"!\"\nEnd "
         "With",
         "x!"},
    });
}

// Calls change the caller's variable unless the parameter is ByVal or the argument is an
// expression. Parentheses around a lone argument make it an expression, so Inc (n) works on a
// temporary, while Call Inc(n) passes n itself.
TEST(ScriptLanguage, Procedures)
{
    // In the first row n goes from 1 to 2 through Inc, is untouched by IncV and by Inc (n), and
    // reaches 3 through Call. Both statements after Then in Fact belong to the single-line If, so
    // Exit Function runs only for n <= 1. In Counter the Let stores twice its value, so assigning
    // 4 makes Print c, which reads the default member, show 8. Class_Terminate waits for b,
    // because clearing a leaves one reference.
    RunTable({
        {"ByRef by default, ByVal copies, parentheses pass by value",
         "Sub Inc(x): x = x + 1: End Sub\nSub IncV(ByVal x): x = x + 1: End Sub\nn = 1: Inc n: IncV n: Print "
         "n\nInc (n): Print n\nCall Inc(n): Print n",
         "2\n2\n3"},
        {"array elements pass by reference",
         "Sub Swap(a, b)\nDim t: t = a: a = b: b = t\nEnd Sub\nx = Array(1, 2, 3): Swap x(0), x(2): Print "
         "Join(x, \",\")",
         "3,2,1"},
        {"functions return through their name; recursion; Exit Function",
         "Function Fact(n)\nIf n <= 1 Then Fact = 1: Exit Function\nFact = n * Fact(n - 1)\nEnd "
         "Function\nPrint Fact(10)",
         "3628800"},
        {"locals are private to a call, globals shared",
         "Dim g: g = 1\nSub S()\nDim g2: g2 = 5: g = g + g2\nEnd Sub\nS: S: Print g, IsEmpty(g2)", "11 True"},
        {"class with properties, initialiser, default member and Me",
         "Class Counter\nPrivate m_n\nSub Class_Initialize(): m_n = 10: End Sub\nPublic Default Property Get "
         "Value(): Value = m_n: End Property\n"
         "Public Property Let Value(v): m_n = v * 2: End Property\nPublic Function Twice(): Twice = Me.Value "
         "* 2: End Function\nEnd Class\n"
         "Set c = New Counter: Print c.Value, c.Twice(): c.Value = 4: Print c, TypeName(c)",
         "10 20\n8 Counter"},
        {"Class_Terminate runs when the last reference goes",
         "Class T\nPublic Name\nSub Class_Terminate(): Print \"bye \" & Name: Set keep = Nothing: End "
         "Sub\nEnd Class\n"
         "Set a = New T: a.Name = \"a\": Set b = a: Set a = Nothing: Print \"still\": Set b = Nothing: Print "
         "\"done\"",
         "still\nbye a\ndone"},
        {"Const values", "Const Limit = 10, Name = \"x\"\nPrint Limit * 2, Name, -Limit", "20 x -10"},
    });
}

// Resume Next belongs to the procedure that executes it. An error in a procedure without it
// abandons that procedure and is handled in the nearest caller that has it, which goes on after
// the calling statement.
TEST(ScriptLanguage, ErrorHandling)
{
    RunTable({
        {"On Error Resume Next sets Err and goes on",
         "On Error Resume Next\nx = 1 / 0\nPrint Err.Number, Err.Description\nErr.Clear\nPrint Err.Number",
         "11 Division by zero\n0"},
        {"Err.Raise with source and description",
         "On Error Resume Next\nErr.Raise 1000, \"src\", \"custom\"\nPrint Err.Number, Err.Source, "
         "Err.Description",
         "1000 src custom"},
        {"an error in a called function returns to the caller's next statement",
         "Function F()\nF = 1 / 0\nPrint \"not here\"\nEnd Function\nOn Error Resume Next\nx = F()\nPrint "
         "\"after\", Err.Number",
         "after 11"},
        {"On Error GoTo 0 stops resuming",
         "On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nPrint Err.Number\nx = 1 / 0\nPrint \"no\"",
         "0\nerror 11 at 4"},
        {"out of stack space is trapped by a caller that resumes",
         "Function F(n)\nF = F(n + 1)\nEnd Function\nOn Error Resume Next\nx = F(1)\nPrint Err.Number, "
         "Err.Description, IsEmpty(x)",
         "28 Out of stack space True"},
        {"a recursive function that resumes itself unwinds normally",
         "Dim depth\nFunction F(n)\nOn Error Resume Next\ndepth = n\nF = F(n + 1)\nEnd Function\nx = "
         "F(1)\nPrint depth > 100, Err.Number",
         "True 28"},
        {"the script goes on calling after a trapped out of stack space",
         "Function F(n)\nF = F(n + 1)\nEnd Function\nFunction G(n)\nIf n = 0 Then G = 0 Else G = 1 + G(n - "
         "1)\nEnd Function\n"
         "On Error Resume Next\nx = F(1)\ne = Err.Number\nErr.Clear\nPrint e, G(50), Err.Number",
         "28 50 0"},
    });
}

// `s = s & ...` appends in place where no other value shares the text; what the script
// sees stays that of a new text joined and assigned.
TEST(ScriptLanguage, AppendingToAVariable)
{
    // Appending in place must not be visible through t, an array element or a second ByRef name
    // for the same variable. The left text is taken before the pieces run, so F() may set s to
    // "changed" and the result is still "xy!?". Nothing is stored until all pieces have succeeded:
    // with 1 / 0 at the end, s keeps "ab" and does not gain the "c". In the self-join row s grows
    // from 2 to 6 characters, t copies it, and s & t makes 12.
    RunTable({
        {"appends of every subtype, Null adds nothing",
         "s = \"a\"\ns = s & 1 & True & Null & 2.5 & Empty\nPrint s, TypeName(s)", "a1True2.5 String"},
        {"an Empty or numeric variable starts a text",
         "s = s & \"x\": n = 5: n = n & \"y\": Print s, n, TypeName(n)", "x 5y String"},
        {"a copy taken before the append keeps its value",
         "s = \"ab\": s = s & \"c\": t = s: s = s & \"d\": Print t, s", "abc abcd"},
        {"array elements holding the text keep their value",
         "s = \"a\" & \"b\": a = Array(s): s = s & \"c\": Print a(0), s", "ab abc"},
        {"a piece that changes the variable does not change what is joined",
         "Function F()\ns = \"changed\"\nF = \"!\"\nEnd Function\ns = \"x\" & \"y\"\ns = s & F() & "
         "\"?\"\nPrint s",
         "xy!?"},
        {"a piece that fails leaves the variable as it was",
         "On Error Resume Next\ns = \"a\" & \"b\"\ns = s & \"c\" & (1 / 0)\nPrint s, Err.Number", "ab 11"},
        {"ByRef parameters, locals and class fields",
         "Sub Add(ByRef t, v)\nt = t & v\nEnd Sub\nClass C\nPublic f\nSub Grow(): f = f & \"+\": End "
         "Sub\nEnd Class\n"
         "Set o = New C\nFor i = 1 To 3: o.Grow: Next\ns = \"\"\nFor i = 1 To 3: Add s, i: Next\nPrint s, "
         "o.f",
         "123 +++"},
        {"joining the text to itself, a copy of it, or itself passed twice ByRef",
         "Sub Twice(ByRef a, ByRef b)\na = a & b\nEnd Sub\ns = \"ab\" & \"\": s = s & s & s: t = s: s = s & "
         "t\nu = \"c\" & \"\": Twice u, u\nPrint s, t, u",
         "abababababab ababab cc"},
        {"an object's default value is appended",
         "Class V\nPublic Default Property Get Value(): Value = \"v\": End Property\nEnd Class\nSet o = New "
         "V\ns = \"a\" & \"\"\ns = s & o\nPrint s",
         "av"},
        {"an array piece is a type mismatch", "s = \"a\" & \"\"\ns = s & Array(1)", "error 13 at 1"},
        {"appending past the longest text is out of string space", "s = Space(8000000)\ns = s & s & s",
         "error 14 at 1"},
        {"a function appends to its own result",
         "Function F()\nF = \"a\"\nF = F & \"b\"\nEnd Function\nPrint F()", "ab"},
    });
}

// Uncaught errors: the number and the line (from 0) the host is told.
TEST(ScriptLanguage, RuntimeErrorNumbersAndLines)
{
    RunTable({
        {"13 Type mismatch", "x = 1\ny = \"a\" * 2", "error 13 at 1"},
        {"9 Subscript out of range", "Dim a(1)\na(5) = 1", "error 9 at 1"},
        {"424 Object required", "Dim o\no.Foo", "error 424 at 1"},
        {"438 no such member", "Class C\nEnd Class\nSet o = New C\no.Bar", "error 438 at 3"},
        {"438 private member from outside", "Class C\nPrivate p\nEnd Class\nSet o = New C\nx = o.p",
         "error 438 at 4"},
        {"500 Variable is undefined", "Option Explicit\nDim a\nb = 1", "error 500 at 2"},
        {"28 Out of stack space for runaway recursion",
         "Function F(n)\n F = F(n + 1)\nEnd Function\nx = F(1)", "error 28 at 1"},
        {"11 Division by zero", "x = 1 / 0", "error 11 at 0"},
        {"6 Overflow", "x = CInt(40000)", "error 6 at 0"},
        {"94 Invalid use of Null", "x = Null\ny = CStr(x)", "error 94 at 1"},
        {"424 for Set of a non-object", "Set x = 5", "error 424 at 0"},
        {"5 Invalid procedure call", "x = Mid(\"a\", 0)", "error 5 at 0"},
        {"450 wrong number of arguments", "Sub S(a)\nEnd Sub\nS 1, 2", "error 450 at 2"},
        {"13 calling an undefined function", "x = Nowhere(1)", "error 13 at 0"},
        {"10 ReDim of a fixed array", "Dim a(2)\nReDim a(3)", "error 10 at 1"},
        {"451 For Each over a number", "For Each x In 5\nNext", "error 451 at 0"},
        {"70 no object creation in the sandbox", "Set fso = CreateObject(\"Scripting.FileSystemObject\")",
         "error 70 at 0"},
        {"Err.Raise of a user number", "x = 1\nErr.Raise 5000", "error 5000 at 1"},
        {"the line inside the procedure that failed", "Sub S()\n\n  x = 1 / 0\nEnd Sub\nS", "error 11 at 2"},
    });
}

// A syntax error is found while parsing, so no statement of the script runs, not even those above
// the reported line.
TEST(ScriptLanguage, SyntaxErrorNumbersAndLines)
{
    RunTable({
        {"1006 Expected ')'", "x = 1\nx = (1 + 2", "error 1006 at 1"},
        {"1023 Expected expression", "x = 1 +", "error 1023 at 0"},
        {"1010 Expected identifier", "Dim 5", "error 1010 at 0"},
        {"1013 Expected 'To'", "For i = 1 2\nNext", "error 1013 at 0"},
        {"1033 Unterminated string constant", "\nx = \"abc", "error 1033 at 1"},
        {"1016 Expected 'Sub'", "Sub S()\nEnd Function", "error 1016 at 1"},
        {"1039 Invalid 'exit' statement", "Exit For", "error 1039 at 0"},
        {"1025 Expected end of statement", "x = 1 y", "error 1025 at 0"},
        {"1032 Invalid character", "x = 1 ? 2", "error 1032 at 0"},
        {"1041 Name redefined", "Dim a\nDim a", "error 1041 at 1"},
        {"a procedure clashing with a name is reported on its first line", "Dim S\nSub S()\n  x = 1\nEnd Sub",
         "error 1041 at 1"},
        {"1053 on the line of Class_Initialize", "Class C\nSub Class_Initialize(x)\nEnd Sub\nEnd Class",
         "error 1053 at 1"},
        {"1044 parentheses on a sub call", "Sub S(a, b)\nEnd Sub\nS(1, 2)", "error 1044 at 2"},
        {"1014 Expected 'End'", "If x Then\n  y = 1\n", "error 1014 at 2"},
        {"1017 Expected 'Then'", "If x\nEnd If", "error 1017 at 0"},
        {"1042 Option Explicit must come first", "x = 1\nOption Explicit", "error 1042 at 1"},
    });
}

} // namespace
} // namespace trelk::script::test
