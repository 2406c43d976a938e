#include "platform/script/VariantOps.h"

#include "platform/script/ScriptError.h"
#include "platform/script/ScriptObject.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trelk::script::ops {

namespace {

// Numeric ranks of the arithmetic result types.
enum Rank { kByte, kInteger, kLong, kSingle, kCurrency, kDouble, kDate, kNone };

Rank RankOf(const Variant& v)
{
    switch (v.Type()) {
    case VarType::Byte: return kByte;
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer: return kInteger;
    case VarType::Long: return kLong;
    case VarType::Single:
        return kSingle;
    case VarType::Currency: return kCurrency;
    case VarType::String:
    case VarType::Double: return kDouble;
    case VarType::Date: return kDate;
    default: return kNone;
    }
}

// A whole-number result of the given rank, widened when it does not fit.
Variant IntResult(int64_t value, Rank rank)
{
    if (rank <= kByte && value >= 0 && value <= 255)
        return Variant::Byte(static_cast<uint8_t>(value));
    if (rank <= kInteger && value >= INT16_MIN && value <= INT16_MAX)
        return Variant::Integer(static_cast<int16_t>(value));
    if (value >= INT32_MIN && value <= INT32_MAX)
        return Variant(static_cast<int32_t>(value));
    return Variant(static_cast<double>(value));
}

Variant DoubleResult(double value)
{
    if (!std::isfinite(value))
        Raise(kErrOverflow);
    return Variant(value);
}

int64_t WholeOf(const Variant& v)
{
    switch (v.Type()) {
    case VarType::Byte: return v.RawByte();
    case VarType::Integer: return v.RawInteger();
    case VarType::Long: return v.RawLong();
    case VarType::Boolean: return v.RawBool() ? -1 : 0;
    default: return 0;
    }
}

// Both operands as plain values, Nulls reported.
struct Operands {
    Variant a, b;
    bool null;
};

Operands Prepare(const Variant& x, const Variant& y)
{
    Operands o{Deref(x), Deref(y), false};
    o.null = o.a.IsNull() || o.b.IsNull();
    if (!o.null && (RankOf(o.a) == kNone || RankOf(o.b) == kNone))
        Raise(kErrTypeMismatch);
    return o;
}

enum class Arith { Add, Sub, Mul };

bool IsPlainNumber(const Variant& v) noexcept
{
    return v.Type() == VarType::Integer || v.Type() == VarType::Long || v.Type() == VarType::Double;
}

Variant Arithmetic(const Variant& x, const Variant& y, Arith op)
{
    // Integer, Long and Double, the operands of nearly every sum and count, need neither
    // dereferencing nor the checks below.
    if (IsPlainNumber(x) && IsPlainNumber(y)) {
        if (x.Type() == VarType::Double || y.Type() == VarType::Double) {
            double a = ToDouble(x), b = ToDouble(y);
            return DoubleResult(op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b);
        }
        int64_t a = WholeOf(x), b = WholeOf(y);
        return IntResult(op == Arith::Add   ? a + b
                         : op == Arith::Sub ? a - b
                                            : a * b,
                         std::max(RankOf(x), RankOf(y)));
    }
    Operands o = Prepare(x, y);
    if (o.null)
        return Variant::Null();
    Rank ra = RankOf(o.a), rb = RankOf(o.b);
    Rank rank = std::max(ra, rb);
    if (rank == kDate) {
        double r = op == Arith::Add ? ToDouble(o.a) + ToDouble(o.b)
                   : op == Arith::Sub ? ToDouble(o.a) - ToDouble(o.b)
                                      : ToDouble(o.a) * ToDouble(o.b);
        if (op == Arith::Sub && ra == kDate && rb == kDate)
            return DoubleResult(r);
        if (op == Arith::Mul)
            return DoubleResult(r);
        if (!std::isfinite(r))
            Raise(kErrOverflow);
        return Variant::Date(r);
    }
    if (rank == kDouble) {
        double a = ToDouble(o.a), b = ToDouble(o.b);
        return DoubleResult(op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b);
    }
    if (rank == kSingle) {
        // Single with Byte, Integer or Single stays Single; with a Long it needs a Double.
        double a = ToDouble(o.a), b = ToDouble(o.b);
        double r = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
        if (ra == kLong || rb == kLong || std::fabs(r) > 3.402823466e38)
            return DoubleResult(r);
        return Variant::Single(static_cast<float>(r));
    }
    if (rank == kCurrency) {
        double a = ToDouble(o.a), b = ToDouble(o.b);
        double r = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
        if (!std::isfinite(r) || std::fabs(r) > 922337203685477.0)
            Raise(kErrOverflow);
        return Variant::Currency(static_cast<int64_t>(BankersRound(r * 10000.0)));
    }
    int64_t a = WholeOf(o.a), b = WholeOf(o.b);
    int64_t r = op == Arith::Add ? a + b : op == Arith::Sub ? a - b : a * b;
    // Boolean and Boolean give Integer; Byte stays Byte only when both are Byte.
    return IntResult(r, rank);
}

// The rank of the whole-number operators (\, Mod, And, ...): Byte, Integer or Long.
Rank WholeRank(const Variant& a, const Variant& b)
{
    Rank r = std::max(RankOf(a), RankOf(b));
    return r > kLong ? kLong : r;
}

} // namespace

