#include "platform/script/Builtins.h"

#include "platform/base/Prompt.h"
#include "platform/script/Interpreter.h"
#include "platform/script/IScriptSite.h"
#include "platform/script/ScriptError.h"
#include "platform/script/VariantOps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace trelk::script {

namespace {

using Args = std::span<Variant>;

// ---- text as code points --------------------------------------------------------------
// Strings are UTF-8; the string functions count characters, as the language counts them.
// Bytes that are not valid UTF-8 map to U+DC80..U+DCFF and back, so no text is changed by
// passing through a function.

bool IsAscii(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

std::u32string Decode(const std::string& s)
{
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (ok && len > 1 && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (!ok) {
            out.push_back(0xDC00 + c);
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        }
    }
    return out;
}

void EncodeOne(std::string& out, char32_t cp)
{
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
        out += static_cast<char>(cp - 0xDC00);
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Encode(std::u32string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        EncodeOne(out, c);
    return out;
}

char32_t Fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F))
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

char32_t Upper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 32;
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    return c;
}

std::u32string FoldAll(std::u32string s)
{
    for (char32_t& c : s)
        c = Fold(c);
    return s;
}

// ---- argument helpers -------------------------------------------------------------------

bool Has(Args a, size_t i) { return i < a.size() && !a[i].IsEmpty(); }
int32_t LongArg(Args a, size_t i, int32_t fallback) { return Has(a, i) ? ops::ToLong(a[i]) : fallback; }
bool AnyNull(Args a, size_t count)
{
    for (size_t i = 0; i < count && i < a.size(); ++i)
        if (ops::Deref(a[i]).IsNull())
            return true;
    return false;
}
std::string Str(const Variant& v) { return ops::ToStr(v); }
Variant Text(std::string s)
{
    if (s.size() > kMaxStringLength)
        Raise(kErrOutOfStringSpace);
    return Variant(std::move(s));
}
bool TextMode(Args a, size_t i)
{
    int32_t mode = LongArg(a, i, 0);
    if (mode < 0 || mode > 1)
        Raise(kErrInvalidCall);
    return mode == 1;
}
size_t Count(Args a, size_t i)
{
    int32_t n = ops::ToLong(a[i]);
    if (n < 0)
        Raise(kErrInvalidCall);
    return static_cast<size_t>(n);
}

// Position (0-based) of `what` in `in` at or after `from`, npos when absent.
size_t Find(const std::u32string& in, const std::u32string& what, size_t from, bool text)
{
    if (!text)
        return in.find(what, from);
    return FoldAll(in).find(FoldAll(what), from);
}

// ---- string functions ------------------------------------------------------------------

Variant FnLen(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    std::string s = Str(v);
    return Variant(static_cast<int32_t>(IsAscii(s) ? s.size() : Decode(s).size()));
}

Variant FnLeft(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::string s = Str(a[0]);
    size_t n = Count(a, 1);
    if (IsAscii(s))
        return Variant(s.substr(0, n));
    std::u32string u = Decode(s);
    return Variant(Encode(std::u32string_view(u).substr(0, n)));
}

Variant FnRight(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::u32string u = Decode(Str(a[0]));
    size_t n = Count(a, 1);
    if (n >= u.size())
        return Variant(Encode(u));
    return Variant(Encode(std::u32string_view(u).substr(u.size() - n)));
}

Variant FnMid(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::u32string u = Decode(Str(a[0]));
    int32_t start = ops::ToLong(a[1]);
    if (start < 1)
        Raise(kErrInvalidCall);
    size_t n = Has(a, 2) ? Count(a, 2) : std::u32string::npos;
    size_t from = static_cast<size_t>(start) - 1;
    if (from >= u.size())
        return Variant(std::string());
    return Variant(Encode(std::u32string_view(u).substr(from, n)));
}

// The arguments of InStr and InStrB: ([start,] string1, string2[, compare]). Nothing when one
// of the two strings is Null (the function's result is then Null).
struct InStrArgs {
    int32_t start = 1;
    const Variant* string1 = nullptr;
    const Variant* string2 = nullptr;
    bool text = false;
};

std::optional<InStrArgs> ReadInStrArgs(Args a)
{
    InStrArgs result;
    size_t base = 0;
    if (a.size() >= 3) {
        if (ops::Deref(a[0]).IsNull())
            Raise(kErrInvalidNull);
        result.start = ops::ToLong(a[0]);
        base = 1;
    }
    if (result.start < 1)
        Raise(kErrInvalidCall);
    if (AnyNull(a.subspan(base), 2))
        return std::nullopt;
    result.text = a.size() >= 4 && TextMode(a, 3);
    result.string1 = &a[base];
    result.string2 = &a[base + 1];
    return result;
}

Variant FnInStr(Interpreter&, Args a)
{
    std::optional<InStrArgs> args = ReadInStrArgs(a);
    if (!args)
        return Variant::Null();
    const int32_t start = args->start;
    const bool text = args->text;
    std::u32string s = Decode(Str(*args->string1)), w = Decode(Str(*args->string2));
    if (static_cast<size_t>(start) > s.size())
        return Variant(int32_t(0));
    if (w.empty())
        return Variant(start);
    size_t p = Find(s, w, static_cast<size_t>(start) - 1, text);
    return Variant(p == std::u32string::npos ? int32_t(0) : static_cast<int32_t>(p + 1));
}

Variant FnInStrRev(Interpreter&, Args a)
{
    if (AnyNull(a, 2))
        return Variant::Null();
    std::u32string s = Decode(Str(a[0])), w = Decode(Str(a[1]));
    int32_t start = LongArg(a, 2, -1);
    if (start == 0 || start < -1)
        Raise(kErrInvalidCall);
    bool text = TextMode(a, 3);
    if (start == -1)
        start = static_cast<int32_t>(s.size());
    if (static_cast<size_t>(start) > s.size())
        return Variant(int32_t(0));
    if (w.empty())
        return Variant(start);
    if (text) {
        s = FoldAll(s);
        w = FoldAll(w);
    }
    if (w.size() > static_cast<size_t>(start))
        return Variant(int32_t(0));
    size_t p = s.rfind(w, static_cast<size_t>(start) - w.size());
    return Variant(p == std::u32string::npos ? int32_t(0) : static_cast<int32_t>(p + 1));
}

Variant FnReplace(Interpreter&, Args a)
{
    if (AnyNull(a, 3))
        return Variant::Null();
    std::u32string s = Decode(Str(a[0])), find = Decode(Str(a[1])), repl = Decode(Str(a[2]));
    int32_t start = LongArg(a, 3, 1);
    int32_t count = LongArg(a, 4, -1);
    bool text = TextMode(a, 5);
    if (start < 1 || count < -1)
        Raise(kErrInvalidCall);
    if (static_cast<size_t>(start) > s.size())
        return Variant(std::string());
    // The result starts at `start`, as the language defines it.
    s = s.substr(static_cast<size_t>(start) - 1);
    if (find.empty() || count == 0)
        return Variant(Encode(s));
    std::u32string hay = text ? FoldAll(s) : s, needle = text ? FoldAll(find) : find;
    std::u32string out;
    size_t pos = 0;
    int32_t done = 0;
    for (;;) {
        size_t p = hay.find(needle, pos);
        if (p == std::u32string::npos || (count >= 0 && done >= count))
            break;
        out.append(s, pos, p - pos);
        out += repl;
        pos = p + find.size();
        ++done;
        if (out.size() > kMaxStringLength)
            Raise(kErrOutOfStringSpace);
    }
    out.append(s, pos, std::u32string::npos);
    return Text(Encode(out));
}

