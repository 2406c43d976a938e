#include "model/StartupCore.h"
#include "model/ProductSettings.h"

#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"

#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trelk {
namespace {

const char* kRegion = R"(<?xml version="1.0"?>
<RegionSetting xmlns="urn:trelk:dataprofile">
  <Region name="Europe"/><ProductVersion value="2.1.0"/>
  <Support><Code num="20"/></Support><CPVersion>3</CPVersion>
  <ModelRegions><Entry code="20" name="Trelk Europe"/><Entry code="4" name="Trelk Americas"/></ModelRegions>
  <SupportLanguages><language name="English" displayName="English"/></SupportLanguages>
</RegionSetting>)";

// A small installation: the five settings files, the rule script and schema, a German
// resource file.
class StartupCore : public ::testing::Test {
protected:
    std::string install = testing::MakeTempDir("trelk-install");
    testing::ScopedConfig config{install, false};
    testing::RecordingPrompt prompt;
    testing::ScopedPrompt scoped{prompt};
    ProductSettings settings;

    void SetUp() override
    {
        if (!IsScriptEngineAvailable()) {
            StartupOutcome outcome = RunStartupCore(settings);
            EXPECT_EQ(outcome.messageId, 381);
            ASSERT_EQ(prompt.Ids(), std::vector<int>{381});
            EXPECT_EQ(prompt.shown[0].text, text::FormatMessage(381, config::kProductName));
            GTEST_SKIP() << "this build has no script engine; start-up ends with message 381";
        }
        for (const char* file :
             {"VisibleSetting.stv", "ButtonList.stv", "HelpPanMap.stv", "UpDownGradeSetting.stv"})
            Write(std::string("lib/") + file, "<?xml version='1.0'?><S xmlns='urn:trelk:dataprofile'/>");
        Write("lib/Region.stv", kRegion);
        Write("profiletemplate/DataProfile.vbs", "Option Explicit\r\n");
        Write("profiletemplate/DataProfile.xsd",
              "<?xml version='1.0'?><xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'/>");
        Write("lang/German.txt", "315\tEinige Dateien fehlen.\n");
        config::Hive& machine = config.Machine();
        machine.SetString(config::LanguageKey("German"), config::kGuiResourceValue, "lang\\German.txt");
        machine.SetString(config::LanguageKey("Dutch"), config::kHelpFileNameValue, "help/Dutch.qch");
        config.SaveMachine();
    }
    void TearDown() override
    {
        text::UnloadLanguageResource();
        std::filesystem::remove_all(install);
    }
    void Write(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(install + "/" + relative).parent_path());
        ASSERT_TRUE(text::WriteFileAtomically(install + "/" + relative, bytes));
    }
};

TEST_F(StartupCore, FirstStartLoadsEverythingInEnglish)
{
    StartupOutcome outcome = RunStartupCore(settings);
    ASSERT_TRUE(outcome.ok) << outcome.step;
    EXPECT_EQ(outcome.messageId, 0);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(settings.IsLoaded());
    EXPECT_EQ(settings.RegionName(), "Europe");
    EXPECT_EQ(settings.GetMaxCodeplugVersion(), 3);
    std::string name;
    EXPECT_TRUE(settings.LookupModelRegion(4, name));
    EXPECT_EQ(name, "Trelk Americas");
    EXPECT_FALSE(settings.LookupModelRegion(99, name));
    EXPECT_EQ(settings.CurrentLanguage(), "English");
    EXPECT_EQ(settings.DecimalSeparator(), ".");
    EXPECT_EQ(config::GetCurrentLanguage(), "English") << "seeded from the machine default";
}

TEST_F(StartupCore, LanguageResourceLoadsOrFallsBackToEnglishWith325)
{
    ASSERT_TRUE(config::SetCurrentLanguage("German"));
    StartupOutcome outcome = RunStartupCore(settings);
    ASSERT_TRUE(outcome.ok) << outcome.step;
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(text::Message(315), "Einige Dateien fehlen.");
    EXPECT_EQ(settings.CurrentLanguage(), "German");
    if (std::filesystem::exists("/usr/share/i18n/locales/de_DE")) {
        EXPECT_EQ(settings.DecimalSeparator(), ",");
    }

    // Dutch has no GUIResource value; a German file that is gone is the same case.
    for (const char* language : {"Dutch", "German"}) {
        std::filesystem::remove(install + "/lang/German.txt");
        ASSERT_TRUE(config::SetCurrentLanguage(language));
        prompt.shown.clear();
        outcome = RunStartupCore(settings);
        ASSERT_TRUE(outcome.ok) << language;
        EXPECT_EQ(outcome.messageId, 325) << language;
        EXPECT_EQ(prompt.Ids(), std::vector<int>{325}) << language;
        EXPECT_EQ(config::GetCurrentLanguage(), "English") << language;
        EXPECT_EQ(settings.CurrentLanguage(), "English") << language;
        EXPECT_EQ(text::Message(315), text::EnglishMessage(315)) << language;
    }
}

TEST_F(StartupCore, MissingOrBrokenInstalledFilesEndStartupWith315)
{
    const char* files[] = {"lib/VisibleSetting.stv",
                           "lib/ButtonList.stv",
                           "lib/Region.stv",
                           "lib/HelpPanMap.stv",
                           "lib/UpDownGradeSetting.stv",
                           "profiletemplate/DataProfile.vbs",
                           "profiletemplate/DataProfile.xsd"};
    for (const char* file : files) {
        SetUp();
        std::filesystem::remove(install + "/" + file);
        prompt.shown.clear();
        StartupOutcome outcome = RunStartupCore(settings);
        EXPECT_FALSE(outcome.ok) << file;
        EXPECT_EQ(outcome.messageId, 315) << file;
        EXPECT_EQ(prompt.Ids(), std::vector<int>{315}) << file << " " << outcome.step;
        EXPECT_FALSE(settings.IsLoaded()) << file;
    }
    // Region settings without a Region element, and an empty install path.
    SetUp();
    Write("lib/Region.stv", "<R xmlns='urn:trelk:dataprofile'/>");
    prompt.shown.clear();
    EXPECT_EQ(RunStartupCore(settings).messageId, 315);
    config.Machine().SetString(config::kProductKey, config::kInstallPathValue, "");
    config.SaveMachine();
    prompt.shown.clear();
    EXPECT_EQ(RunStartupCore(settings).messageId, 315);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{315});
}

TEST_F(StartupCore, RegistryFailureEndsStartupBeforeAnyFileIsRead)
{
    config.WriteUserFile("not a hive\n");
    StartupOutcome outcome = RunStartupCore(settings);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messageId, 130);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{130});
    EXPECT_NE(prompt.shown[0].text.find("line 1"), std::string::npos) << prompt.shown[0].text;
}

} // namespace
} // namespace trelk