Variant Deref(const Variant& v)
{
    if (v.Type() != VarType::Object)
        return v;
    Variant current = v;
    for (int depth = 0; depth < 8 && current.Type() == VarType::Object; ++depth) {
        if (!current.RawObject())
            Raise(kErrObjectNotSet);
        Variant next = current.RawObject()->Invoke("", InvokeKind::Get, {});
        current = std::move(next);
    }
    if (current.Type() == VarType::Object)
        Raise(kErrNoMember);
    return current;
}

namespace {

// The value itself when it is not an object (no copy: the hot paths compare and combine
// values without touching their reference counts); otherwise its default value, kept in
// storage.
const Variant& DerefInto(const Variant& v, Variant& storage)
{
    if (v.Type() != VarType::Object)
        return v;
    storage = Deref(v);
    return storage;
}

} // namespace

std::optional<double> ParseNumber(std::string_view text)
{
    size_t i = 0, n = text.size();
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (i < n && space(text[i]))
        ++i;
    while (n > i && space(text[n - 1]))
        --n;
    if (i >= n)
        return std::nullopt;
    std::string_view t = text.substr(i, n - i);
    if (t[0] == '&') {
        if (t.size() < 2)
            return std::nullopt;
        int base = 8;
        size_t p = 1;
        if (t[1] == 'h' || t[1] == 'H') {
            base = 16;
            p = 2;
        } else if (t[1] == 'o' || t[1] == 'O') {
            p = 2;
        }
        if (p >= t.size())
            return std::nullopt;
        uint64_t value = 0;
        for (; p < t.size(); ++p) {
            char c = t[p];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
            if (d >= base)
                return std::nullopt;
            value = value * base + d;
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        if (value <= 0xFFFF && base == 16 && t.size() <= 6)
            return static_cast<double>(static_cast<int16_t>(value));
        return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
    }
    // sign, digits, point, digits, exponent
    size_t p = 0;
    std::string buf;
    if (t[p] == '+' || t[p] == '-')
        buf += t[p++];
    bool digits = false;
    while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
        buf += t[p++];
        digits = true;
    }
    if (p < t.size() && t[p] == '.') {
        buf += t[p++];
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
            buf += t[p++];
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (p < t.size() && (t[p] == 'e' || t[p] == 'E' || t[p] == 'd' || t[p] == 'D')) {
        buf += 'e';
        ++p;
        if (p < t.size() && (t[p] == '+' || t[p] == '-'))
            buf += t[p++];
        bool exp = false;
        while (p < t.size() && t[p] >= '0' && t[p] <= '9') {
            buf += t[p++];
            exp = true;
        }
        if (!exp)
            return std::nullopt;
    }
    if (p != t.size())
        return std::nullopt;
    double value = std::strtod(buf.c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double BankersRound(double value)
{
    double r = std::nearbyint(value); // the default rounding mode rounds half to even
    return r == 0 ? 0.0 : r;
}

std::string FormatDouble(double value)
{
    if (value == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", value);
    return buf;
}

std::string FormatSingle(double value)
{
    if (value == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7G", value);
    return buf;
}

double DateSerial(int year, int month, int day)
{
    // Month overflow carries into the year, then days are counted from the civil date.
    int64_t y = year, m = month - 1;
    y += m >= 0 ? m / 12 : -((11 - m) / 12);
    m = ((m % 12) + 12) % 12 + 1;
    // Days from civil (proleptic Gregorian), relative to 1899-12-30.
    int64_t yy = y - (m <= 2 ? 1 : 0);
    int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
    int64_t yoe = yy - era * 400;
    int64_t mp = (m + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + 1 - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = era * 146097 + doe - 719468; // days since 1970-01-01 of the 1st of the month
    return static_cast<double>(days + 25569 + (day - 1));
}

void SplitDate(double value, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    double whole = std::floor(value);
    // Negative dates count whole days backwards but the time forwards from midnight.
    double frac = std::fabs(value - (value < 0 ? std::ceil(value) : whole));
    if (value < 0 && frac != 0)
        whole = std::ceil(value);
    int64_t z = static_cast<int64_t>(whole) - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
    int64_t secs = static_cast<int64_t>(std::llround(frac * 86400.0));
    if (secs >= 86400)
        secs = 86399;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
}

std::string FormatDate(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 2958465.0)
        Raise(kErrOverflow);
    int y, mo, d, h, mi, s;
    SplitDate(days, y, mo, d, h, mi, s);
    char buf[64];
    std::string out;
    bool hasTime = days != std::trunc(days);
    if (std::trunc(days) != 0 || !hasTime) {
        std::snprintf(buf, sizeof buf, "%d/%d/%d", mo, d, y);
        out = buf;
    }
    if (hasTime) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, mi, s, h < 12 ? "AM" : "PM");
        if (!out.empty())
            out += ' ';
        out += buf;
    }
    return out;
}

double ToDouble(const Variant& value)
{
    Variant held;
    const Variant& v = DerefInto(value, held);
    switch (v.Type()) {
    case VarType::Empty: return 0;
    case VarType::Null: Raise(kErrInvalidNull);
    case VarType::Boolean: return v.RawBool() ? -1 : 0;
    case VarType::Byte: return v.RawByte();
    case VarType::Integer: return v.RawInteger();
    case VarType::Long: return v.RawLong();
    case VarType::Single:
    case VarType::Double:
    case VarType::Date: return v.RawDouble();
    case VarType::Currency: return static_cast<double>(v.RawCurrency()) / 10000.0;
    case VarType::String: {
        auto n = ParseNumber(v.RawString());
        if (!n)
            Raise(kErrTypeMismatch);
        return *n;
    }
    default: Raise(kErrTypeMismatch);
    }
}

int32_t ToLong(const Variant& value)
{
    if (value.Type() == VarType::Long)
        return value.RawLong();
    if (value.Type() == VarType::Integer)
        return value.RawInteger();
    double d = BankersRound(ToDouble(value));
    if (!(d >= INT32_MIN && d <= INT32_MAX))
        Raise(kErrOverflow);
    return static_cast<int32_t>(d);
}

int16_t ToInteger(const Variant& value)
{
    double d = BankersRound(ToDouble(value));
    if (!(d >= INT16_MIN && d <= INT16_MAX))
        Raise(kErrOverflow);
    return static_cast<int16_t>(d);
}

uint8_t ToByte(const Variant& value)
{
    double d = BankersRound(ToDouble(value));
    if (!(d >= 0 && d <= 255))
        Raise(kErrOverflow);
    return static_cast<uint8_t>(d);
}

int64_t ToCurrency(const Variant& value)
{
    if (value.Type() == VarType::Currency)
        return value.RawCurrency();
    const double v = ToDouble(value);
    // The range of a 64-bit count of ten-thousandths: 2^63 is the first value outside it.
    if (!(v * 10000.0 >= -9223372036854775808.0 && v * 10000.0 < 9223372036854775808.0))
        Raise(kErrOverflow);
    // Whole units and the fraction are scaled apart: a product of the whole value with
    // 10000 would lose the last digits of large amounts.
    const double whole = std::trunc(v);
    return static_cast<int64_t>(whole) * 10000 + static_cast<int64_t>(BankersRound((v - whole) * 10000.0));
}

namespace {

// Reads "m/d/yyyy", "yyyy-mm-dd" (either separator), a time "h:mm[:ss][ AM|PM]", or a date
// followed by a time; a time alone is a time on day 0. Nothing for any other text.
std::optional<double> ParseDateText(std::string_view s)
{
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    };
    auto number = [&](int& out, int& digits) {
        digits = 0;
        out = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 5) {
            out = out * 10 + (s[i++] - '0');
            ++digits;
        }
        return digits > 0;
    };
    skipSpaces();
    const size_t start = i;
    int a = 0, b = 0, c = 0, da = 0, db = 0, dc = 0;
    double days = 0;
    if (number(a, da) && i < s.size() && (s[i] == '/' || s[i] == '-')) {
        const char sep = s[i++];
        if (!number(b, db) || i >= s.size() || s[i] != sep)
            return std::nullopt;
        ++i;
        if (!number(c, dc))
            return std::nullopt;
        int year = c, month = a, day = b, yearDigits = dc;
        if (da >= 3) { // year first
            year = a;
            month = b;
            day = c;
            yearDigits = da;
        }
        if (yearDigits <= 2)
            year += year < 30 ? 2000 : 1900;
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || year > 9999)
            return std::nullopt;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        if (month == 2 && day == 29 && !leap)
            return std::nullopt;
        days = DateSerial(year, month, day);
        skipSpaces();
        if (i == s.size())
            return days;
    } else {
        i = start;
    }
    int h = 0, mi = 0, sec = 0, dh = 0, dm = 0, ds = 0;
    if (!number(h, dh) || i >= s.size() || s[i] != ':')
        return std::nullopt;
    ++i;
    if (!number(mi, dm) || dm > 2)
        return std::nullopt;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!number(sec, ds) || ds > 2)
            return std::nullopt;
    }
    skipSpaces();
    if (i + 2 <= s.size() && (s[i + 1] == 'M' || s[i + 1] == 'm')) {
        const char m = s[i];
        if ((m != 'A' && m != 'a' && m != 'P' && m != 'p') || h < 1 || h > 12)
            return std::nullopt;
        if (m == 'P' || m == 'p')
            h = h % 12 + 12;
        else
            h %= 12;
        i += 2;
        skipSpaces();
    }
    if (i != s.size() || h > 23 || mi > 59 || sec > 59)
        return std::nullopt;
    // Before 12/30/1899 the whole days count backwards while the time still counts forwards.
    const double time = (h * 3600 + mi * 60 + sec) / 86400.0;
    return days < 0 ? days - time : days + time;
}

} // namespace

