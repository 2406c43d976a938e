#include "model/StartupCore.h"

#include "model/ProductSettings.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/config/LanguageTable.h"
#include "platform/config/ProductConfig.h"
#include "platform/config/RegistryCheck.h"
#include "platform/script/ScriptEngine.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/XmlError.h"

#include <filesystem>
#include <fstream>

namespace trelk {

namespace {

StartupOutcome Ended(int messageId, std::string step)
{
    StartupOutcome outcome;
    outcome.messageId = messageId;
    outcome.step = std::move(step);
    return outcome;
}

StartupOutcome Show(int messageId, const std::string& text, std::string step)
{
    CurrentPrompt().Show(text, kPromptOk | kPromptError, messageId);
    return Ended(messageId, std::move(step));
}

StartupOutcome Show(int messageId, std::string step)
{
    return Show(messageId, text::Message(messageId), std::move(step));
}

bool CanOpen(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

StartupOutcome RunSteps(ProductSettings& settings)
{
    if (!IsScriptEngineAvailable())
        return Show(kMsgScriptEngineMissing,
                    text::FormatMessage(kMsgScriptEngineMissing, config::kProductName), "script engine");

    int registryMessage = 0;
    if (!config::CheckRegistryConfiguration(CurrentPrompt(), &registryMessage))
        return Ended(registryMessage, "registry configuration");

    const char* files[] = {"VisibleSetting.stv", "ButtonList.stv", "Region.stv", "HelpPanMap.stv",
                           "UpDownGradeSetting.stv"};
    std::optional<xml::Document> documents[5];
    for (int i = 0; i < 5; ++i) {
        documents[i] = LoadSettingDoc(files[i], true);
        if (!documents[i])
            return Ended(kMsgFilesMissing, std::string("LoadSettingDoc ") + files[i]);
    }
    settings.SetDocuments(*documents[0], *documents[1], *documents[2], *documents[3], *documents[4]);

    for (const char* file : {"profiletemplate/DataProfile.vbs", "profiletemplate/DataProfile.xsd"})
        if (!CanOpen(config::InstallFilePath(file)))
            return Show(kMsgFilesMissing, file);

    settings.SetRegionName(settings::GetRegionName(settings.RegionSettings()));

    settings.MutableModelRegions().clear();
    if (!settings::LoadModelRegions(settings.RegionSettings(), settings.MutableModelRegions()))
        return Ended(0, "ModelRegions");

    int languageMessage = 0;
    text::UnloadLanguageResource();
    if (config::GetCurrentLanguage() != "English") {
        std::string path = config::GetGuiResourcePath();
        if (path.empty() || !text::LoadLanguageResource(path).loaded) {
            config::SetCurrentLanguage("English");
            text::ShowMessage(CurrentPrompt(), kMsgLanguageFileMissing, kPromptOk | kPromptWarning);
            languageMessage = kMsgLanguageFileMissing;
        }
    }

    std::string language = config::GetCurrentLanguage();
    settings.SetLanguage(language, config::DecimalSeparatorOf(language));

    StartupOutcome outcome;
    outcome.ok = true;
    outcome.messageId = languageMessage;
    return outcome;
}

} // namespace

bool IsScriptEngineAvailable()
{
    try {
        return script::ScriptEngineAvailable();
    } catch (...) {
        return false;
    }
}

StartupOutcome RunStartupCore(ProductSettings& settings)
{
    settings.Clear();
    StartupOutcome outcome;
    try {
        outcome = RunSteps(settings);
    } catch (const CZantTrelkException& e) {
        // The message of the id, as every catcher outside the data layer shows it; the trail
        // goes with it so a damaged installation can be diagnosed.
        outcome = Show(e.MessageId(), "exception" + e.Trail());
    } catch (const xml::XmlException& e) {
        outcome = Show(kMsgUnknownError, "exception\n" + CZantTrelkException::PlatformErrorText(
                                                             e.Message(), e.Description(), e.Source()));
    }
    if (!outcome.ok)
        settings.Clear();
    return outcome;
}

} // namespace trelk
