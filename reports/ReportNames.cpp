/*
 * Decides under which file names the two reports are saved. The language and the system's
 * character set give one yes or no, and FixReportFileNames uses that single answer for both names,
 * so either both come from the string table or both are the fixed English ones. A title from the
 * string table is cleaned before the extension is added.
 */
#include "reports/ReportNames.h"

#include "platform/text/MessageIds.h"

#include "platform/config/LanguageTable.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <langinfo.h>
#include <string_view>

namespace trelk::reports {

namespace {

// The character set's name in lower case without "-" and "_" ("ISO-8859-1" -> "iso88591").
std::string NormalizedCodeset(std::string_view codeset)
{
    std::string name;
    for (char c : codeset)
        if (c != '-' && c != '_')
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
}

bool OneOf(const std::string& name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool CanUseLocalizedFileNames(const std::string& language, const std::string& codeset)
{
    if (language == "English")
        return true;
    if (language.empty() || config::FindLanguage(language) == nullptr)
        return false;
    const std::string set = NormalizedCodeset(codeset);
    // The names compared here are normalised ones: "ANSI_X3.4-1968" loses its "_" and "-" but
    // keeps the dot, giving "ansix3.41968".
    if (OneOf(set, {"", "utf8", "ansix3.41968", "ascii", "usascii"}))
        return true;
    if (OneOf(language, {"CaFrench", "Dutch", "French", "German", "Italian", "LaPortuguese", "LaSpanish",
                         "Portuguese", "Spanish"}))
        return OneOf(set, {"cp1252", "windows1252", "iso88591", "iso885915", "latin1"});
    if (language == "Polish")
        return OneOf(set, {"cp1250", "windows1250", "iso88592", "latin2"});
    if (language == "Russian")
        return OneOf(set, {"cp1251", "windows1251", "koi8r", "iso88595"});
    // A known language without a rule above gets the English names on an 8-bit system.
    return false;
}

bool CanUseLocalizedFileNames(const std::string& language)
{
    return CanUseLocalizedFileNames(language, nl_langinfo(CODESET));
}

// Works byte by byte and keeps the length: "A/B" becomes "A B".
std::string SafeFileName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The unsigned value matters: where char is signed, the bytes of a UTF-8 letter are
        // negative and would pass as control characters.
        if (u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            c = ' ';
    }
    return out;
}

std::string ReportFileName(ReportKind kind, bool localized)
{
    const bool handout = kind == ReportKind::Handout;
    if (!localized)
        return handout ? "Customer Handout.htm" : "Detailed Report.htm";
    std::string title = text::Message(handout ? kMsgCustomerHandout : kMsgDetailedReport);
    return SafeFileName(title) + ".htm";
}

ReportFileNames FixReportFileNames(const std::string& language)
{
    const bool localized = CanUseLocalizedFileNames(language);
    return {ReportFileName(ReportKind::Detailed, localized), ReportFileName(ReportKind::Handout, localized)};
}

} // namespace trelk::reports