double ToDate(const Variant& value)
{
    Variant held;
    const Variant& v = DerefInto(value, held);
    if (v.Type() == VarType::String) {
        const std::string& s = v.RawString();
        if (auto n = ParseNumber(s))
            return *n;
        if (auto d = ParseDateText(s))
            return *d;
        Raise(kErrTypeMismatch);
    }
    return ToDouble(v);
}

bool ToBool(const Variant& value)
{
    Variant held;
    const Variant& v = DerefInto(value, held);
    switch (v.Type()) {
    case VarType::Boolean: return v.RawBool();
    case VarType::String: {
        if (CompareText(v.RawString(), "true") == 0 || CompareText(v.RawString(), "#true#") == 0)
            return true;
        if (CompareText(v.RawString(), "false") == 0 || CompareText(v.RawString(), "#false#") == 0)
            return false;
        return ToDouble(v) != 0;
    }
    default: return ToDouble(v) != 0;
    }
}

std::string ToStr(const Variant& value)
{
    if (value.Type() == VarType::String)
        return value.RawString();
    Variant held;
    const Variant& v = DerefInto(value, held);
    switch (v.Type()) {
    case VarType::Empty: return {};
    case VarType::Null: Raise(kErrInvalidNull);
    case VarType::Boolean: return v.RawBool() ? "True" : "False";
    case VarType::Byte: return std::to_string(v.RawByte());
    case VarType::Integer: return std::to_string(v.RawInteger());
    case VarType::Long: return std::to_string(v.RawLong());
    case VarType::Double: return FormatDouble(v.RawDouble());
    case VarType::Single:
        return FormatSingle(v.RawDouble());
    case VarType::Date: return FormatDate(v.RawDouble());
    case VarType::Currency: {
        int64_t c = v.RawCurrency();
        bool neg = c < 0;
        uint64_t u = neg ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
        std::string out = (neg ? "-" : "") + std::to_string(u / 10000);
        unsigned frac = static_cast<unsigned>(u % 10000);
        if (frac) {
            char buf[8];
            std::snprintf(buf, sizeof buf, ".%04u", frac);
            std::string f = buf;
            while (f.back() == '0')
                f.pop_back();
            out += f;
        }
        return out;
    }
    case VarType::String: return v.RawString();
    default: Raise(kErrTypeMismatch);
    }
}

