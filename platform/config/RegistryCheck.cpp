#include "platform/config/RegistryCheck.h"

#include "platform/base/Prompt.h"
#include "platform/config/ConfigStore.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

namespace trelk::config {

namespace {

// Message 130, followed by what exactly went wrong when the store knows it: "fatal registry
// error" alone leaves a user with a damaged file nothing to go on.
bool FailFatal(IPrompt& prompt, int* messageId, const std::string& detail)
{
    if (messageId)
        *messageId = kMsgRegistryFatal;
    std::string text = text::Message(kMsgRegistryFatal);
    if (!detail.empty())
        text += "\n\n" + detail;
    prompt.Show(text, kPromptOk | kPromptError, kMsgRegistryFatal);
    return false;
}

std::string JoinCrLf(const std::vector<std::string>& strings)
{
    std::string text;
    for (size_t i = 0; i < strings.size(); ++i)
        text += (i ? "\r\n" : "") + strings[i];
    return text;
}

void SeedDealerInfo(ConfigStore& store, const std::string& language)
{
    std::string key = LanguageKey(language);
    if (key.empty())
        return;
    if (!store.CreateUserKey(key))
        return; // not a failure of the check: the dealer dialog reports it later
    const char* names[] = {kDealerInfoLeftValue, kDealerInfoMiddleValue, kDealerInfoRightValue};
    std::vector<std::pair<std::string, Value>> seeds;
    for (const char* name : names) {
        if (store.ValueExists(HiveKind::User, key, name))
            continue;
        Value value;
        value.type = ValueType::MultiString;
        value.strings = {JoinCrLf(
            store.GetMultiString(HiveKind::Machine, key, name).value_or(std::vector<std::string>()))};
        seeds.emplace_back(name, std::move(value));
    }
    if (!seeds.empty())
        store.SetUserValues(key, seeds);
}

} // namespace

bool CheckRegistryConfiguration(IPrompt& prompt, int* messageId)
{
    if (messageId)
        *messageId = 0;
    ConfigStore& store = CurrentConfig();
    std::string damage;
    if (!store.CheckHive(HiveKind::User, &damage))
        return FailFatal(prompt, messageId, damage);
    // A missing machine value is explained by a damaged or missing machine hive, if so.
    std::string machineError;
    if (store.CheckHive(HiveKind::Machine, &machineError))
        machineError.clear();
    auto missing = [&](const char* value) {
        return machineError.empty() ? std::string(value) + " is missing from '" + store.MachinePath() + "'"
                                    : machineError;
    };

    for (const char* key : {kCompanyKey, kProductKey, kLanguagesKey})
        if (!store.CreateUserKey(key))
            return FailFatal(prompt, messageId, store.LastError());

    if (GetCurrentLanguage().empty()) {
        // A user who has chosen no language gets the one of their locale when it is installed.
        const std::string language = GetFirstRunLanguage();
        if (language.empty())
            return FailFatal(prompt, messageId, "No language is set: " + missing(kDefaultLanguageValue));
        if (!SetCurrentLanguage(language))
            return false;
    }

    if (GetShowContextHelp() < 0) {
        auto machine = store.GetNumber(HiveKind::Machine, kProductKey, kShowContextHelpValue);
        if (!machine)
            return FailFatal(prompt, messageId, missing(kShowContextHelpValue));
        if (!SetShowContextHelp(*machine == 1))
            return false;
    }

    SeedDealerInfo(store, GetCurrentLanguage());
    return true;
}

} // namespace trelk::config