Variant MakeStringArray(const std::vector<std::string>& parts)
{
    auto arr = MakeArray({static_cast<int32_t>(parts.size()) - 1}, false);
    for (size_t i = 0; i < parts.size(); ++i)
        arr->items[i] = Variant(parts[i]);
    return Variant::Array(std::move(arr));
}

Variant FnSplit(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::string s = Str(a[0]);
    std::string delim = Has(a, 1) ? Str(a[1]) : std::string(" ");
    int32_t limit = LongArg(a, 2, -1);
    bool text = TextMode(a, 3);
    std::vector<std::string> parts;
    if (s.empty() || limit == 0)
        return MakeStringArray(parts);
    if (delim.empty()) {
        parts.push_back(s);
        return MakeStringArray(parts);
    }
    std::u32string u = Decode(s), d = Decode(delim);
    size_t pos = 0;
    for (;;) {
        if (limit > 0 && static_cast<int32_t>(parts.size()) == limit - 1)
            break;
        size_t p = Find(u, d, pos, text);
        if (p == std::u32string::npos)
            break;
        parts.push_back(Encode(std::u32string_view(u).substr(pos, p - pos)));
        pos = p + d.size();
        if (static_cast<int64_t>(parts.size()) > kMaxArrayElements)
            Raise(kErrOutOfMemory);
    }
    parts.push_back(Encode(std::u32string_view(u).substr(pos)));
    return MakeStringArray(parts);
}

Variant FnJoin(Interpreter&, Args a)
{
    Variant list = ops::Deref(a[0]);
    if (!list.IsArray() || list.RawArray()->upper.size() != 1)
        Raise(kErrTypeMismatch);
    std::string delim = Has(a, 1) ? Str(a[1]) : std::string(" ");
    std::string out;
    bool first = true;
    for (const Variant& v : list.RawArray()->items) {
        if (!first)
            out += delim;
        first = false;
        out += v.IsNull() ? std::string() : Str(v);
        if (out.size() > kMaxStringLength)
            Raise(kErrOutOfStringSpace);
    }
    return Variant(std::move(out));
}

Variant Trimmed(Args a, bool left, bool right)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::string s = Str(a[0]);
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == ' ')
            ++b;
    if (right)
        while (e > b && s[e - 1] == ' ')
            --e;
    return Variant(s.substr(b, e - b));
}
Variant FnTrim(Interpreter&, Args a) { return Trimmed(a, true, true); }
Variant FnLTrim(Interpreter&, Args a) { return Trimmed(a, true, false); }
Variant FnRTrim(Interpreter&, Args a) { return Trimmed(a, false, true); }

Variant FnUCase(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::u32string u = Decode(Str(a[0]));
    for (char32_t& c : u)
        c = Upper(c);
    return Variant(Encode(u));
}

Variant FnLCase(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    return Variant(Encode(FoldAll(Decode(Str(a[0])))));
}

Variant FnAscW(Interpreter&, Args a)
{
    std::u32string u = Decode(Str(a[0]));
    if (u.empty())
        Raise(kErrInvalidCall);
    char32_t c = u[0];
    if (c >= 0x10000)
        c = 0xD800 + ((c - 0x10000) >> 10); // the first UTF-16 unit
    return Variant::Integer(static_cast<int16_t>(static_cast<uint16_t>(c)));
}

Variant FnAsc(Interpreter&, Args a)
{
    std::u32string u = Decode(Str(a[0]));
    if (u.empty())
        Raise(kErrInvalidCall);
    char32_t c = u[0];
    if (c >= 0xDC80 && c <= 0xDCFF)
        c -= 0xDC00;
    return c < 256 ? Variant::Integer(static_cast<int16_t>(c)) : Variant::Integer(63); // '?' outside the 8-bit set
}

Variant FnChr(Interpreter&, Args a)
{
    int32_t n = ops::ToLong(a[0]);
    if (n < 0 || n > 255)
        Raise(kErrInvalidCall);
    std::string out;
    EncodeOne(out, static_cast<char32_t>(n));
    return Variant(std::move(out));
}

Variant FnChrW(Interpreter&, Args a)
{
    int32_t n = ops::ToLong(a[0]);
    if (n < -32768 || n > 65535)
        Raise(kErrInvalidCall);
    if (n < 0)
        n += 65536;
    std::string out;
    EncodeOne(out, static_cast<char32_t>(n));
    return Variant(std::move(out));
}

Variant FnSpace(Interpreter&, Args a)
{
    size_t n = Count(a, 0);
    if (n > kMaxStringLength)
        Raise(kErrOutOfStringSpace);
    return Variant(std::string(n, ' '));
}

Variant FnString(Interpreter&, Args a)
{
    if (AnyNull(a, 2))
        return Variant::Null();
    size_t n = Count(a, 0);
    Variant c = ops::Deref(a[1]);
    std::string unit;
    if (c.IsString()) {
        std::u32string u = Decode(c.RawString());
        if (u.empty())
            Raise(kErrInvalidCall);
        EncodeOne(unit, u[0]);
    } else {
        int32_t code = ops::ToLong(c) % 256;
        if (code < 0)
            code += 256;
        EncodeOne(unit, static_cast<char32_t>(code));
    }
    if (n * unit.size() > kMaxStringLength)
        Raise(kErrOutOfStringSpace);
    std::string out;
    out.reserve(n * unit.size());
    for (size_t i = 0; i < n; ++i)
        out += unit;
    return Variant(std::move(out));
}