Variant Add(const Variant& x, const Variant& y)
{
    if (IsPlainNumber(x) && IsPlainNumber(y))
        return Arithmetic(x, y, Arith::Add);
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsString() && b.IsString())
        return Variant(a.RawString() + b.RawString());
    if (a.IsString() && b.IsEmpty())
        return a;
    if (b.IsString() && a.IsEmpty())
        return b;
    return Arithmetic(a, b, Arith::Add);
}

Variant Subtract(const Variant& a, const Variant& b) { return Arithmetic(a, b, Arith::Sub); }
Variant Multiply(const Variant& a, const Variant& b) { return Arithmetic(a, b, Arith::Mul); }

Variant Divide(const Variant& x, const Variant& y)
{
    Operands o = Prepare(x, y);
    if (o.null)
        return Variant::Null();
    double a = ToDouble(o.a), b = ToDouble(o.b);
    if (b == 0)
        Raise(a == 0 ? kErrOverflow : kErrDivByZero);
    return DoubleResult(a / b);
}

Variant IntDivide(const Variant& x, const Variant& y)
{
    Operands o = Prepare(x, y);
    if (o.null)
        return Variant::Null();
    int64_t a = ToLong(o.a), b = ToLong(o.b);
    if (b == 0)
        Raise(kErrDivByZero);
    int64_t r = a / b;
    if (r > INT32_MAX)
        Raise(kErrOverflow);
    return IntResult(r, WholeRank(o.a, o.b));
}

