#include "platform/config/DealerInfoAccess.h"

#include "platform/config/ConfigStore.h"
#include "platform/text/MessageIds.h"

#include <optional>

namespace trelk::config {

std::size_t Utf16ByteSize(const std::string& utf8)
{
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        units += (c >= 0xF0) ? 2 : 1;
    }
    return units * 2;
}

DealerInfoLoad LoadDealerInfoForDialog(const std::string& language)
{
    DealerInfoLoad result;
    const std::string key = LanguageKey(language);
    if (key.empty()) {
        result.messageId = kMsgNoLanguage;
        return result;
    }
    ConfigStore& store = CurrentConfig();
    if (!store.CheckHive(HiveKind::User, nullptr) || !store.KeyExists(HiveKind::User, key)) {
        result.messageId = kMsgRegistryOpenFailed;
        return result;
    }
    // Read in the stored order: left, right, middle. The first value too long for the dialog
    // refuses it; any missing one too.
    bool missing = false;
    auto read = [&](const char* name, std::string& field) -> bool {
        auto strings = store.GetMultiString(HiveKind::User, key, name);
        if (!strings) {
            missing = true;
            return true;
        }
        std::string text;
        for (std::size_t i = 0; i < strings->size(); ++i)
            text += (i ? "\r\n" : "") + (*strings)[i];
        if (Utf16ByteSize(text) > kDealerReadLimitBytes) {
            result.messageId = kMsgDealerInfoTooLong;
            return false;
        }
        // The text ends at its first zero character.
        field = text.substr(0, text.find('\0'));
        return true;
    };
    if (!read(kDealerInfoLeftValue, result.info.left) || !read(kDealerInfoRightValue, result.info.right) ||
        !read(kDealerInfoMiddleValue, result.info.middle))
        return result;
    if (missing)
        result.messageId = kMsgDealerInfoLoadFailed;
    return result;
}

int StoreDealerInfoFromDialog(const std::string& language, const DealerInfo& info)
{
    const std::string key = LanguageKey(language);
    if (key.empty())
        return kMsgNoLanguage;
    ConfigStore& store = CurrentConfig();
    if (!store.CreateUserKey(key))
        return kMsgRegistryOpenFailed;
    std::vector<std::pair<std::string, Value>> values;
    for (const auto& [name, text] :
         {std::pair{kDealerInfoLeftValue, &info.left}, std::pair{kDealerInfoRightValue, &info.right},
          std::pair{kDealerInfoMiddleValue, &info.middle}}) {
        Value value;
        value.type = ValueType::MultiString;
        value.strings = {*text};
        values.emplace_back(name, value);
    }
    return store.SetUserValues(key, values) ? 0 : kMsgRegistryWriteFailed;
}

} // namespace trelk::config