Variant FnStrComp(Interpreter&, Args a)
{
    if (AnyNull(a, 2))
        return Variant::Null();
    bool text = TextMode(a, 2);
    std::string x = Str(a[0]), y = Str(a[1]);
    int c;
    if (text) {
        std::u32string p = FoldAll(Decode(x)), q = FoldAll(Decode(y));
        c = p.compare(q);
    } else {
        c = x.compare(y);
    }
    return Variant::Integer(static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Variant FnStrReverse(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        Raise(kErrInvalidNull);
    std::u32string u = Decode(Str(a[0]));
    return Variant(Encode(std::u32string(u.rbegin(), u.rend())));
}

Variant FnFilter(Interpreter&, Args a)
{
    Variant list = ops::Deref(a[0]);
    if (!list.IsArray() || list.RawArray()->upper.size() != 1)
        Raise(kErrTypeMismatch);
    std::u32string what = Decode(Str(a[1]));
    bool include = Has(a, 2) ? ops::ToBool(a[2]) : true;
    bool text = TextMode(a, 3);
    std::vector<std::string> parts;
    for (const Variant& v : list.RawArray()->items) {
        std::string s = Str(v);
        bool found = Find(Decode(s), what, 0, text) != std::u32string::npos;
        if (found == include)
            parts.push_back(s);
    }
    return MakeStringArray(parts);
}

// ---- text as UTF-16 units and bytes -------------------------------------------------------
// The language sees a string as UTF-16 units, two bytes each, low byte first: Escape and the
// byte functions work on that form. Text is held as UTF-8, which has no room for half a unit:
// a byte string of odd length ends in a whole unit holding that last byte as its low byte.

std::u16string ToUnits(const std::string& s)
{
    std::u16string out;
    out.reserve(s.size());
    for (char32_t c : Decode(s)) {
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string FromUnits(std::u16string_view u)
{
    std::string out;
    out.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        EncodeOne(out, c);
    }
    return out;
}

std::string ToBytes(const std::u16string& u)
{
    std::string out;
    out.reserve(u.size() * 2);
    for (char16_t c : u) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

Variant FromBytes(std::string_view b)
{
    std::u16string u;
    u.reserve(b.size() / 2 + 1);
    for (size_t i = 0; i < b.size(); i += 2) {
        char16_t lo = static_cast<unsigned char>(b[i]);
        char16_t hi = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
        u.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return Text(FromUnits(u));
}

std::string BytesOf(const Variant& v) { return ToBytes(ToUnits(Str(v))); }

Variant FnLenB(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    return Variant(static_cast<int32_t>(ToUnits(Str(v)).size() * 2));
}

Variant FnLeftB(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::string b = BytesOf(a[0]);
    return FromBytes(std::string_view(b).substr(0, Count(a, 1)));
}

Variant FnRightB(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::string b = BytesOf(a[0]);
    size_t n = std::min(Count(a, 1), b.size());
    return FromBytes(std::string_view(b).substr(b.size() - n));
}

Variant FnMidB(Interpreter&, Args a)
{
    if (AnyNull(a, 1))
        return Variant::Null();
    std::string b = BytesOf(a[0]);
    int32_t start = ops::ToLong(a[1]);
    if (start < 1)
        Raise(kErrInvalidCall);
    size_t n = Has(a, 2) ? Count(a, 2) : std::string::npos;
    size_t from = static_cast<size_t>(start) - 1;
    if (from >= b.size())
        return Variant(std::string());
    return FromBytes(std::string_view(b).substr(from, n));
}

// InStrB([start,] string1, string2[, compare]): the byte position, counted from 1.
Variant FnInStrB(Interpreter&, Args a)
{
    std::optional<InStrArgs> args = ReadInStrArgs(a);
    if (!args)
        return Variant::Null();
    const int32_t start = args->start;
    const bool text = args->text;
    std::u16string s = ToUnits(Str(*args->string1)), w = ToUnits(Str(*args->string2));
    if (text) {
        for (char16_t& c : s)
            c = static_cast<char16_t>(Fold(c));
        for (char16_t& c : w)
            c = static_cast<char16_t>(Fold(c));
    }
    std::string sb = ToBytes(s), wb = ToBytes(w);
    if (static_cast<size_t>(start) > sb.size())
        return Variant(int32_t(0));
    if (wb.empty())
        return Variant(start);
    size_t p = sb.find(wb, static_cast<size_t>(start) - 1);
    return Variant(p == std::string::npos ? int32_t(0) : static_cast<int32_t>(p + 1));
}

// AscB: the first byte of the string.
Variant FnAscB(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        Raise(kErrInvalidNull);
    std::u16string u = ToUnits(Str(v));
    if (u.empty())
        Raise(kErrInvalidCall);
    return Variant::Integer(static_cast<int16_t>(u[0] & 0xFF));
}

// ChrB: a one-byte string, held as the unit with that low byte.
Variant FnChrB(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        Raise(kErrInvalidNull);
    int32_t n = ops::ToLong(v);
    if (n < 0 || n > 255)
        Raise(kErrInvalidCall);
    return FromBytes(std::string(1, static_cast<char>(n)));
}

// Escape leaves letters, digits and @*_+-./ as they are; other units below 256 become %XX,
// the rest %uXXXX.
Variant FnEscape(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (char16_t c : ToUnits(Str(v))) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            (c < 0x80 && std::strchr("@*_+-./", static_cast<char>(c)) && c != 0)) {
            out += static_cast<char>(c);
        } else if (c < 0x100) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
        if (out.size() > kMaxStringLength)
            Raise(kErrOutOfStringSpace);
    }
    return Variant(std::move(out));
}

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Unescape reads %XX and %uXXXX; a % that starts neither stays as it is.
Variant FnUnescape(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    std::u16string in = ToUnits(Str(v)), out;
    out.reserve(in.size());
    auto hexAt = [&](size_t from, size_t count, char16_t& value) {
        if (from + count > in.size())
            return false;
        int acc = 0;
        for (size_t k = 0; k < count; ++k) {
            int d = HexDigit(in[from + k]);
            if (d < 0)
                return false;
            acc = acc * 16 + d;
        }
        value = static_cast<char16_t>(acc);
        return true;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t value = 0;
        if (in[i] == '%' && i + 1 < in.size() && (in[i + 1] == 'u' || in[i + 1] == 'U') && hexAt(i + 2, 4, value)) {
            out.push_back(value);
            i += 5;
        } else if (in[i] == '%' && hexAt(i + 1, 2, value)) {
            out.push_back(value);
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return Variant(FromUnits(out));
}

// ---- conversions -------------------------------------------------------------------------

Variant NullCheck(const Variant& v)
{
    Variant d = ops::Deref(v);
    if (d.IsNull())
        Raise(kErrInvalidNull);
    return d;
}

Variant FnCBool(Interpreter&, Args a) { return Variant(ops::ToBool(NullCheck(a[0]))); }
Variant FnCByte(Interpreter&, Args a)
{
    const Variant v = ops::Deref(NullCheck(a[0]));
    if (v.Type() == VarType::Boolean) // True is every bit set: 255
        return Variant::Byte(v.RawBool() ? 255 : 0);
    return Variant::Byte(ops::ToByte(v));
}
Variant FnCInt(Interpreter&, Args a) { return Variant::Integer(ops::ToInteger(NullCheck(a[0]))); }
Variant FnCLng(Interpreter&, Args a) { return Variant(ops::ToLong(NullCheck(a[0]))); }
Variant FnCDbl(Interpreter&, Args a) { return Variant(ops::ToDouble(NullCheck(a[0]))); }
Variant FnCSng(Interpreter&, Args a)
{
    double d = ops::ToDouble(NullCheck(a[0]));
    if (!std::isfinite(d) || std::fabs(d) > 3.402823466e38)
        Raise(kErrOverflow);
    return Variant::Single(static_cast<float>(d));
}
Variant FnCStr(Interpreter&, Args a) { return Variant(ops::ToStr(NullCheck(a[0]))); }
Variant FnCCur(Interpreter&, Args a) { return Variant::Currency(ops::ToCurrency(NullCheck(a[0]))); }
Variant FnCDate(Interpreter&, Args a) { return Variant::Date(ops::ToDate(NullCheck(a[0]))); }

Variant Radix(Args a, const char* format)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    int32_t n = ops::ToLong(v);
    bool narrow = v.Type() == VarType::Integer || v.Type() == VarType::Byte || v.Type() == VarType::Boolean || v.IsEmpty();
    uint32_t u = narrow && n < 0 ? static_cast<uint16_t>(n) : static_cast<uint32_t>(n);
    char buf[32];
    std::snprintf(buf, sizeof buf, format, u);
    return Variant(std::string(buf));
}
Variant FnHex(Interpreter&, Args a) { return Radix(a, "%X"); }
Variant FnOct(Interpreter&, Args a) { return Radix(a, "%o"); }

// ---- math --------------------------------------------------------------------------------

template <typename DoubleFn, typename WholeFn>
Variant KeepType(const Variant& value, DoubleFn onDouble, WholeFn onWhole)
{
    Variant v = ops::Deref(value);
    switch (v.Type()) {
    case VarType::Null: return Variant::Null();
    case VarType::Empty: return Variant::Integer(0);
    case VarType::Boolean: return Variant::Integer(static_cast<int16_t>(onWhole(v.RawBool() ? -1 : 0)));
    case VarType::Byte: return Variant::Byte(static_cast<uint8_t>(onWhole(v.RawByte())));
    case VarType::Integer: {
        int64_t r = onWhole(v.RawInteger());
        return r > INT16_MAX ? Variant(static_cast<int32_t>(r)) : Variant::Integer(static_cast<int16_t>(r));
    }
    case VarType::Long: {
        int64_t r = onWhole(v.RawLong());
        return r > INT32_MAX ? Variant(static_cast<double>(r)) : Variant(static_cast<int32_t>(r));
    }
    case VarType::Currency: return Variant::Currency(static_cast<int64_t>(onDouble(v.RawCurrency() / 10000.0) * 10000.0));
    case VarType::Date: return Variant::Date(onDouble(v.RawDouble()));
    case VarType::Single: return Variant::Single(static_cast<float>(onDouble(v.RawDouble())));
    default: return Variant(onDouble(ops::ToDouble(v)));
    }
}

Variant FnAbs(Interpreter&, Args a)
{
    return KeepType(a[0], [](double d) { return std::fabs(d); }, [](int64_t n) { return n < 0 ? -n : n; });
}
Variant FnInt(Interpreter&, Args a)
{
    return KeepType(a[0], [](double d) { return std::floor(d); }, [](int64_t n) { return n; });
}
Variant FnFix(Interpreter&, Args a)
{
    return KeepType(a[0], [](double d) { return std::trunc(d); }, [](int64_t n) { return n; });
}

Variant FnSgn(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        Raise(kErrInvalidNull);
    double d = ops::ToDouble(v);
    return Variant::Integer(static_cast<int16_t>(d > 0 ? 1 : d < 0 ? -1 : 0));
}

Variant FnRound(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    int32_t places = LongArg(a, 1, 0);
    if (places < 0 || places > 22)
        Raise(kErrInvalidCall);
    if (v.Type() == VarType::Integer || v.Type() == VarType::Long || v.Type() == VarType::Byte)
        return v;
    if (v.Type() == VarType::Boolean)
        return Variant::Integer(v.RawBool() ? -1 : 0);
    double d = ops::ToDouble(v);
    double scale = std::pow(10.0, places);
    double r = ops::BankersRound(d * scale) / scale;
    if (!std::isfinite(r))
        r = d;
    if (v.Type() == VarType::Currency)
        return Variant::Currency(static_cast<int64_t>(ops::BankersRound(r * 10000.0)));
    if (v.Type() == VarType::Single)
        return Variant::Single(static_cast<float>(r));
    return Variant(r);
}

template <double (*F)(double)>
Variant Math(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        Raise(kErrInvalidNull);
    double r = F(ops::ToDouble(v));
    if (std::isnan(r))
        Raise(kErrInvalidCall);
    if (!std::isfinite(r))
        Raise(kErrOverflow);
    return Variant(r);
}
double SqrChecked(double d)
{
    if (d < 0)
        Raise(kErrInvalidCall);
    return std::sqrt(d);
}
double LogChecked(double d)
{
    if (d <= 0)
        Raise(kErrInvalidCall);
    return std::log(d);
}
double Exp(double d) { return std::exp(d); }
double Sin(double d) { return std::sin(d); }
double Cos(double d) { return std::cos(d); }
double Tan(double d) { return std::tan(d); }
double Atn(double d) { return std::atan(d); }

// A small generator of the same shape as the language's (24-bit linear congruential).
uint32_t g_rndSeed = 327680;
float g_lastRnd = 0;

Variant FnRnd(Interpreter&, Args a)
{
    double n = Has(a, 0) ? ops::ToDouble(a[0]) : 1.0;
    if (n == 0)
        return Variant(static_cast<double>(g_lastRnd));
    if (n < 0) {
        float f = static_cast<float>(std::max(n, -3.0e38));
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        g_rndSeed = (bits + (bits >> 24)) & 0xFFFFFF;
    }
    g_rndSeed = (g_rndSeed * 1140671485u + 12820163u) & 0xFFFFFF;
    g_lastRnd = static_cast<float>(g_rndSeed) / 16777216.0f;
    return Variant(static_cast<double>(g_lastRnd));
}

Variant FnRandomize(Interpreter&, Args a)
{
    double seed = Has(a, 0) ? ops::ToDouble(a[0]) : static_cast<double>(std::time(nullptr));
    seed = std::fmod(std::trunc(seed), 16777216.0);
    g_rndSeed = static_cast<uint32_t>(static_cast<int64_t>(std::isfinite(seed) ? seed : 0) & 0xFFFFFF);
    return Variant();
}

// ---- types -------------------------------------------------------------------------------

Variant FnIsNumeric(Interpreter&, Args a)
{
    Variant v = a[0].IsObject() ? Variant() : a[0];
    if (a[0].IsObject())
        return Variant(false);
    switch (v.Type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Byte:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency: return Variant(true);
    case VarType::String: return Variant(ops::ParseNumber(v.RawString()).has_value());
    default: return Variant(false);
    }
}
Variant FnIsEmpty(Interpreter&, Args a) { return Variant(a[0].IsEmpty()); }
Variant FnIsNull(Interpreter&, Args a) { return Variant(a[0].IsNull()); }
Variant FnIsObject(Interpreter&, Args a) { return Variant(a[0].IsObject()); }
Variant FnIsArray(Interpreter&, Args a) { return Variant(a[0].IsArray()); }
Variant FnIsDate(Interpreter&, Args a)
{
    if (a[0].Type() == VarType::Date)
        return Variant(true);
    if (!a[0].IsString() || ops::ParseNumber(a[0].RawString()))
        return Variant(false);
    try {
        ops::ToDate(a[0]);
        return Variant(true);
    } catch (const ScriptError&) {
        return Variant(false);
    }
}

Variant FnTypeName(Interpreter&, Args a)
{
    const Variant& v = a[0];
    switch (v.Type()) {
    case VarType::Empty: return Variant("Empty");
    case VarType::Null: return Variant("Null");
    case VarType::Integer: return Variant("Integer");
    case VarType::Long: return Variant("Long");
    case VarType::Single: return Variant("Single");
    case VarType::Double: return Variant("Double");
    case VarType::Currency: return Variant("Currency");
    case VarType::Date: return Variant("Date");
    case VarType::String: return Variant("String");
    case VarType::Boolean: return Variant("Boolean");
    case VarType::Byte: return Variant("Byte");
    case VarType::Array: return Variant("Variant()");
    case VarType::Object: return Variant(v.RawObject() ? v.RawObject()->TypeName() : std::string("Nothing"));
    }
    return Variant("Unknown");
}

Variant FnVarType(Interpreter&, Args a) { return Variant::Integer(static_cast<int16_t>(a[0].Type())); }

// ---- arrays ------------------------------------------------------------------------------

const ArrayData& ArrayArg(const Variant& v)
{
    if (!v.IsArray())
        Raise(kErrTypeMismatch);
    return *v.RawArray();
}

int32_t Dimension(const ArrayData& arr, Args a)
{
    int32_t dim = LongArg(a, 1, 1);
    if (dim < 1 || static_cast<size_t>(dim) > arr.upper.size())
        Raise(kErrSubscript);
    return dim;
}

Variant FnLBound(Interpreter&, Args a)
{
    Dimension(ArrayArg(a[0]), a);
    return Variant(int32_t(0));
}

Variant FnUBound(Interpreter&, Args a)
{
    const ArrayData& arr = ArrayArg(a[0]);
    return Variant(arr.upper[static_cast<size_t>(Dimension(arr, a) - 1)]);
}

Variant FnArray(Interpreter&, Args a)
{
    auto arr = MakeArray({static_cast<int32_t>(a.size()) - 1}, false);
    for (size_t i = 0; i < a.size(); ++i)
        arr->items[i] = a[i];
    return Variant::Array(std::move(arr));
}

// ---- dates -------------------------------------------------------------------------------

double NowDays()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return ops::DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
}

Variant FnNow(Interpreter&, Args) { return Variant::Date(NowDays()); }
Variant FnDate(Interpreter&, Args) { return Variant::Date(std::floor(NowDays())); }
Variant FnTime(Interpreter&, Args)
{
    double d = NowDays();
    return Variant::Date(d - std::floor(d));
}

template <int Part>
Variant DatePart(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    double d = ops::ToDate(v);
    if (!std::isfinite(d) || std::fabs(d) > 2958465.0)
        Raise(kErrInvalidCall);
    int y, mo, day, h, mi, s;
    ops::SplitDate(d, y, mo, day, h, mi, s);
    int parts[] = {y, mo, day, h, mi, s};
    return Variant::Integer(static_cast<int16_t>(parts[Part]));
}

Variant FnWeekday(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        return Variant::Null();
    double date = ops::ToDate(v);
    if (!(std::fabs(date) <= 2958465.0))
        Raise(kErrInvalidCall);
    int64_t days = static_cast<int64_t>(std::floor(date));
    int32_t first = LongArg(a, 1, 1);
    if (first < 0 || first > 7)
        Raise(kErrInvalidCall);
    if (first == 0)
        first = 1;
    int64_t sundayBased = ((days + 6) % 7 + 7) % 7; // 0 = Sunday
    return Variant::Integer(static_cast<int16_t>((sundayBased - (first - 1) + 7) % 7 + 1));
}

Variant FnDateSerial(Interpreter&, Args a)
{
    int32_t y = ops::ToLong(a[0]), m = ops::ToLong(a[1]), d = ops::ToLong(a[2]);
    if (std::abs(y) > 100000 || std::abs(m) > 1200000 || std::abs(d) > 36500000)
        Raise(kErrInvalidCall);
    if (y >= 0 && y < 100)
        y += y < 30 ? 2000 : 1900;
    return Variant::Date(ops::DateSerial(y, m, d));
}

Variant FnTimeSerial(Interpreter&, Args a)
{
    double secs = ops::ToDouble(a[0]) * 3600 + ops::ToDouble(a[1]) * 60 + ops::ToDouble(a[2]);
    return Variant::Date(secs / 86400.0);
}

// ---- date arithmetic: DateAdd, DateDiff, DatePart and the name and value functions ----

const char* const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A date argument split into its fields; false for Null (the functions then answer Null).
struct DateFields {
    int year, month, day, hour, minute, second;
    int64_t dayNumber;  // whole days from 12/30/1899, counted on the calendar
    int64_t Seconds() const { return dayNumber * 86400 + hour * 3600 + minute * 60 + second; }
    int SundayBased() const { return static_cast<int>(((dayNumber + 6) % 7 + 7) % 7); } // 0 = Sunday
};

bool ReadDate(const Variant& arg, DateFields& f)
{
    Variant v = ops::Deref(arg);
    if (v.IsNull())
        return false;
    double d = ops::ToDate(v);
    if (!(std::fabs(d) <= 2958465.0))
        Raise(kErrInvalidCall);
    ops::SplitDate(d, f.year, f.month, f.day, f.hour, f.minute, f.second);
    f.dayNumber = static_cast<int64_t>(ops::DateSerial(f.year, f.month, f.day));
    return true;
}

double JoinDate(int64_t dayNumber, int64_t secondsOfDay)
{
    double days = static_cast<double>(dayNumber);
    double time = secondsOfDay / 86400.0;
    // Before 12/30/1899 the whole days count backwards while the time still counts forwards.
    double r = days < 0 ? days - time : days + time;
    if (!(std::fabs(r) <= 2958465.0))
        Raise(kErrInvalidCall);
    return r;
}

// The intervals of DateAdd, DateDiff and DatePart.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

Interval ReadInterval(const Variant& arg)
{
    static const std::pair<const char*, Interval> kNames[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
        {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute}, {"s", Interval::Second}};
    const std::string name = ops::LowerAscii(ops::ToStr(NullCheck(arg)));
    for (const auto& [text, interval] : kNames)
        if (name == text)
            return interval;
    Raise(kErrInvalidCall);
}

int FirstDayArg(Args a, size_t i)
{
    int32_t first = LongArg(a, i, 1);
    if (first < 0 || first > 7)
        Raise(kErrInvalidCall);
    return first == 0 ? 1 : first;
}

Variant FnDateAdd(Interpreter&, Args a)
{
    Interval interval = ReadInterval(a[0]);
    double count = std::trunc(ops::BankersRound(ops::ToDouble(NullCheck(a[1]))));
    DateFields f;
    if (!ReadDate(a[2], f))
        return Variant::Null();
    if (!(std::fabs(count) <= 1e8))
        Raise(kErrInvalidCall);
    const int64_t n = static_cast<int64_t>(count);
    const int64_t secondsOfDay = f.hour * 3600 + f.minute * 60 + f.second;
    int64_t months = 0;
    switch (interval) {
    case Interval::Year: months = n * 12; break;
    case Interval::Quarter: months = n * 3; break;
    case Interval::Month: months = n; break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: return Variant::Date(JoinDate(f.dayNumber + n, secondsOfDay));
    case Interval::Week: return Variant::Date(JoinDate(f.dayNumber + 7 * n, secondsOfDay));
    case Interval::Hour:
    case Interval::Minute:
    case Interval::Second: {
        const int64_t unit = interval == Interval::Hour ? 3600 : interval == Interval::Minute ? 60 : 1;
        const int64_t total = f.Seconds() + n * unit;
        const int64_t day = total >= 0 ? total / 86400 : -((86399 - total) / 86400);
        return Variant::Date(JoinDate(day, total - day * 86400));
    }
    }
    // Whole months: a day past the end of the new month becomes its last day.
    int64_t monthIndex = static_cast<int64_t>(f.year) * 12 + (f.month - 1) + months;
    int64_t year = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    int month = static_cast<int>(monthIndex - year * 12) + 1;
    if (year < 100 || year > 9999)
        Raise(kErrInvalidCall);
    int last = static_cast<int>(ops::DateSerial(static_cast<int>(year), month + 1, 1) -
                                ops::DateSerial(static_cast<int>(year), month, 1));
    int64_t day = static_cast<int64_t>(ops::DateSerial(static_cast<int>(year), month, std::min(f.day, last)));
    return Variant::Date(JoinDate(day, secondsOfDay));
}

Variant FnDateDiff(Interpreter&, Args a)
{
    Interval interval = ReadInterval(a[0]);
    DateFields x, y;
    if (!ReadDate(a[1], x) || !ReadDate(a[2], y))
        return Variant::Null();
    auto floorDiv = [](int64_t v, int64_t d) { return v >= 0 ? v / d : -((d - 1 - v) / d); };
    int64_t r = 0;
    switch (interval) {
    case Interval::Year: r = y.year - x.year; break;
    case Interval::Quarter: r = (y.year * 4 + (y.month - 1) / 3) - (x.year * 4 + (x.month - 1) / 3); break;
    case Interval::Month: r = (y.year * 12 + y.month) - (x.year * 12 + x.month); break;
    case Interval::DayOfYear:
    case Interval::Day: r = y.dayNumber - x.dayNumber; break;
    case Interval::Weekday: r = (y.dayNumber - x.dayNumber) / 7; break;
    case Interval::Week: {
        // Counts the first days of the week passed on the way: day number + 6 is a multiple
        // of 7 on a Sunday.
        const int64_t shift = 6 - (FirstDayArg(a, 3) - 1);
        r = floorDiv(y.dayNumber + shift, 7) - floorDiv(x.dayNumber + shift, 7);
        break;
    }
    case Interval::Hour: r = floorDiv(y.Seconds(), 3600) - floorDiv(x.Seconds(), 3600); break;
    case Interval::Minute: r = floorDiv(y.Seconds(), 60) - floorDiv(x.Seconds(), 60); break;
    case Interval::Second: r = y.Seconds() - x.Seconds(); break;
    }
    if (r >= INT32_MIN && r <= INT32_MAX)
        return Variant(static_cast<int32_t>(r));
    return Variant(static_cast<double>(r));
}

Variant FnDatePartOf(Interpreter&, Args a)
{
    Interval interval = ReadInterval(a[0]);
    DateFields f;
    if (!ReadDate(a[1], f))
        return Variant::Null();
    const int first = FirstDayArg(a, 2);
    const int weekday = (f.SundayBased() - (first - 1) + 7) % 7 + 1;
    const int dayOfYear = static_cast<int>(f.dayNumber - static_cast<int64_t>(ops::DateSerial(f.year, 1, 1))) + 1;
    int r = 0;
    switch (interval) {
    case Interval::Year: r = f.year; break;
    case Interval::Quarter: r = (f.month - 1) / 3 + 1; break;
    case Interval::Month: r = f.month; break;
    case Interval::DayOfYear: r = dayOfYear; break;
    case Interval::Day: r = f.day; break;
    case Interval::Weekday: r = weekday; break;
    case Interval::Week: {
        // The week holding January 1 is week 1.
        DateFields jan1 = f;
        jan1.dayNumber = static_cast<int64_t>(ops::DateSerial(f.year, 1, 1));
        const int jan1Weekday = (jan1.SundayBased() - (first - 1) + 7) % 7; // 0 = first day
        r = (dayOfYear - 1 + jan1Weekday) / 7 + 1;
        break;
    }
    case Interval::Hour: r = f.hour; break;
    case Interval::Minute: r = f.minute; break;
    case Interval::Second: r = f.second; break;
    }
    return Variant::Integer(static_cast<int16_t>(r));
}

Variant FnMonthName(Interpreter&, Args a)
{
    int32_t month = ops::ToLong(NullCheck(a[0]));
    if (month < 1 || month > 12)
        Raise(kErrInvalidCall);
    std::string name = kMonthNames[month - 1];
    if (Has(a, 1) && ops::ToBool(a[1]))
        name.resize(3);
    return Variant(name);
}

Variant FnWeekdayName(Interpreter&, Args a)
{
    int32_t weekday = ops::ToLong(NullCheck(a[0]));
    if (weekday < 1 || weekday > 7)
        Raise(kErrInvalidCall);
    const int first = FirstDayArg(a, 2);
    std::string name = kDayNames[(weekday - 1 + first - 1) % 7];
    if (Has(a, 1) && ops::ToBool(a[1]))
        name.resize(3);
    return Variant(name);
}

Variant FnDateValue(Interpreter&, Args a)
{
    DateFields f;
    if (!ReadDate(a[0], f))
        return Variant::Null();
    return Variant::Date(static_cast<double>(f.dayNumber));
}

Variant FnTimeValue(Interpreter&, Args a)
{
    DateFields f;
    if (!ReadDate(a[0], f))
        return Variant::Null();
    return Variant::Date((f.hour * 3600 + f.minute * 60 + f.second) / 86400.0);
}

// FormatDateTime(date[, format]) in the English formats: 0 general, 1 long date, 2 short
// date, 3 long time, 4 short time (24-hour "hh:mm").
Variant FnFormatDateTime(Interpreter&, Args a)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        Raise(kErrInvalidNull);
    const double d = ops::ToDate(v);
    DateFields f;
    ReadDate(v, f);
    char buf[96];
    switch (LongArg(a, 1, 0)) {
    case 0: return Variant(ops::FormatDate(d));
    case 1:
        std::snprintf(buf, sizeof buf, "%s, %s %d, %d", kDayNames[f.SundayBased()], kMonthNames[f.month - 1], f.day, f.year);
        return Variant(std::string(buf));
    case 2: return Variant(ops::FormatDate(static_cast<double>(f.dayNumber)));
    case 3:
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", f.hour % 12 == 0 ? 12 : f.hour % 12, f.minute, f.second,
                      f.hour < 12 ? "AM" : "PM");
        return Variant(std::string(buf));
    case 4:
        std::snprintf(buf, sizeof buf, "%02d:%02d", f.hour, f.minute);
        return Variant(std::string(buf));
    default: Raise(kErrInvalidCall);
    }
}

// FormatNumber, FormatCurrency and FormatPercent share their arguments:
// (value[, digits[, leadingDigit[, parensForNegative[, groupDigits]]]]). The tristate ones take
// vbTrue (-1), vbFalse (0) or vbUseDefault (-2); the English locale (id 1033) writes "." for
// decimals, "," between thousands, a leading zero and a minus sign for negative values.
struct NumberStyle {
    const char* prefix; // the currency sign
    const char* suffix; // the percent sign
    double scale;       // 100 for a percentage
};

int32_t TristateArg(Args a, size_t i)
{
    int32_t t = LongArg(a, i, -2);
    if (t != -1 && t != 0 && t != -2)
        Raise(kErrInvalidCall);
    return t;
}

Variant FormatStyled(Args a, const NumberStyle& style)
{
    Variant v = ops::Deref(a[0]);
    if (v.IsNull())
        Raise(kErrInvalidNull);
    double d = ops::ToDouble(v) * style.scale;
    int32_t digits = LongArg(a, 1, -1);
    if (digits == -1)
        digits = 2;
    if (digits < 0 || digits > 99)
        Raise(kErrInvalidCall);
    int32_t leading = TristateArg(a, 2), parens = TristateArg(a, 3), group = TristateArg(a, 4);
    if (!std::isfinite(d))
        Raise(kErrOverflow);
    double scale = std::pow(10.0, digits);
    double rounded = std::round(std::fabs(d) * scale) / scale; // away from zero, as the formatter does
    if (!std::isfinite(rounded))
        rounded = std::fabs(d); // too large to scale: no fraction digits are left to round
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(digits), rounded);
    std::string text = buf;
    std::string whole = text.substr(0, text.find('.'));
    std::string frac = text.find('.') == std::string::npos ? std::string() : text.substr(text.find('.'));
    if (group != 0) {
        std::string grouped;
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i && (whole.size() - i) % 3 == 0)
                grouped += ',';
            grouped += whole[i];
        }
        whole = grouped;
    }
    if (whole == "0" && leading == 0 && !frac.empty())
        whole.clear();
    std::string out = style.prefix + whole + frac + style.suffix;
    bool negative = d < 0 && rounded != 0;
    if (negative)
        out = parens == -1 ? "(" + out + ")" : "-" + out;
    return Variant(std::move(out));
}

