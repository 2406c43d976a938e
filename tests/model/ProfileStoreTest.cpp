#include "model/CRadioDataModel.h"

#include "model/CScriptDispatch.h"
#include "model/ProductSettings.h"
#include "platform/text/StringTable.h"
#include "tests/model/StoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trelk::testing {
namespace {

using xml::TypedValue;

std::string Profile(const std::string& name)
{
    return ReadFile(FixturePath("profiles/" + name));
}

// The text a document gives for a profile text, to compare layouts independent of blanks.
std::string Canonical(const std::string& profile)
{
    xml::Document document;
    EXPECT_TRUE(document.LoadXml(profile));
    return document.Xml();
}

class ProfileStoreTest : public StoreTest {};

TEST_F(ProfileStoreTest, LoadsTextAndTemplatesAndReusesTheEngine)
{
    EXPECT_FALSE(store->IsInitialized());
    LoadProfileFile("Version2.ky0");
    EXPECT_TRUE(store->IsInitialized());
    EXPECT_EQ(store->GetCodeplugVersion(), 2);
    EXPECT_EQ(Root().Element().BaseName(), "ZantProfile");
    std::shared_ptr<CScriptDispatch> dispatch = Root().Dispatch();
    ASSERT_TRUE(dispatch);

    store->SetFrequencyPageRow(5);
    CDataItem before = Root();
    ASSERT_TRUE(store->LoadProfile(FixturePath("profiletemplate/ZKD21900.ky0"), true));
    EXPECT_EQ(Root().Dispatch(), dispatch);
    EXPECT_EQ(store->GetFrequencyPageRow(), 5);
    EXPECT_NE(Root().Element(), before.Element());
    EXPECT_EQ(Root().GetChildByName("factory_setting").GetAttributeValue("model"),
              TypedValue(std::string("ZKD21900")));
    // The earlier item still reads its own (now detached) profile.
    EXPECT_EQ(before.GetChildByName("factory_setting").GetAttributeText("model"), "ZKR21911");

    // The saved form of a profile (scrambled UTF-16) loads through the file reading rule.
    const std::string saved = std::filesystem::temp_directory_path() / "trelk-model-saved.ky0";
    WriteFile(saved, text::EncodeScrambledUtf16(Profile("Version2.ky0")));
    ASSERT_TRUE(store->LoadProfile(saved, true));
    EXPECT_EQ(Root().GetChildByName("factory_setting").GetAttributeText("model"), "ZKR21911");
    std::filesystem::remove(saved);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProfileStoreTest, StoresShareTheCompiledSchema)
{
    LoadProfileFile("Version2.ky0");
    std::unique_ptr<CRadioDataModel> other = MakeStore();
    ASSERT_TRUE(other->LoadProfile(Profile("Version2.ky0"), false));
    ASSERT_NE(store->GetProfileDocument().Schemas(), nullptr);
    ASSERT_NE(other->GetProfileDocument().Schemas(), nullptr);
    // One compiled collection, not an equal copy.
    EXPECT_TRUE(*store->GetProfileDocument().Schemas() == *other->GetProfileDocument().Schemas());
    // A load of the same store again keeps it too.
    ASSERT_TRUE(store->LoadProfile(Profile("Version2.ky0"), false));
    EXPECT_TRUE(*store->GetProfileDocument().Schemas() == *other->GetProfileDocument().Schemas());
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProfileStoreTest, BadProfilesGiveTheirMessage)
{
    const std::string good = Profile("Version2.ky0");
    struct Case {
        const char* label;
        std::string source;
        bool isFile;
        int messageId;
        const char* trailPart;
    };
    const Case cases[] = {
        {"not well-formed", "<ZantProfile xmlns=\"urn:trelk:dataprofile\"><limit></ZantProfile>", false, 135,
         "File='<ZantProfile"},
        {"truncated", good.substr(0, good.size() / 2), false, 135, "\nDesc: "},
        {"binary", std::string("\x00\x01\xff\xfe\x80garbage\x00", 14), false, 135, "File='"},
        {"empty", "", false, 135, "File=''"},
        {"schema-invalid", Replace(good, "maxCodes=\"121\" ", ""), false, 135,
         "(CRadioDataModel::LoadProfile:3)"},
        {"value out of range", Replace(good, "maxCodes=\"121\"", "maxCodes=\"999\""), false, 135, "999"},
        {"no factory_setting", Replace(good, "<factory_setting", "<factory_settings"), false, 135,
         "no factory_setting"},
        {"codeplug version not a number", Replace(good, "codeplug_version=\"2\"", "codeplug_version=\"two\""),
         false, 135, "codeplug_version"},
        {"unknown codeplug version", Replace(good, "codeplug_version=\"2\"", "codeplug_version=\"7\""), false,
         0, ""},
        {"unknown codeplug version in an older layout",
         Replace(Profile("Version1.ky0"), "codeplug_version=\"1\"", "codeplug_version=\"7\""), false, 135,
         "disable_channel"},
        {"missing template", FixturePath("profiletemplate/NoSuchModel.ky0"), true, 135, "NoSuchModel.ky0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.messageId == 0) {
            // A version the conversion settings do not know loads as it stands.
            EXPECT_TRUE(store->LoadProfile(c.source, c.isFile));
            EXPECT_EQ(store->GetCodeplugVersion(), 7);
            EXPECT_EQ(store->GetAddedFieldList().Length(), 0u);
            continue;
        }
        CZantTrelkException e = ExpectDataError([&] { store->LoadProfile(c.source, c.isFile); });
        EXPECT_EQ(e.MessageId(), c.messageId);
        EXPECT_NE(e.Trail().find(c.trailPart), std::string::npos) << e.Trail();
        EXPECT_NE(e.Trail().find("(CRadioDataModel::LoadProfile:1) Exception Catched"), std::string::npos)
            << e.Trail();
        EXPECT_FALSE(Root().IsBound());
    }
    // The schema-invalid case names the file, the reason and the position (message 223).
    const std::string invalidSource = Replace(good, "maxCodes=\"121\" ", "");
    CZantTrelkException invalid = ExpectDataError([&] { store->LoadProfile(invalidSource, false); });
    const xml::ParseError& error = store->GetProfileDocument().GetParseError();
    EXPECT_EQ(error.line, 4);
    EXPECT_NE(error.reason.find("maxCodes"), std::string::npos) << error.reason;
    EXPECT_NE(error.srcText.find("<limit "), std::string::npos) << error.srcText;
    EXPECT_NE(invalid.Trail().find(text::FormatMessage(
                  223, invalidSource.c_str(), error.reason.c_str(), static_cast<int>(error.line),
                  static_cast<int>(error.linePos), error.srcText.c_str())),
              std::string::npos)
        << invalid.Trail();
    EXPECT_TRUE(prompt.shown.empty());
    // A good profile still loads afterwards.
    LoadText(good);
}

class BrokenInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = MakeTempDir("trelk-model-install");
        std::filesystem::create_directories(dir + "/profiletemplate");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Install(const std::string& name, const std::string& text)
    {
        WriteFile(dir + "/profiletemplate/" + name, text);
    }
    void InstallFixture(const std::string& name)
    {
        Install(name, ReadFile(FixturePath("profiletemplate/" + name)));
    }

