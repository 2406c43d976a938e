// Feeds arbitrary text to the steps that put outside text into a report: a dealer text must
// come out without any markup but its line-break tags, the key scan must keep every byte
// that is not part of a key, and a file name must hold no refused character.
#include "reports/DealerTable.h"
#include "reports/ReportKeys.h"
#include "reports/ReportNames.h"
#include "reports/ReportText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace trelk::reports;
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::string dealer = DealerTextHtml(input);
    ReplaceAll(dealer, "<BR>", "");
    if (dealer.find_first_of("<>\"") != std::string::npos)
        std::abort();

    // Without "$#" nothing is a key, so the text comes back unchanged.
    std::string plain = input;
    ReplaceAll(plain, "$#", "");
    if (plain.find("$#") == std::string::npos &&
        TranslateKeys(plain, size % 2 ? ReportKind::Handout : ReportKind::Detailed, ",") != plain)
        std::abort();
    TranslateKeys(input, ReportKind::Detailed, ".");

    if (SafeFileName(input).find_first_of("\\/:*?\"<>|\n\r") != std::string::npos)
        std::abort();
    return 0;
}
