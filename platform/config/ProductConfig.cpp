#include "platform/config/ProductConfig.h"

#include "platform/config/ConfigStore.h"

#include <cstdlib>
#include <utility>

namespace trelk::config {

namespace {

std::string MachineString(const std::string& key, const char* name)
{
    return CurrentConfig().GetString(HiveKind::Machine, key, name).value_or(std::string());
}

std::string UserString(const std::string& key, const char* name)
{
    return CurrentConfig().GetString(HiveKind::User, key, name).value_or(std::string());
}

// The value of a user dealer text: the one text of its multi-string value (several strings,
// as an edited hive may hold, are read joined with CR LF).
std::optional<std::string> UserDealerText(const std::string& key, const char* name)
{
    auto strings = CurrentConfig().GetMultiString(HiveKind::User, key, name);
    if (!strings)
        return std::nullopt;
    std::string text;
    for (size_t i = 0; i < strings->size(); ++i)
        text += (i ? "\r\n" : "") + (*strings)[i];
    return text;
}

} // namespace

std::string LanguageKey(const std::string& language)
{
    if (language.empty() || language.find('\\') != std::string::npos)
        return std::string();
    return std::string(kLanguagesKey) + "\\" + language;
}

std::string GetInstallPath()
{
    return MachineString(kProductKey, kInstallPathValue);
}

std::string InstallFilePath(const std::string& relative)
{
    std::string base = GetInstallPath();
    if (base.empty())
        return std::string();
    std::string rest = relative;
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    size_t start = rest.find_first_not_of('/');
    rest = start == std::string::npos ? std::string() : rest.substr(start);
    return rest.empty() ? base : base + "/" + rest;
}

std::string GetCurrentLanguage()
{
    return UserString(kProductKey, kCurrentLanguageValue);
}

bool SetCurrentLanguage(const std::string& language)
{
    return CurrentConfig().SetUserString(kProductKey, kCurrentLanguageValue, language);
}

std::string GetDefaultLanguage()
{
    return MachineString(kProductKey, kDefaultLanguageValue);
}

std::string GetEnvironmentLanguage()
{
    // The locale's language codes, and the names the installation keys its languages by.
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"en", "English"}, {"fr", "French"}, {"de", "German"}, {"es", "Spanish"},
    };
    std::string locale;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            locale = value;
            break;
        }
    }
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    for (const auto& [prefix, language] : kLanguages)
        if (code == prefix && CurrentConfig().KeyExists(HiveKind::Machine, LanguageKey(language)))
            return language;
    return {};
}

std::string GetHelpFilePath(const std::string& language)
{
    std::string key = LanguageKey(language);
    if (key.empty())
        return std::string();
    std::string name = MachineString(key, kHelpFileNameValue);
    return name.empty() ? std::string() : InstallFilePath(name);
}

std::string GetFirstRunLanguage()
{
    std::string language = GetEnvironmentLanguage();
    return language.empty() ? GetDefaultLanguage() : language;
}

std::string GetGuiResourcePath()
{
    return GetLanguageResourcePath(GetCurrentLanguage());
}

std::string GetLanguageResourcePath(const std::string& language)
{
    std::string key = LanguageKey(language);
    if (key.empty())
        return std::string();
    std::string name = MachineString(key, kGuiResourceValue);
    return name.empty() ? std::string() : InstallFilePath(name);
}

int GetShowContextHelp()
{
    auto value = CurrentConfig().GetNumber(HiveKind::User, kProductKey, kShowContextHelpValue);
    return value ? static_cast<int>(*value) : -1;
}

bool SetShowContextHelp(bool show)
{
    return CurrentConfig().SetUserNumber(kProductKey, kShowContextHelpValue, show ? 1 : 0);
}

std::optional<DealerInfo> GetDealerInfo(const std::string& language)
{
    std::string key = LanguageKey(language);
    if (key.empty() || !CurrentConfig().KeyExists(HiveKind::User, key))
        return std::nullopt;
    auto left = UserDealerText(key, kDealerInfoLeftValue);
    auto middle = UserDealerText(key, kDealerInfoMiddleValue);
    auto right = UserDealerText(key, kDealerInfoRightValue);
    if (!left || !middle || !right)
        return std::nullopt;
    return DealerInfo{*left, *middle, *right};
}

bool SetDealerInfo(const std::string& language, const DealerInfo& info)
{
    std::string key = LanguageKey(language);
    if (key.empty())
        return false;
    auto multi = [](const std::string& text) {
        Value value;
        value.type = ValueType::MultiString;
        value.strings = {text};
        return value;
    };
    return CurrentConfig().SetUserValues(key, {{kDealerInfoLeftValue, multi(info.left)},
                                               {kDealerInfoMiddleValue, multi(info.middle)},
                                               {kDealerInfoRightValue, multi(info.right)}});
}

} // namespace trelk::config
