// Any text as a megahertz value: the parse never fails other than by answering nothing, and
// whatever it answers prints back to a text that parses to the same number of hertz.
#include "pages/FrequencyText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* separator : {".", ","}) {
        const auto hertz = trelk::frequency_text::ParseMegahertz(text, separator);
        if (!hertz)
            continue;
        const std::string shown = trelk::frequency_text::Megahertz(*hertz, separator);
        if (trelk::frequency_text::ParseMegahertz(shown, separator) != hertz)
            std::abort();
    }
    return 0;
}