Variant FnFormatNumber(Interpreter&, Args a) { return FormatStyled(a, {"", "", 1.0}); }
Variant FnFormatCurrency(Interpreter&, Args a) { return FormatStyled(a, {"$", "", 1.0}); }
Variant FnFormatPercent(Interpreter&, Args a) { return FormatStyled(a, {"", "%", 100.0}); }

// ---- locale ----------------------------------------------------------------------------
// The engine always formats in English (locale id 1033). SetLocale accepts an id or a tag
// and answers the previous one, so scripts written for other hosts run; the id a script set
// is kept per engine and only GetLocale reports it.

constexpr int32_t kEnglishLocale = 1033;

struct LocaleSlot {
    std::weak_ptr<Interpreter> owner;
    int32_t id;
};

std::mutex g_localeMutex;
std::unordered_map<const Interpreter*, LocaleSlot> g_locales;

int32_t CurrentLocale(Interpreter& in)
{
    std::lock_guard lock(g_localeMutex);
    auto it = g_locales.find(&in);
    if (it == g_locales.end())
        return kEnglishLocale;
    // An entry left by an engine that is gone, at an address a new one now has, is stale.
    if (it->second.owner.expired() || it->second.owner.lock().get() != &in) {
        g_locales.erase(it);
        return kEnglishLocale;
    }
    return it->second.id;
}