    std::string dir;
    RecordingPrompt prompt;
};

TEST_F(BrokenInstallTest, MissingOrBrokenInstalledFiles)
{
    ScopedConfig config(dir);
    const std::string profile = Profile("Version2.ky0");
    {
        // No rule script: 315, no engine.
        CRadioDataModel store(&prompt);
        EXPECT_FALSE(store.LoadProfile(profile, false));
        EXPECT_EQ(prompt.Ids(), std::vector<int>{315});
        EXPECT_FALSE(store.IsInitialized());
    }
    prompt.shown.clear();
    {
        // An empty rule script counts as missing; then no schema: 315 again.
        Install("DataProfile.vbs", "");
        CRadioDataModel store(&prompt);
        EXPECT_FALSE(store.LoadProfile(profile, false));
        InstallFixture("DataProfile.vbs");
        store.SetConversionSettings(LoadSettings(FixturePath("lib/UpDownGradeSetting.stv")), "Zant");
        EXPECT_FALSE(store.LoadProfile(profile, false));
        EXPECT_TRUE(store.IsInitialized());
        EXPECT_EQ(prompt.Ids(), (std::vector<int>{315, 315}));
        InstallFixture("DataProfile.xsd");
        EXPECT_TRUE(store.LoadProfile(profile, false));
    }
    prompt.shown.clear();
    {
        // A syntax error in the rule script: the site's box, then 137.
        Install("DataProfile.vbs", "Option Explicit\n\nFunction Broken(x)\n    If x Then\nEnd Function\n");
        CRadioDataModel store(&prompt);
        CZantTrelkException e = ExpectDataError([&] { store.LoadProfile(profile, false); });
        EXPECT_EQ(e.MessageId(), 137);
        EXPECT_NE(e.Trail().find("ParseScriptText failed"), std::string::npos) << e.Trail();
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text.rfind("IActiveScriptSite::OnScriptError()\nLine: 4\n", 0), 0u)
            << prompt.shown[0].text;
    }
    prompt.shown.clear();
    {
        // Global code that fails at run time: 137 from starting the script.
        Install("DataProfile.vbs", "Option Explicit\nDim x\nx = 1 / 0\n");
        CRadioDataModel store(&prompt);
        CZantTrelkException e = ExpectDataError([&] { store.LoadProfile(profile, false); });
        EXPECT_EQ(e.MessageId(), 137);
        EXPECT_NE(e.Trail().find("SetScriptState failed"), std::string::npos) << e.Trail();
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.shown[0].text.rfind("IActiveScriptSite::OnScriptError()\nLine: 2\n", 0), 0u)
            << prompt.shown[0].text;
    }
    prompt.shown.clear();
    {
        // No conversion settings loaded (start-up has not run): 136.
        InstallFixture("DataProfile.vbs");
        InstallFixture("DataProfile.xsd");
        CurrentProductSettings().Clear();
        CRadioDataModel store(&prompt);
        CZantTrelkException e = ExpectDataError([&] { store.LoadProfile(profile, false); });
        EXPECT_EQ(e.MessageId(), 136);
        EXPECT_NE(e.Trail().find("UpDownGradeSetting.stv"), std::string::npos) << e.Trail();
        EXPECT_NE(e.Trail().find("(CRadioDataModel::InitialOperaDoc:1) Exception Catched"),
                  std::string::npos);
    }
    prompt.shown.clear();
    {
        // A schema that is no schema: a platform error, 136.
        InstallFixture("DataProfile.vbs");
        Install("DataProfile.xsd", "<?xml version=\"1.0\"?><notaschema/>");
        CRadioDataModel store(&prompt);
        store.SetConversionSettings(LoadSettings(FixturePath("lib/UpDownGradeSetting.stv")), "Zant");
        CZantTrelkException e = ExpectDataError([&] { store.LoadProfile(profile, false); });
        EXPECT_EQ(e.MessageId(), 136);
        EXPECT_NE(e.Trail().find("ErrorMsg: "), std::string::npos) << e.Trail();
    }
}

