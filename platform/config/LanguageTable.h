#pragma once

#include <string>
#include <vector>

namespace trelk::config {

// One user-interface language: its key (registry, region settings, menus), the command of its
// language menu item, the caption of that item before the region settings rename it, and the
// locale whose decimal separator numbers use (0: none of its own).
struct LanguageInfo {
    const char* key;
    int command;
    const char* caption;
    unsigned locale;
};

// The thirteen languages, in the order of the language menu.
const std::vector<LanguageInfo>& Languages();
// Nothing when the key is not one of them (exact, case-sensitive match).
const LanguageInfo* FindLanguage(const std::string& key);
// The locale of a language key; 0 for keys without one and unknown keys.
unsigned LanguageLocale(const std::string& key);

// The items of the language menu for the languages the region settings support, in menu
// order: English always and every other language of the list. Empty when the list is
// exactly "English" alone: then there is no language menu.
std::vector<const LanguageInfo*> LanguageMenuItems(const std::vector<std::string>& supported);

// The platform's decimal separator of a locale number: from the installed locale when glibc
// has it compiled, otherwise from the locale sources in /usr/share/i18n/locales. Empty when
// the platform knows nothing of the locale (as for locale 0).
std::string LocaleDecimalSeparator(unsigned locale);
// The separator numbers of a language use: LocaleDecimalSeparator of its locale, "." when
// that is empty.
std::string DecimalSeparatorOf(const std::string& language);

} // namespace trelk::config