int32_t LocaleFromTag(std::string tag)
{
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::unordered_map<std::string, int32_t> kTags = {
        {"en-us", 1033}, {"en-gb", 2057}, {"en-ca", 4105}, {"en-au", 3081}, {"de-de", 1031},
        {"fr-fr", 1036}, {"es-es", 3082}, {"it-it", 1040}, {"nl-nl", 1043}, {"pt-br", 1046},
        {"ja-jp", 1041}, {"zh-cn", 2052}, {"ko-kr", 1042}, {"ru-ru", 1049}, {"sv-se", 1053}};
    auto it = kTags.find(tag);
    if (it == kTags.end())
        Raise(kErrInvalidCall);
    return it->second;
}

Variant FnGetLocale(Interpreter& in, Args) { return Variant(CurrentLocale(in)); }

Variant FnSetLocale(Interpreter& in, Args a)
{
    int32_t previous = CurrentLocale(in);
    int32_t next = kEnglishLocale; // no argument or 0: the system's locale, English here
    if (!a.empty()) {
        Variant v = ops::Deref(a[0]);
        if (v.IsNull())
            Raise(kErrInvalidNull);
        if (v.IsString() && !ops::ParseNumber(v.RawString()).has_value())
            next = v.RawString().empty() ? kEnglishLocale : LocaleFromTag(v.RawString());
        else if (!v.IsEmpty())
            next = ops::ToLong(v);
        if (next == 0)
            next = kEnglishLocale;
        if (next < 0 || next > 0xFFFF)
            Raise(kErrInvalidCall);
    }
    std::lock_guard lock(g_localeMutex);
    std::erase_if(g_locales, [](const auto& entry) { return entry.second.owner.expired(); });
    g_locales[&in] = LocaleSlot{in.weak_from_this(), next};
    return Variant(previous);
}

