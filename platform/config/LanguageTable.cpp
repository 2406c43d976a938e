#include "platform/config/LanguageTable.h"

#include "platform/text/TextFile.h"

#include <algorithm>
#include <clocale>
#include <fstream>
#include <langinfo.h>
#include <locale.h>
#include <sstream>

namespace trelk::config {

namespace {

// Locale numbers as the language table gives them, and the platform locale of each.
struct LocaleName {
    unsigned locale;
    const char* name;
};
constexpr LocaleName kLocaleNames[] = {
    {0x0C0C, "fr_CA"}, {0x0413, "nl_NL"}, {0x0409, "en_US"}, {0x040C, "fr_FR"},
    {0x0407, "de_DE"}, {0x0410, "it_IT"}, {0x0416, "pt_BR"}, {0x0C0A, "es_ES"},
    {0x0415, "pl_PL"}, {0x0816, "pt_PT"}, {0x0419, "ru_RU"}, {0x040A, "es_ES"},
};

const char* PlatformLocaleName(unsigned locale)
{
    for (const auto& entry : kLocaleNames)
        if (entry.locale == locale)
            return entry.name;
    return nullptr;
}

// The compiled locale, when the system has it generated.
std::string CompiledDecimalPoint(const std::string& name)
{
    for (const char* suffix : {".UTF-8", ".utf8", ""}) {
        locale_t loc = newlocale(LC_NUMERIC_MASK, (name + suffix).c_str(), static_cast<locale_t>(nullptr));
        if (loc) {
            std::string point = nl_langinfo_l(RADIXCHAR, loc);
            freelocale(loc);
            return point;
        }
    }
    return std::string();
}

// A quoted string of a locale source: "<U002C>" symbols and plain characters.
std::string DecodeLocaleString(const std::string& quoted)
{
    std::string out;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted.compare(i, 2, "<U") == 0) {
            size_t end = quoted.find('>', i);
            if (end == std::string::npos)
                break;
            const unsigned long code = std::stoul(quoted.substr(i + 2, end - i - 2), nullptr, 16);
            text::AppendUtf8(out, code <= 0x10FFFF ? static_cast<char32_t>(code) : U'\uFFFD');
            i = end;
        } else {
            out += quoted[i];
        }
    }
    return out;
}

// decimal_point from the LC_NUMERIC section of a locale source, following "copy" lines.
std::string SourceDecimalPoint(const std::string& name, int depth = 0)
{
    if (depth > 8 || name.find('/') != std::string::npos)
        return std::string();
    std::ifstream in("/usr/share/i18n/locales/" + name);
    std::string line;
    bool inNumeric = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "LC_NUMERIC") {
            inNumeric = true;
        } else if (inNumeric && word == "END") {
            break;
        } else if (inNumeric && (word == "decimal_point" || word == "copy")) {
            size_t open = line.find('"');
            size_t close = line.find('"', open + 1);
            if (open == std::string::npos || close == std::string::npos)
                return std::string();
            std::string value = line.substr(open + 1, close - open - 1);
            try {
                return word == "copy" ? SourceDecimalPoint(value, depth + 1) : DecodeLocaleString(value);
            } catch (const std::exception&) {
                return std::string();
            }
        }
    }
    return std::string();
}

} // namespace

const std::vector<LanguageInfo>& Languages()
{
    static const std::vector<LanguageInfo> table = {
        {"CaFrench", 32797, "Canada French", 0x0C0C},
        {"Chinese", 32805, "Chinese", 0},
        {"Dutch", 32791, "Dutch", 0x0413},
        {"English", 32789, "English", 0x0409},
        {"French", 32799, "French", 0x040C},
        {"German", 32788, "German", 0x0407},
        {"Italian", 32793, "Italian", 0x0410},
        {"LaPortuguese", 32795, "LA Portuguese", 0x0416},
        {"LaSpanish", 32782, "LA Spanlish", 0x0C0A},
        {"Polish", 32783, "Polish", 0x0415},
        {"Portuguese", 32784, "Portuguese", 0x0816},
        {"Russian", 32785, "Russian", 0x0419},
        {"Spanish", 32802, "Spanish", 0x040A},
    };
    return table;
}

const LanguageInfo* FindLanguage(const std::string& key)
{
    for (const auto& language : Languages())
        if (key == language.key)
            return &language;
    return nullptr;
}

unsigned LanguageLocale(const std::string& key)
{
    const LanguageInfo* language = FindLanguage(key);
    return language ? language->locale : 0;
}

std::string LocaleDecimalSeparator(unsigned locale)
{
    const char* name = PlatformLocaleName(locale);
    if (!name)
        return std::string();
    std::string point = CompiledDecimalPoint(name);
    if (point.empty())
        point = SourceDecimalPoint(name);
    // The platform's answer is at most 40 characters.
    return point.substr(0, 40);
}

std::string DecimalSeparatorOf(const std::string& language)
{
    std::string point = LocaleDecimalSeparator(LanguageLocale(language));
    return point.empty() ? "." : point;
}

std::vector<const LanguageInfo*> LanguageMenuItems(const std::vector<std::string>& supported)
{
    std::vector<const LanguageInfo*> items;
    if (supported.size() == 1 && supported.front() == "English")
        return items;
    for (const LanguageInfo& language : Languages()) {
        const bool listed = std::find(supported.begin(), supported.end(), language.key) != supported.end();
        if (listed || std::string(language.key) == "English")
            items.push_back(&language);
    }
    return items;
}

} // namespace trelk::config
