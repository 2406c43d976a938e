// Any typed text in a numeric field: the filter keeps only the characters of its class and
// one separator at most, filtering twice changes nothing, and a PL tone read from the result
// prints back to a text that reads as the same tone.
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/FilterNumericText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using trelk::pages::NumericClass;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* separator : {".", ","}) {
        for (NumericClass numericClass :
             {NumericClass::Binary, NumericClass::Octal, NumericClass::Decimal, NumericClass::Hexadecimal}) {
            const std::string filtered = trelk::pages::FilterNumericText(text, true, numericClass, separator);
            Check(std::count(filtered.begin(), filtered.end(), separator[0]) <= 1);
            Check(trelk::pages::FilterNumericText(filtered, true, numericClass, separator) == filtered);
            Check(filtered.size() <= text.size());
        }
        const std::string typed =
            trelk::pages::FilterNumericText(text, true, NumericClass::Decimal, separator);
        const std::int64_t tone = trelk::pages::CCustomizedPLView::ParseTone(typed, separator);
        Check(tone >= 0);
        Check(trelk::pages::CCustomizedPLView::ParseTone(
                  trelk::pages::CCustomizedPLView::FormatTone(tone, separator), separator) == tone);
    }
    const std::string code = trelk::pages::CCustomizedDPLView::FormatCode(static_cast<std::int64_t>(size));
    Check(code.size() >= 3 && code.find_first_not_of("01234567") == std::string::npos);
    return 0;
}