Variant FnTimer(Interpreter&, Args)
{
    double d = NowDays();
    return Variant::Single(static_cast<float>((d - std::floor(d)) * 86400.0));
}

Variant FnRGB(Interpreter&, Args a)
{
    auto part = [&](size_t i) {
        int32_t c = ops::ToLong(a[i]);
        if (c < 0)
            Raise(kErrInvalidCall);
        return c > 255 ? 255 : c;
    };
    return Variant(part(0) | (part(1) << 8) | (part(2) << 16));
}

// ---- host, objects -----------------------------------------------------------------------

Variant FnMsgBox(Interpreter& in, Args a)
{
    std::string text = ops::Deref(a[0]).IsNull() ? std::string("Null") : Str(a[0]);
    unsigned style = static_cast<unsigned>(LongArg(a, 1, 0));
    std::string title = Has(a, 2) ? Str(a[2]) : std::string("VBScript");
    int answer;
    if (in.site) {
        answer = in.site->OnMsgBox(text, style, title);
    } else {
        answer = static_cast<int>(CurrentPrompt().Show(text, style, 0));
    }
    return Variant::Integer(static_cast<int16_t>(answer));
}

Variant FnPrint(Interpreter& in, Args a)
{
    std::string line;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i)
            line += ' ';
        Variant v = ops::Deref(a[i]);
        line += v.IsNull() ? std::string("Null") : Str(v);
    }
    if (in.site)
        in.site->OnPrint(line);
    return Variant();
}