Variant Modulo(const Variant& x, const Variant& y)
{
    Operands o = Prepare(x, y);
    if (o.null)
        return Variant::Null();
    int64_t a = ToLong(o.a), b = ToLong(o.b);
    if (b == 0)
        Raise(kErrDivByZero);
    return IntResult(a % b, WholeRank(o.a, o.b));
}

Variant Power(const Variant& x, const Variant& y)
{
    Operands o = Prepare(x, y);
    if (o.null)
        return Variant::Null();
    double a = ToDouble(o.a), b = ToDouble(o.b);
    if (a == 0 && b < 0)
        Raise(kErrDivByZero);
    double r = std::pow(a, b);
    if (std::isnan(r))
        Raise(kErrInvalidCall);
    return DoubleResult(r);
}

Variant Concat(const Variant& x, const Variant& y)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() && b.IsNull())
        return Variant::Null();
    if (a.IsArray() || b.IsArray())
        Raise(kErrTypeMismatch);
    std::string out = a.IsNull() ? std::string() : ToStr(a);
    if (!b.IsNull())
        out += ToStr(b);
    return Variant(std::move(out));
}

Variant Negate(const Variant& x)
{
    Variant heldA;
    const Variant& a = DerefInto(x, heldA);
    switch (a.Type()) {
    case VarType::Null: return Variant::Null();
    case VarType::Empty: return Variant::Integer(0);
    case VarType::Byte:
    case VarType::Boolean:
    case VarType::Integer: return IntResult(-WholeOf(a), kInteger);
    case VarType::Long: return IntResult(-WholeOf(a), kLong);
    case VarType::Currency: return Variant::Currency(-a.RawCurrency());
    case VarType::Date: return Variant::Date(-a.RawDouble());
    case VarType::Single:
        return Variant::Single(static_cast<float>(-a.RawDouble()));
    case VarType::Double:
    case VarType::String: return Variant(-ToDouble(a));
    default: Raise(kErrTypeMismatch);
    }
}

