#pragma once

#include <optional>
#include <string>

namespace trelk::config {

// The product name: window titles, message formatting, file-dialog filters.
inline constexpr const char* kProductName = "Kyt Dozara Trelk";

// Key paths of the product's configuration (the same in the machine and the user hive).
inline constexpr const char* kCompanyKey = "Software\\Calvaro";
inline constexpr const char* kProductKey = "Software\\Calvaro\\Zant Vu Trelk";
inline constexpr const char* kLanguagesKey = "Software\\Calvaro\\Zant Vu Trelk\\Language";

// Value names.
inline constexpr const char* kInstallPathValue = "InstallPath";
inline constexpr const char* kDefaultLanguageValue = "DefaultLanguage";
inline constexpr const char* kCurrentLanguageValue = "CurrentLanguage";
inline constexpr const char* kShowContextHelpValue = "ShowContextHelp";
inline constexpr const char* kHelpFileNameValue = "HelpFileName";
inline constexpr const char* kGuiResourceValue = "GUIResource";
inline constexpr const char* kDealerInfoLeftValue = "DealerInfoLeft";
inline constexpr const char* kDealerInfoMiddleValue = "DealerInfoMiddle";
inline constexpr const char* kDealerInfoRightValue = "DealerInfoRight";

// The language's key below kLanguagesKey; empty when the language key is empty or holds a
// backslash (which would name another key).
std::string LanguageKey(const std::string& language);

// Every operation below works on CurrentConfig().

// Machine InstallPath; empty when absent, so that no data file is found.
std::string GetInstallPath();
// InstallPath joined with a path relative to it. Backslashes in relative (as installers and
// settings write them) become '/'. Empty when there is no install path.
std::string InstallFilePath(const std::string& relative);

// User CurrentLanguage as stored now (empty when absent), and writing it.
std::string GetCurrentLanguage();
bool SetCurrentLanguage(const std::string& language);
// Machine DefaultLanguage.
std::string GetDefaultLanguage();
// The installed language the user's locale asks for (LC_ALL, LC_MESSAGES, LANG, the first one
// set; "fr_FR.UTF-8" asks for French), for a user who has chosen none yet. Empty when the
// locale names no language or one this installation has no key for.
std::string GetEnvironmentLanguage();
// The language a user who has chosen none starts in: GetEnvironmentLanguage(), else the
// machine DefaultLanguage; empty when neither gives one.
std::string GetFirstRunLanguage();

// The help file of a language (the application passes the language it started with): the
// install path and the machine HelpFileName of that language; empty when anything is missing.
std::string GetHelpFilePath(const std::string& language);
// The translated resource file of the user's current language as stored now; empty when
// anything is missing.
std::string GetGuiResourcePath();
// The translated resource file of a language; empty when anything is missing.
std::string GetLanguageResourcePath(const std::string& language);

// User ShowContextHelp, or -1 when absent; writing stores 0 or 1.
int GetShowContextHelp();
bool SetShowContextHelp(bool show);

// The three dealer information texts of a language (CR LF line breaks inside each).
struct DealerInfo {
    std::string left;
    std::string middle;
    std::string right;
};
// Fails (nothing) when the language is empty, its user key is missing or any of the three
// values cannot be read.
std::optional<DealerInfo> GetDealerInfo(const std::string& language);
// Writes the three texts, each as a multi-string value holding the one text.
bool SetDealerInfo(const std::string& language, const DealerInfo& info);

} // namespace trelk::config
