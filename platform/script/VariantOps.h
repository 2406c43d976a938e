#pragma once

// The script's coercions and operators on values. Internal to the engine (the interpreter and
// the built-in functions share them).

#include "platform/script/Variant.h"

#include <optional>
#include <string>
#include <string_view>

namespace trelk::script {

// Frees the values, queueing nested arrays and objects instead of recursing (see Variant.cpp).
void ReleaseIteratively(std::vector<Variant>& values) noexcept;

namespace ops {

// The value an operator sees: an object's default member, anything else unchanged.
Variant Deref(const Variant& v);

// Conversions (CLng, CInt, CByte, CDbl, CBool, CStr, CCur, CDate).
int32_t ToLong(const Variant& v);
int16_t ToInteger(const Variant& v);
uint8_t ToByte(const Variant& v);
double ToDouble(const Variant& v);
bool ToBool(const Variant& v);
std::string ToStr(const Variant& v);
int64_t ToCurrency(const Variant& v);
double ToDate(const Variant& v);

// A number in the text as CDbl reads it (spaces around, sign, decimals, exponent, &H and &O).
std::optional<double> ParseNumber(std::string_view text);
// Round half to even, as CInt, CLng and Round do.
double BankersRound(double value);
std::string FormatDouble(double value);
std::string FormatSingle(double value); // 7 significant digits
std::string FormatDate(double days);
// Days since 30 December 1899 of a calendar date (month and day may lie outside their range).
double DateSerial(int year, int month, int day);
void SplitDate(double days, int& year, int& month, int& day, int& hour, int& minute, int& second);

// Arithmetic and logic with the script's result types and overflow widening.
Variant Add(const Variant& a, const Variant& b);
Variant Subtract(const Variant& a, const Variant& b);
Variant Multiply(const Variant& a, const Variant& b);
Variant Divide(const Variant& a, const Variant& b);
Variant IntDivide(const Variant& a, const Variant& b);
Variant Modulo(const Variant& a, const Variant& b);
Variant Power(const Variant& a, const Variant& b);
Variant Concat(const Variant& a, const Variant& b);
Variant Negate(const Variant& a);
Variant Not(const Variant& a);
Variant And(const Variant& a, const Variant& b);
Variant Or(const Variant& a, const Variant& b);
Variant Xor(const Variant& a, const Variant& b);
Variant Eqv(const Variant& a, const Variant& b);
Variant Imp(const Variant& a, const Variant& b);

// Compares two values. `hardA` / `hardB` say that the operand is a literal or constant: a
// number literal compared with a string converts the string to a number (and a string literal
// compared with a number converts the number to text); two variables of which one is a number
// and one a string compare the number as less. Returns -1, 0, 1, or nullopt when one is Null.
std::optional<int> Compare(const Variant& a, const Variant& b, bool hardA, bool hardB, bool textCompare = false);

// Object identity for Is; 424 when either is no object.
bool SameObject(const Variant& a, const Variant& b);

// Case-insensitive compare of texts (ASCII letters fold); -1, 0, 1.
int CompareText(std::string_view a, std::string_view b);
std::string LowerAscii(std::string_view text);

} // namespace ops
} // namespace trelk::script