namespace {

// The rank of an operand of the logical operators: Empty counts as a Long there.
Rank LogicRank(const Variant& v)
{
    return v.IsEmpty() ? kLong : RankOf(v);
}

// Operands of the logical operators as whole numbers; both Boolean keeps Boolean.
template <typename F>
Variant Bitwise(const Variant& a, const Variant& b, F f)
{
    if (a.Type() == VarType::Boolean && b.Type() == VarType::Boolean)
        return Variant(f(int64_t(a.RawBool() ? -1 : 0), int64_t(b.RawBool() ? -1 : 0)) != 0);
    Rank rank = std::min(std::max(LogicRank(a), LogicRank(b)), kLong);
    int64_t r = f(int64_t(ToLong(a)), int64_t(ToLong(b)));
    if (rank == kByte)
        return Variant::Byte(static_cast<uint8_t>(r));
    if (rank == kInteger)
        return Variant::Integer(static_cast<int16_t>(r));
    return Variant(static_cast<int32_t>(r));
}

bool IsZero(const Variant& v) { return v.Type() == VarType::Boolean ? !v.RawBool() : ToDouble(v) == 0; }

// Every bit set in the operand's own width: True, a Byte 255, an Integer or Long -1.
bool AllOnes(const Variant& v)
{
    switch (v.Type()) {
    case VarType::Boolean:
        return v.RawBool();
    case VarType::Byte:
        return v.RawByte() == 255;
    case VarType::Integer:
        return v.RawInteger() == -1;
    case VarType::Long:
        return v.RawLong() == -1;
    default:
        return false;
    }
}

// `v` with every bit of its width set or cleared, keeping its subtype (Empty gives a Long).
Variant Filled(const Variant& v, bool ones)
{
    if (v.Type() == VarType::Boolean)
        return Variant(ones);
    return Bitwise(v, v, [ones](int64_t, int64_t) { return ones ? int64_t(-1) : int64_t(0); });
}

} // namespace

Variant Not(const Variant& x)
{
    Variant heldA;
    const Variant& a = DerefInto(x, heldA);
    if (a.IsNull())
        return Variant::Null();
    if (a.Type() == VarType::Boolean)
        return Variant(!a.RawBool());
    Rank rank = LogicRank(a);
    if (rank == kNone)
        Raise(kErrTypeMismatch);
    int32_t n = ToLong(a);
    if (rank == kByte)
        return Variant::Byte(static_cast<uint8_t>(~n));
    if (rank == kInteger)
        return Variant::Integer(static_cast<int16_t>(~n));
    return Variant(~n);
}

Variant And(const Variant& x, const Variant& y)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() || b.IsNull()) {
        const Variant& other = a.IsNull() ? b : a;
        if (!other.IsNull() && IsZero(other))
            return Filled(other, false);
        return Variant::Null();
    }
    return Bitwise(a, b, [](int64_t p, int64_t q) { return p & q; });
}

Variant Or(const Variant& x, const Variant& y)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() || b.IsNull()) {
        const Variant& other = a.IsNull() ? b : a;
        if (AllOnes(other))
            return Filled(other, true);
        return Variant::Null();
    }
    return Bitwise(a, b, [](int64_t p, int64_t q) { return p | q; });
}

