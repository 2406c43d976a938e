/*
 * Checks the numeric filter in its two forms: one returns the filtered string, the other rewrites
 * a form's field and reports whether anything was removed.
 */
#include "pages/FilterNumericText.h"

#include "pages/Form.h"

#include <gtest/gtest.h>

namespace trelk::pages {
namespace {

TEST(FilterNumericText, KeepsTheClassAndOneSeparator)
{
    struct Case {
        const char* text;
        bool separator;
        NumericClass numericClass;
        const char* decimalSeparator;
        const char* expected;
    };
    // With the flag set the first separator stays and later ones go, so "1.2.3" becomes "1.23";
    // without it "12.5" becomes "125". The two-byte letter goes entirely, and its literal is split
    // because the hex escape would otherwise swallow the following 7.
    const Case cases[] = {
        {"12a3", false, NumericClass::Decimal, ".", "123"},
        {"12.5", false, NumericClass::Decimal, ".", "125"},
        {"1.2.3", true, NumericClass::Decimal, ".", "1.23"},
        {".5.", true, NumericClass::Decimal, ".", ".5"},
        {"1,2.3,4", true, NumericClass::Decimal, ",", "1,234"},
        {"1789", false, NumericClass::Octal, ".", "17"},
        {"10201", false, NumericClass::Binary, ".", "1001"},
        {"fFgG09x", false, NumericClass::Hexadecimal, ".", "fF09"},
        {"7\xc3\xa9"
         "7",
         false, NumericClass::Decimal, ".", "77"},
        {"", true, NumericClass::Decimal, ".", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterNumericText(c.text, c.separator, c.numericClass, c.decimalSeparator), c.expected)
            << c.text;
}

TEST(FilterNumericText, ChangesAFieldOnlyWhenSomethingGoes)
{
    Form form;
    form.Add(1, ControlKind::Edit, {0, 0, 50, 20});
    form.SetText(1, "123");
    // Each digit of "123" is octal, so nothing goes; in "1293" the 9 does.
    EXPECT_FALSE(FilterNumericText(form, 1, false, NumericClass::Octal, ""));
    form.SetText(1, "1293");
    EXPECT_TRUE(FilterNumericText(form, 1, false, NumericClass::Octal, ""));
    EXPECT_EQ(form.Text(1), "123");
}

} // namespace
} // namespace trelk::pages