TEST_F(ProfileStoreTest, OlderLayoutGainsAndLosesItsFields)
{
    const std::string original = Profile("Version1.ky0");
    // Unconverted, the version 1 profile is invalid: disable_channel is required.
    {
        xml::Document plain;
        xml::SchemaCollection schemas;
        xml::Document schema;
        ASSERT_TRUE(schema.LoadXml(ReadFile(FixturePath("profiletemplate/DataProfile.xsd"))));
        schemas.Add("urn:trelk:dataprofile", schema);
        plain.SetSchemas(schemas);
        EXPECT_FALSE(plain.LoadXml(original));
    }
    LoadText(original);
    EXPECT_EQ(store->GetCodeplugVersion(), 1);
    std::vector<std::string> added;
    for (const xml::Node& entry : store->GetAddedFieldList())
        added.push_back(entry.BaseName() + ":" + entry.GetAttribute("name").value_or(""));
    // group: version 2 has it in common, but not in this region, whose entry decides.
    EXPECT_EQ(added, (std::vector<std::string>{"CPField:disable_channel", "CPField:alias",
                                               "CPTag:repeater_settings"}));
    EXPECT_TRUE(store->GetProfileDocument().SelectNodes("//dfns:channel[@group]").Empty());

    struct Expect {
        const char* disableChannel;
        const char* alias;
        const char* talkaroundScan;
    };
    const Expect expected[] = {{"0", "CHAN 1", "1"}, {"0", "NONE", "0"}, {"0", "CHAN 3", "0"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Channel(i).GetAttributeText("disable_channel"), expected[i].disableChannel);
        EXPECT_EQ(Channel(i).GetAttributeText("alias"), expected[i].alias);
        EXPECT_EQ(Channel(i).GetAttributeText("talkaround_scan"), expected[i].talkaroundScan);
    }
    // A profile opened from text gets no new elements.
    EXPECT_TRUE(store->GetProfileDocument().SelectNodes("//dfns:repeater_settings").Empty());

    // An edit survives; the added fields go again.
    int messageNumber = 0;
    int messageStyle = 0;
    ASSERT_EQ(Channel(1).SetAttributeValue("name", TypedValue(std::string("EDITED")), 0, messageNumber,
                                           messageStyle),
              0);
    const std::string profileBefore = store->GetProfileDocument().Xml();
    store->TakeOffDoc();
    EXPECT_EQ(store->GetProfileDocument().Xml(), profileBefore);
    std::string expectedSaved = Replace(original, "name=\"\"", "name=\"EDITED\"");
    EXPECT_EQ(store->GetOperatingDocument().Xml(), Canonical(expectedSaved));
}