Variant Xor(const Variant& x, const Variant& y)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() || b.IsNull())
        return Variant::Null();
    return Bitwise(a, b, [](int64_t p, int64_t q) { return p ^ q; });
}

Variant Eqv(const Variant& x, const Variant& y)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() || b.IsNull())
        return Variant::Null();
    return Bitwise(a, b, [](int64_t p, int64_t q) { return ~(p ^ q); });
}

Variant Imp(const Variant& x, const Variant& y)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() || b.IsNull()) {
        if (a.IsNull() && b.IsNull())
            return Variant::Null();
        // Null Imp x is x when x has every bit set; x Imp Null has every bit set when x is 0.
        if (a.IsNull())
            return AllOnes(b) ? Filled(b, true) : Variant::Null();
        return IsZero(a) ? Filled(a, true) : Variant::Null();
    }
    return Bitwise(a, b, [](int64_t p, int64_t q) { return ~p | q; });
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int CompareText(std::string_view a, std::string_view b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char p = static_cast<unsigned char>(a[i]), q = static_cast<unsigned char>(b[i]);
        if (p >= 'A' && p <= 'Z')
            p = p - 'A' + 'a';
        if (q >= 'A' && q <= 'Z')
            q = q - 'A' + 'a';
        if (p != q)
            return p < q ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::optional<int> Compare(const Variant& x, const Variant& y, bool hardA, bool hardB, bool textCompare)
{
    Variant heldA, heldB;
    const Variant& a = DerefInto(x, heldA);
    const Variant& b = DerefInto(y, heldB);
    if (a.IsNull() || b.IsNull())
        return std::nullopt;
    if (a.IsArray() || b.IsArray())
        Raise(kErrTypeMismatch);
    auto strcmp3 = [textCompare](const std::string& p, const std::string& q) {
        if (textCompare)
            return CompareText(p, q);
        int c = p.compare(q);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    auto numcmp = [](double p, double q) { return p < q ? -1 : p > q ? 1 : 0; };
    if (a.IsEmpty() && b.IsEmpty())
        return 0;
    if (a.IsString() && b.IsString())
        return strcmp3(a.RawString(), b.RawString());
    if (a.IsEmpty())
        return b.IsString() ? strcmp3(std::string(), b.RawString()) : numcmp(0, ToDouble(b));
    if (b.IsEmpty())
        return a.IsString() ? strcmp3(a.RawString(), std::string()) : numcmp(ToDouble(a), 0);
    if (!a.IsString() && !b.IsString()) {
        if (a.Type() == VarType::Long && b.Type() == VarType::Long)
            return a.RawLong() < b.RawLong() ? -1 : a.RawLong() > b.RawLong() ? 1 : 0;
        return numcmp(ToDouble(a), ToDouble(b));
    }
    // A Boolean against a text compares with its text: "True" = True.
    if (a.IsString() && b.Type() == VarType::Boolean)
        return strcmp3(a.RawString(), ToStr(b));
    if (b.IsString() && a.Type() == VarType::Boolean)
        return strcmp3(ToStr(a), b.RawString());
    // One string, one number.
    const bool aIsString = a.IsString();
    const bool numberHard = aIsString ? hardB : hardA;
    const bool stringHard = aIsString ? hardA : hardB;
    if (numberHard) {
        auto n = ParseNumber(aIsString ? a.RawString() : b.RawString());
        if (!n)
            Raise(kErrTypeMismatch);
        return aIsString ? numcmp(*n, ToDouble(b)) : numcmp(ToDouble(a), *n);
    }
    if (stringHard)
        return aIsString ? strcmp3(a.RawString(), ToStr(b)) : strcmp3(ToStr(a), b.RawString());
    return aIsString ? 1 : -1; // a number is less than a string
}

bool SameObject(const Variant& a, const Variant& b)
{
    if (!a.IsObject() || !b.IsObject())
        Raise(kErrObjectRequired);
    return a.RawObject() == b.RawObject();
}

} // namespace trelk::script::ops
