#include "pages/FilterNumericText.h"

#include "pages/Form.h"

namespace trelk::pages {

namespace {

bool InClass(char c, NumericClass numericClass)
{
    switch (numericClass) {
    case NumericClass::Binary:
        return c == '0' || c == '1';
    case NumericClass::Octal:
        return c >= '0' && c <= '7';
    case NumericClass::Decimal:
        return c >= '0' && c <= '9';
    case NumericClass::Hexadecimal:
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }
    return false;
}

} // namespace

std::string FilterNumericText(std::string_view text, bool allowSeparator, NumericClass numericClass,
                              std::string_view separator)
{
    // Removing a character never changes which separator comes first, so one pass that keeps
    // the class's characters and the first separator gives what removing one character at a
    // time would.
    const bool separatorAllowed = allowSeparator && !separator.empty();
    const char mark = separatorAllowed ? separator.front() : '\0';
    bool separatorKept = false;
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (InClass(c, numericClass)) {
            result += c;
        } else if (separatorAllowed && c == mark && !separatorKept) {
            result += c;
            separatorKept = true;
        }
    }
    return result;
}

bool FilterNumericText(Form& form, ControlId field, bool allowSeparator, NumericClass numericClass,
                       std::string_view separator)
{
    const std::string& text = form.Text(field);
    std::string filtered = FilterNumericText(text, allowSeparator, numericClass, separator);
    if (filtered.size() == text.size())
        return false;
    form.SetText(field, filtered);
    return true;
}

} // namespace trelk::pages
