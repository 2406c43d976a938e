#pragma once

#include "pages/FormTypes.h"

#include <string>
#include <string_view>

namespace trelk::pages {

class Form;

// The characters a numeric field takes.
enum class NumericClass : int {
    Binary = 0,      // 0 1
    Octal = 1,       // 0-7
    Decimal = 2,     // 0-9
    Hexadecimal = 3, // 0-9 a-f A-F
};

// The text with every character outside the class removed. With allowSeparator the first
// character of `separator` is kept at its first occurrence (and removed at any later one),
// so a number has at most one decimal separator.
std::string FilterNumericText(std::string_view text, bool allowSeparator, NumericClass numericClass,
                              std::string_view separator);

// Filters a field of the form in place; true when something was removed (the field then
// holds the shorter text). A field that needs nothing removed is left alone.
bool FilterNumericText(Form& form, ControlId field, bool allowSeparator, NumericClass numericClass,
                       std::string_view separator);

} // namespace trelk::pages