Variant FnErr(Interpreter& in, Args) { return Variant(std::shared_ptr<IScriptObject>(in.ErrHandle())); }

// The sandbox: a rule script reaches only what the host passes to it.
Variant FnRefused(Interpreter&, Args) { Raise(kErrPermissionDenied); }
Variant FnEval(Interpreter& in, Args a) { return in.EvalText(Str(a[0])); }
Variant FnExecute(Interpreter& in, Args a)
{
    in.ExecuteText(Str(a[0]), false);
    return Variant();
}
Variant FnExecuteGlobal(Interpreter& in, Args a)
{
    in.ExecuteText(Str(a[0]), true);
    return Variant();
}
Variant FnGetRef(Interpreter& in, Args a) { return in.GetRef(Str(a[0])); }

Variant FnScriptEngine(Interpreter&, Args) { return Variant("VBScript"); }
Variant FnMajor(Interpreter&, Args) { return Variant(int32_t(5)); }
Variant FnMinor(Interpreter&, Args) { return Variant(int32_t(8)); }
Variant FnBuild(Interpreter&, Args) { return Variant(int32_t(1)); }

const BuiltinDef kBuiltins[] = {
    {"len", 1, 1, FnLen}, {"left", 2, 2, FnLeft}, {"right", 2, 2, FnRight}, {"mid", 2, 3, FnMid},
    {"instr", 2, 4, FnInStr}, {"instrrev", 2, 4, FnInStrRev}, {"replace", 3, 6, FnReplace},
    {"split", 1, 4, FnSplit}, {"join", 1, 2, FnJoin}, {"trim", 1, 1, FnTrim}, {"ltrim", 1, 1, FnLTrim},
    {"rtrim", 1, 1, FnRTrim}, {"ucase", 1, 1, FnUCase}, {"lcase", 1, 1, FnLCase}, {"asc", 1, 1, FnAsc},
    {"ascw", 1, 1, FnAscW}, {"chr", 1, 1, FnChr}, {"chrw", 1, 1, FnChrW}, {"space", 1, 1, FnSpace},
    {"string", 2, 2, FnString}, {"strcomp", 2, 3, FnStrComp}, {"strreverse", 1, 1, FnStrReverse},
    {"filter", 2, 4, FnFilter}, {"escape", 1, 1, FnEscape}, {"unescape", 1, 1, FnUnescape},
    {"lenb", 1, 1, FnLenB}, {"leftb", 2, 2, FnLeftB}, {"rightb", 2, 2, FnRightB}, {"midb", 2, 3, FnMidB},
    {"instrb", 2, 4, FnInStrB}, {"ascb", 1, 1, FnAscB}, {"chrb", 1, 1, FnChrB},
    {"cbool", 1, 1, FnCBool}, {"cbyte", 1, 1, FnCByte}, {"cint", 1, 1, FnCInt}, {"clng", 1, 1, FnCLng},
    {"cdbl", 1, 1, FnCDbl}, {"csng", 1, 1, FnCSng}, {"cstr", 1, 1, FnCStr}, {"ccur", 1, 1, FnCCur},
    {"cdate", 1, 1, FnCDate}, {"hex", 1, 1, FnHex}, {"oct", 1, 1, FnOct},
    {"abs", 1, 1, FnAbs}, {"int", 1, 1, FnInt}, {"fix", 1, 1, FnFix}, {"sgn", 1, 1, FnSgn},
    {"round", 1, 2, FnRound}, {"sqr", 1, 1, Math<SqrChecked>}, {"exp", 1, 1, Math<Exp>},
    {"log", 1, 1, Math<LogChecked>}, {"sin", 1, 1, Math<Sin>}, {"cos", 1, 1, Math<Cos>},
    {"tan", 1, 1, Math<Tan>}, {"atn", 1, 1, Math<Atn>}, {"rnd", 0, 1, FnRnd}, {"randomize", 0, 1, FnRandomize},
    {"isnumeric", 1, 1, FnIsNumeric}, {"isempty", 1, 1, FnIsEmpty}, {"isnull", 1, 1, FnIsNull},
    {"isobject", 1, 1, FnIsObject}, {"isarray", 1, 1, FnIsArray}, {"isdate", 1, 1, FnIsDate},
    {"typename", 1, 1, FnTypeName}, {"vartype", 1, 1, FnVarType},
    {"lbound", 1, 2, FnLBound}, {"ubound", 1, 2, FnUBound}, {"array", 0, 1 << 20, FnArray},
    {"now", 0, 0, FnNow}, {"date", 0, 0, FnDate}, {"time", 0, 0, FnTime},
    {"year", 1, 1, DatePart<0>}, {"month", 1, 1, DatePart<1>}, {"day", 1, 1, DatePart<2>},
    {"hour", 1, 1, DatePart<3>}, {"minute", 1, 1, DatePart<4>}, {"second", 1, 1, DatePart<5>},
    {"weekday", 1, 2, FnWeekday}, {"formatnumber", 1, 5, FnFormatNumber},
    {"formatcurrency", 1, 5, FnFormatCurrency}, {"formatpercent", 1, 5, FnFormatPercent},
    {"getlocale", 0, 0, FnGetLocale}, {"setlocale", 0, 1, FnSetLocale}, {"timer", 0, 0, FnTimer},
    {"rgb", 3, 3, FnRGB}, {"dateserial", 3, 3, FnDateSerial}, {"timeserial", 3, 3, FnTimeSerial},
    {"dateadd", 3, 3, FnDateAdd}, {"datediff", 3, 5, FnDateDiff}, {"datepart", 2, 4, FnDatePartOf},
    {"monthname", 1, 2, FnMonthName}, {"weekdayname", 1, 3, FnWeekdayName}, {"datevalue", 1, 1, FnDateValue},
    {"timevalue", 1, 1, FnTimeValue}, {"formatdatetime", 1, 2, FnFormatDateTime},
    {"msgbox", 1, 5, FnMsgBox}, {"print", 0, 64, FnPrint}, {"err", 0, 0, FnErr},
    {"createobject", 1, 2, FnRefused}, {"getobject", 0, 2, FnRefused}, {"execute", 1, 1, FnExecute},
    {"executeglobal", 1, 1, FnExecuteGlobal}, {"eval", 1, 1, FnEval}, {"getref", 1, 1, FnGetRef},
    {"inputbox", 1, 7, FnRefused},
    {"scriptengine", 0, 0, FnScriptEngine}, {"scriptenginemajorversion", 0, 0, FnMajor},
    {"scriptengineminorversion", 0, 0, FnMinor}, {"scriptenginebuildversion", 0, 0, FnBuild},
};

} // namespace