TEST_F(ProfileStoreTest, TemplateGainsElementsAndNewestLayoutIsUnchanged)
{
    // A version 1 template made through New gains the version 2 element, and loses it on save.
    const std::string dir = MakeTempDir("trelk-model-template");
    const std::string path = dir + "/ZKR21911.ky0";
    WriteFile(path, Profile("Version1.ky0"));
    ASSERT_TRUE(store->LoadProfile(path, true));
    EXPECT_EQ(store->GetProfileDocument().SelectNodes("//dfns:setting/dfns:repeater_settings").Length(), 1u);
    store->TakeOffDoc();
    EXPECT_EQ(store->GetOperatingDocument().Xml(), Canonical(Profile("Version1.ky0")));
    std::filesystem::remove_all(dir);

    // The newest layout: only what this region's version 2 marks absent (group) comes and
    // goes; the file keeps its layout.
    LoadProfileFile("Version2.ky0");
    ASSERT_EQ(store->GetAddedFieldList().Length(), 1u);
    EXPECT_EQ(store->GetAddedFieldList().Item(0).GetAttribute("name"), "group");
    EXPECT_EQ(Channel(0).GetAttributeText("group"), "5");
    store->TakeOffDoc();
    EXPECT_EQ(store->GetOperatingDocument().Xml(), Canonical(Profile("Version2.ky0")));
    // Every load appends its own lists to the scratch root.
    EXPECT_EQ(store->GetScratchRoot().ChildCount(), 4u);
}

// Outside the region that keeps talkaround_scan in version 1, the common entry decides: the
// field counts as added, so it is overwritten on load and taken off on save.
class OtherRegionStoreTest : public StoreTest {
protected:
    OtherRegionStoreTest() : StoreTest("Elsewhere") {}
};

TEST_F(OtherRegionStoreTest, CommonEntriesApplyWithoutRegionEntries)
{
    LoadProfileFile("Version1.ky0");
    EXPECT_EQ(store->GetAddedFieldList().Length(), 5u);
    EXPECT_EQ(Channel(0).GetAttributeText("talkaround_scan"), "0");
    EXPECT_EQ(Channel(0).GetAttributeText("group"), "5");
    store->TakeOffDoc();
    EXPECT_TRUE(store->GetOperatingDocument().SelectNodes("//dfns:channel[@talkaround_scan]").Empty());
    EXPECT_TRUE(store->GetOperatingDocument().SelectNodes("//dfns:channel[@group]").Empty());
}

TEST_F(ProfileStoreTest, ItemsOutliveTheirStore)
{
    LoadProfileFile("Version2.ky0");
    CDataItem channel = Channel(0);
    store.reset();
    // Reads still work; a hooked write fails cleanly once the engine is gone, an unhooked
    // one still writes.
    EXPECT_EQ(channel.GetAttributeText("name"), "CHAN 1");
    int messageNumber = 0;
    int messageStyle = 0;
    try {
        channel.SetAttributeValue("name", TypedValue(std::string("LATE")), 0, messageNumber, messageStyle);
    } catch (const CZantTrelkException& e) {
        EXPECT_EQ(e.MessageId(), 131);
    }
    EXPECT_EQ(channel.SetAttributeValue("in_scanlist", TypedValue(false), 0, messageNumber, messageStyle), 0);
    EXPECT_EQ(channel.GetAttributeText("in_scanlist"), "0");
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ProfileStoreTest, TakeOffDocWithoutProfileFails)
{
    CZantTrelkException e = ExpectDataError([&] { store->TakeOffDoc(); });
    EXPECT_EQ(e.MessageId(), 533);
}

TEST(ScriptErrorTextTest, BoxText)
{
    EXPECT_EQ(CRadioDataModel::ScriptErrorText(12, "Type mismatch: 'CLng'"),
              "IActiveScriptSite::OnScriptError()\nLine: 12\nType mismatch: 'CLng'");
}

} // namespace
} // namespace trelk::testing
