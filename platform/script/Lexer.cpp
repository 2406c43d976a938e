/*
 * Turns script source into a flat list of tokens in a single pass from left to right. Tokenize
 * picks a branch by the character at the current position; the branch moves past what it read,
 * adding at most one token, or leaves through Fail, so bad text gives a ScriptError and no partial
 * list. Literals leave here already converted to Variants, and words carry both their own spelling
 * and a lower-case one. Line ends and colons become tokens, while blanks, comments and line
 * continuations produce none; blanks and continuations only mark the next token as having space
 * before it.
 */
#include "platform/script/Lexer.h"

#include "platform/script/ScriptError.h"
#include "platform/script/VariantOps.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <unordered_map>

namespace trelk::script {

namespace {

// Expects a word already in lower case, since the keys are lower case and the lookup is exact.
// Words outside the table, such as "step" or "preserve", come back as Kw::None.
Kw KeywordOf(const std::string& lower)
{
    // Built once, on the first call, and shared by every later lookup.
    static const std::unordered_map<std::string, Kw> words = {
        {"and", Kw::And}, {"byref", Kw::ByRef}, {"byval", Kw::ByVal}, {"call", Kw::Call},
        {"case", Kw::Case}, {"class", Kw::Class}, {"const", Kw::Const}, {"dim", Kw::Dim},
        {"do", Kw::Do}, {"each", Kw::Each}, {"else", Kw::Else}, {"elseif", Kw::ElseIf},
        {"empty", Kw::Empty}, {"end", Kw::End}, {"eqv", Kw::Eqv}, {"erase", Kw::Erase},
        {"exit", Kw::Exit}, {"false", Kw::False}, {"for", Kw::For}, {"function", Kw::Function},
        {"goto", Kw::GoTo}, {"if", Kw::If}, {"imp", Kw::Imp}, {"in", Kw::In}, {"is", Kw::Is},
        {"loop", Kw::Loop}, {"me", Kw::Me}, {"mod", Kw::Mod}, {"new", Kw::New}, {"next", Kw::Next},
        {"not", Kw::Not}, {"nothing", Kw::Nothing}, {"null", Kw::Null}, {"on", Kw::On},
        {"option", Kw::Option}, {"or", Kw::Or}, {"private", Kw::Private}, {"public", Kw::Public},
        {"redim", Kw::ReDim}, {"select", Kw::Select}, {"set", Kw::Set}, {"sub", Kw::Sub},
        {"then", Kw::Then}, {"to", Kw::To}, {"true", Kw::True}, {"until", Kw::Until},
        {"wend", Kw::Wend}, {"while", Kw::While}, {"with", Kw::With}, {"xor", Kw::Xor},
        {"let", Kw::Let}, {"get", Kw::Get}, {"property", Kw::Property},
    };
    auto it = words.find(lower);
    return it == words.end() ? Kw::None : it->second;
}

// Bytes from 0x80 up count as letters, so the bytes of a UTF-8 name stay together. The parameter
// is unsigned because a plain char may be signed and would then never reach 0x80; callers cast for
// that reason. An underscore may continue a name but not start one.
bool IsIdentStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Line and column are the zero-based positions that Tokenize keeps. Since this never returns, the
// checks that call it need no else or return after them.
[[noreturn]] void Fail(int number, int line, int column)
{
    ScriptError e(number, ErrorText(number));
    e.SetLine(line);
    e.SetColumn(column);
    throw e;
}

// Picks the smallest type that holds a whole decimal literal: 32767 is an Integer, 32768 a 32-bit
// Long, 2147483648 a Double. There is no lower bound to test, because a minus sign is a token of
// its own and the value is never negative.
Variant IntegerLiteral(double value)
{
    if (value <= 32767)
        return Variant::Integer(static_cast<int16_t>(value));
    if (value <= 2147483647.0)
        return Variant(static_cast<int32_t>(value));
    return Variant(value);
}

} // namespace

// The order of the branches matters: a number such as .5 or &H1F has to be tried before the
// operators, which would otherwise take its first character alone. On success the list ends with a
// Newline and then an End token, even for empty text.
std::vector<Token> Tokenize(std::string_view src)
{
    std::vector<Token> out;
    size_t i = 0, n = src.size();
    out.reserve(n / 4 + 16); // scripts average a token every few characters
    int line = 0;
    // Offset of the current line's first byte. Columns are measured from it, so they count bytes,
    // not characters.
    size_t lineStart = 0;
    bool space = false;
    // Uses up the pending blank mark, so it describes only the token straight after the blank.
    auto push = [&](Token t) {
        t.spaceBefore = space;
        space = false;
        out.push_back(std::move(t));
    };
    auto newline = [&](bool colon, size_t at) {
        Token t;
        t.kind = Tok::Newline;
        t.colon = colon;
        t.line = line;
        t.column = static_cast<int>(at - lineStart);
        push(std::move(t));
    };
    while (i < n) {
        char c = src[i];
        int column = static_cast<int>(i - lineStart);
        // The byte 0xA0 is tested here, ahead of the names, because IsIdentStart would accept it
        // as a letter.
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || static_cast<unsigned char>(c) == 0xA0) {
            ++i;
            space = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Pushed before the counters move, so the token carries the number of the line it
            // ends. A CR LF pair gives one token and one line; a lone CR or LF does the same.
            newline(false, i);
            if (c == '\r' && i + 1 < n && src[i + 1] == '\n')
                ++i;
            ++i;
            ++line;
            lineStart = i;
            continue;
        }
        // A colon ends a statement but not the line, so the line number stays and the flag tells
        // the two kinds of Newline apart.
        if (c == ':') {
            newline(true, i);
            ++i;
            continue;
        }
        // Stops in front of the line end, which the next round turns into a Newline token.
        if (c == '\'') {
            while (i < n && src[i] != '\r' && src[i] != '\n')
                ++i;
            continue;
        }
        // Reached only when the underscore does not follow a name character: "a _" continues the
        // line, while in "a_" it belongs to the name.
        if (c == '_') {
            // A line continuation: '_' then blanks then the end of the line.
            size_t j = i + 1;
            while (j < n && (src[j] == ' ' || src[j] == '\t'))
                ++j;
            if (j >= n || src[j] == '\r' || src[j] == '\n') {
                if (j < n && src[j] == '\r' && j + 1 < n && src[j + 1] == '\n')
                    ++j;
                // No Newline token is pushed, so the statement runs on, but the line is still
                // counted to keep later positions right.
                i = j < n ? j + 1 : j;
                ++line;
                lineStart = i;
                space = true;
                continue;
            }
            Fail(kErrInvalidCharacter, line, column);
        }
        if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= n || src[i] == '\r' || src[i] == '\n')
                    Fail(kErrUnterminatedString, line, column);
                // A doubled quote stands for one quote character and a single one closes the
                // literal: "a""b" gives a"b.
                if (src[i] == '"') {
                    if (i + 1 < n && src[i + 1] == '"') {
                        text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += src[i++];
            }
            Token t;
            t.kind = Tok::String;
            t.line = line;
            t.column = column;
            t.value = Variant(std::move(text));
            push(std::move(t));
            continue;
        }
        if (c == '#') {
            size_t j = i + 1;
            while (j < n && src[j] != '#' && src[j] != '\r' && src[j] != '\n')
                ++j;
            if (j >= n || src[j] != '#')
                Fail(kErrSyntax, line, column);
            Token t;
            t.kind = Tok::Date;
            t.line = line;
            t.column = column;
            // A conversion error is replaced by a syntax error that carries the position of the
            // opening #.
            try {
                t.value = Variant::Date(ops::ToDate(Variant(std::string(src.substr(i + 1, j - i - 1)))));
            } catch (const ScriptError&) {
                Fail(kErrSyntax, line, column);
            }
            push(std::move(t));
            i = j + 1;
            continue;
        }
        if (c == '[') {
            // A bracketed name may hold any character but ']' and line ends.
            size_t j = i + 1;
            while (j < n && src[j] != ']' && src[j] != '\r' && src[j] != '\n')
                ++j;
            if (j >= n || src[j] != ']')
                Fail(kErrInvalidCharacter, line, column);
            // The keyword lookup is skipped on purpose: [Next] is a name, not the keyword.
            Token t;
            t.kind = Tok::Word;
            t.line = line;
            t.column = column;
            t.text = std::string(src.substr(i + 1, j - i - 1));
            t.lower = ops::LowerAscii(t.text);
            push(std::move(t));
            i = j + 1;
            continue;
        }
        if (IsIdentStart(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < n && IsIdentChar(static_cast<unsigned char>(src[j])))
                ++j;
            Token t;
            t.kind = Tok::Word;
            t.line = line;
            t.column = column;
            t.text = std::string(src.substr(i, j - i));
            if (t.text.size() > 255)
                Fail(1030, line, column);
            t.lower = ops::LowerAscii(t.text);
            // The whole word has been read by now, so "Remark" is an ordinary name. The comment
            // runs to the line end, colons included.
            if (t.lower == "rem" && (j >= n || src[j] == ' ' || src[j] == '\t' || src[j] == '\r' || src[j] == '\n' || src[j] == ':')) {
                while (j < n && src[j] != '\r' && src[j] != '\n')
                    ++j;
                i = j;
                continue;
            }
            t.kw = KeywordOf(t.lower);
            push(std::move(t));
            i = j;
            continue;
        }
        if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(src[i + 1]))) {
            size_t j = i;
            bool isFloat = false;
            while (j < n && IsDigit(src[j]))
                ++j;
            if (j < n && src[j] == '.') {
                isFloat = true;
                ++j;
                while (j < n && IsDigit(src[j]))
                    ++j;
            }
            // The exponent is taken only when a digit follows it. In "1e+" j stays on the "e", and
            // the check below rejects the literal.
            if (j < n && (src[j] == 'e' || src[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (src[k] == '+' || src[k] == '-'))
                    ++k;
                if (k < n && IsDigit(src[k])) {
                    isFloat = true;
                    j = k;
                    while (j < n && IsDigit(src[j]))
                        ++j;
                }
            }
            // A number may not run into a name: "12abc" fails with the column of the "a", not of
            // the number.
            if (j < n && IsIdentStart(static_cast<unsigned char>(src[j])))
                Fail(kErrExpectedEndOfStatement, line, static_cast<int>(j - lineStart));
            std::string digits(src.substr(i, j - i));
            double value = std::strtod(digits.c_str(), nullptr);
            if (!std::isfinite(value))
                Fail(kErrInvalidNumber, line, column);
            Token t;
            t.kind = Tok::Number;
            t.line = line;
            t.column = column;
            // A point or an exponent makes a Double even of a whole value: 1.0 and 1e3 are
            // Doubles, 1000 is an Integer.
            t.value = isFloat ? Variant(value) : IntegerLiteral(value);
            push(std::move(t));
            i = j;
            continue;
        }
        // &H1F and &O17 are numbers; "&" before a name that starts with h or o ("x" &hi) joins.
        const bool hexStart = i + 2 < n && (src[i + 1] == 'h' || src[i + 1] == 'H') &&
                              std::isxdigit(static_cast<unsigned char>(src[i + 2]));
        const bool octStart = i + 2 < n && (src[i + 1] == 'o' || src[i + 1] == 'O') && IsDigit(src[i + 2]);
        // A digit right after the ampersand starts an octal number as well: &17 is 15.
        if (c == '&' && i + 1 < n && (hexStart || octStart || IsDigit(src[i + 1]))) {
            int base = hexStart ? 16 : 8;
            size_t j = i + (IsDigit(src[i + 1]) ? 1 : 2);
            uint64_t value = 0;
            size_t start = j;
            while (j < n) {
                char d = src[j];
                int v = IsDigit(d) ? d - '0' : (d >= 'a' && d <= 'f') ? d - 'a' + 10 : (d >= 'A' && d <= 'F') ? d - 'A' + 10 : 99;
                if (v >= base)
                    break;
                value = value * base + v;
                // Checked after each digit, so value is at most 32 bits wide before the next
                // multiplication and cannot overflow its 64 bits. &HFFFFFFFF passes, &H100000000
                // fails.
                if (value > 0xFFFFFFFFull)
                    Fail(kErrInvalidNumber, line, column);
                ++j;
            }
            if (j == start || (j < n && IsDigit(src[j])))
                Fail(kErrSyntax, line, column); // &O8, &18
            if (j < n && src[j] == '&')
                ++j; // the Long suffix changes nothing: the value decides
            Token t;
            t.kind = Tok::Number;
            t.line = line;
            t.column = column;
            // The digits are a 32-bit pattern (&HFFFFFFFF is -1); a value that fits an Integer
            // is one (&H10&, &HFFFFFFFF), any other a Long (&H8000 is 32768).
            const int32_t whole = static_cast<int32_t>(static_cast<uint32_t>(value));
            if (whole >= INT16_MIN && whole <= INT16_MAX)
                t.value = Variant::Integer(static_cast<int16_t>(whole));
            else
                t.value = Variant(whole);
            push(std::move(t));
            i = j;
            continue;
        }
        // Two-character operators are tried first, so "<=" does not split into "<" and "=".
        std::string op;
        if (i + 1 < n) {
            char d = src[i + 1];
            if ((c == '<' && (d == '=' || d == '>')) || (c == '>' && d == '='))
                op = std::string{c, d};
            else if (c == '>' && d == '<')
                op = "<>"; // "><" is "<>"
            else if (c == '=' && (d == '<' || d == '>'))
                op = std::string{d, '='}; // "=<" and "=>" are "<=" and ">="
        }
        if (op.empty()) {
            if (std::string_view("+-*/\\^&=<>(),.").find(c) == std::string_view::npos)
                Fail(kErrInvalidCharacter, line, column);
            op = std::string(1, c);
        }
        Token t;
        t.kind = Tok::Op;
        t.line = line;
        t.column = column;
        t.op = OpCode(op.c_str());
        t.text = op;
        push(std::move(t));
        // Correct for the rewritten spellings too, as each has the same length as the text it
        // replaces.
        i += op.size();
    }
    // Closes the last statement even when the text has no final line end; after one, this adds a
    // second Newline token.
    newline(false, n);
    Token end;
    end.kind = Tok::End;
    end.line = line;
    end.column = static_cast<int>(n - lineStart);
    out.push_back(std::move(end));
    return out;
}

} // namespace trelk::script