const BuiltinDef* FindBuiltin(std::string_view lower)
{
    static const std::unordered_map<std::string_view, const BuiltinDef*> index = [] {
        std::unordered_map<std::string_view, const BuiltinDef*> m;
        for (const BuiltinDef& b : kBuiltins)
            m.emplace(b.name, &b);
        return m;
    }();
    auto it = index.find(lower);
    return it == index.end() ? nullptr : it->second;
}

const Variant* FindBuiltinConstant(std::string_view lower)
{
    static const std::unordered_map<std::string_view, Variant> constants = [] {
        auto i = [](int v) { return Variant::Integer(static_cast<int16_t>(v)); };
        auto l = [](int32_t v) { return Variant(v); };
        std::unordered_map<std::string_view, Variant> m = {
            {"vbcrlf", Variant("\r\n")}, {"vbcr", Variant("\r")}, {"vblf", Variant("\n")},
            {"vbnewline", Variant("\r\n")}, {"vbtab", Variant("\t")}, {"vbnullstring", Variant("")},
            {"vbnullchar", Variant(std::string(1, '\0'))}, {"vbformfeed", Variant("\f")},
            {"vbverticaltab", Variant("\v")}, {"vbback", Variant("\b")},
            {"vbokonly", i(0)}, {"vbokcancel", i(1)}, {"vbabortretryignore", i(2)}, {"vbyesnocancel", i(3)},
            {"vbyesno", i(4)}, {"vbretrycancel", i(5)}, {"vbcritical", i(16)}, {"vbquestion", i(32)},
            {"vbexclamation", i(48)}, {"vbinformation", i(64)}, {"vbdefaultbutton1", i(0)},
            {"vbdefaultbutton2", i(256)}, {"vbdefaultbutton3", i(512)}, {"vbdefaultbutton4", i(768)},
            {"vbapplicationmodal", i(0)}, {"vbsystemmodal", i(4096)},
            {"vbok", i(1)}, {"vbcancel", i(2)}, {"vbabort", i(3)}, {"vbretry", i(4)}, {"vbignore", i(5)},
            {"vbyes", i(6)}, {"vbno", i(7)},
            {"vbbinarycompare", i(0)}, {"vbtextcompare", i(1)},
            {"vbempty", i(0)}, {"vbnull", i(1)}, {"vbinteger", i(2)}, {"vblong", i(3)}, {"vbsingle", i(4)},
            {"vbdouble", i(5)}, {"vbcurrency", i(6)}, {"vbdate", i(7)}, {"vbstring", i(8)}, {"vbobject", i(9)},
            {"vberror", i(10)}, {"vbboolean", i(11)}, {"vbvariant", i(12)}, {"vbdataobject", i(13)},
            {"vbbyte", i(17)}, {"vbdecimal", i(14)}, {"vbarray", i(8192)},
            {"vbfirstjan1", i(1)}, {"vbfirstfourdays", i(2)}, {"vbfirstfullweek", i(3)},
            {"vbtrue", i(-1)}, {"vbfalse", i(0)}, {"vbusedefault", i(-2)}, {"vbobjecterror", l(-2147221504)},
            {"vbsunday", i(1)}, {"vbmonday", i(2)}, {"vbtuesday", i(3)}, {"vbwednesday", i(4)},
            {"vbthursday", i(5)}, {"vbfriday", i(6)}, {"vbsaturday", i(7)}, {"vbusesystemdayofweek", i(0)},
            {"vbblack", l(0)}, {"vbred", l(255)}, {"vbgreen", l(65280)}, {"vbyellow", l(65535)},
            {"vbblue", l(16711680)}, {"vbmagenta", l(16711935)}, {"vbcyan", l(16776960)}, {"vbwhite", l(16777215)},
            {"vbgeneraldate", i(0)}, {"vblongdate", i(1)}, {"vbshortdate", i(2)}, {"vblongtime", i(3)},
            {"vbshorttime", i(4)},
        };
        return m;
    }();
    auto it = constants.find(lower);
    return it == constants.end() ? nullptr : &it->second;
}

} // namespace trelk::script
