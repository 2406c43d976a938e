// Every model template loads through the real profile store (schema, rule script, layout
// conversion), and the rule script's hooks give the answers the pages rely on.

#include "XmlFixture.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/ModelCode.h"
#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "model/CRadioDataModel.h"
#include "model/ModelRules.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/text/TextFile.h"
#include "platform/xml/Document.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace trelk;
using trelk::datatest::DataPath;
using trelk::datatest::FilesWithExtension;

namespace {

xml::Document ConversionSettings()
{
    xml::Document document;
    document.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
    EXPECT_TRUE(document.LoadXml(text::ReadTextFile(DataPath("lib/UpDownGradeSetting.stv")).text));
    return document;
}

class TemplateStore : public ::testing::Test {
protected:
    void Load(const std::string& model)
    {
        store = std::make_unique<CRadioDataModel>(&prompt);
        store->SetConversionSettings(ConversionSettings(), "Americas");
        try {
            ASSERT_TRUE(store->LoadProfile(DataPath("profiletemplate/" + model + ".ky0"), true));
        } catch (const CZantTrelkException& e) {
            FAIL() << model << ": message " << e.MessageId() << "\n" << e.Trail();
        }
    }

    CDataItem Root() const { return store->GetRootDataItem(); }
    CDataItem Part(const char* name) const { return Root().GetChildByName(name); }
    CDataItem Channel(int index) const { return Part("channels").GetChildByIndex(index); }
    std::int64_t Number(const CDataItem& item, const char* name) const { return item.GetAttributeNumber(name); }

    // Writes through the hook; answers the hook's result and message.
    std::pair<int, int> Set(const CDataItem& item, const char* name, xml::TypedValue value, int answer = 0) const
    {
        int message = -1, style = -1;
        const int result = item.SetAttributeValue(name, value, answer, message, style);
        return {result, message};
    }

    trelk::testing::ScopedConfig config{std::string(TRELK_SOURCE_DIR) + "/data"};
    trelk::testing::RecordingPrompt prompt;
    std::unique_ptr<CRadioDataModel> store;
};

const std::pair<int, int> kDone{0, 0};

} // namespace

TEST_F(TemplateStore, EveryTemplateLoadsAndSavesInItsOwnLayout)
{
    for (const std::string& file : FilesWithExtension("profiletemplate", ".ky0")) {
        SCOPED_TRACE(file);
        Load(file.substr(0, file.size() - 4));
        ASSERT_TRUE(Root().IsBound());
        EXPECT_TRUE(prompt.shown.empty()) << "loading a template asks or reports nothing";
        // The fix-ups of a freshly opened profile find nothing to report: templates are
        // narrowband where the market demands it and every channel frequency is in range.
        ApplyModelFixups(Root(), prompt);
        EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().messageId;
        const std::string model = Part("factory_setting").GetAttributeText("model");
        if (IsFourFiveWattRotaryModelCode(model)) {
            EXPECT_EQ(Number(Part("limit"), "disable_repeater_feature"), 0) << "the fix-up's write is accepted";
        }
        // Every channel slot carries the newest layout's fields, whatever the template's version.
        for (int i = 0; i < Part("channels").GetChildCount(); ++i)
            EXPECT_NO_THROW(Channel(i).GetAttributeValue("disable_channel"));
        const bool older = store->GetCodeplugVersion() < 3;
        store->TakeOffDoc();
        const std::string saved = store->GetOperatingDocument().Xml();
        EXPECT_EQ(saved.find("disable_channel=") == std::string::npos, older);
        EXPECT_EQ(saved.find("stationID=") == std::string::npos, older);
    }
}

TEST_F(TemplateStore, SettingHooksAcceptAndRefuseWithThePagesMessages)
{
    Load("KUD41904");
    const CDataItem setting = Part("setting");
    struct Case {
        const char* attribute;
        xml::TypedValue value;
        int message; // 0: accepted
    };
    const Case cases[] = {
        {"password", std::string(""), 0},          {"password", std::string("1234"), 0},
        {"password", std::string("123"), 327},     {"password", std::string("12a4"), 327},
        {"powerupString", std::string("HELLO"), 0}, {"powerupString", std::string("b{?}-'/\\"), 0},
        {"powerupString", std::string("HI THERE"), 280}, {"powerupString", std::string("hello"), 280},
        {"powerupString", std::string("TOOLONG99"), 280},
        {"stationID", std::string("KTR1"), 0},     {"stationID", std::string("KTR-1"), 491},
        {"rep_hangtime", std::int32_t(50), 0},     {"rep_hangtime", std::int32_t(51), 492},
        {"low_battery_tx", std::int32_t(255), 0},  {"low_battery_tx", std::int32_t(256), 506},
        {"PLcode124", std::int32_t(670), 0},       {"PLcode124", std::int32_t(669), 478},
        {"PLcode129", std::int32_t(2550), 0},      {"PLcode129", std::int32_t(2551), 478},
        {"PLcode214", std::int32_t(1), 0},         {"PLcode214", std::int32_t(0), 526},
        {"PLcode219", std::int32_t(511), 0},       {"PLcode219", std::int32_t(512), 526},
        {"timeoutTimer", std::int32_t(180), 0},    {"timeoutTimer", std::int32_t(256), 261},
        {"vox_level", std::int32_t(3), 0},         {"vox_level", std::int32_t(4), 261},
        {"callTone", std::int32_t(5), 0},          {"callTone", std::int32_t(6), 261},
        {"disableLED", true, 0},                   {"disableLED", std::int32_t(2), 261},
        {"voice_language", std::int32_t(7), 0},    {"voice_language", std::string("x"), 261},
        // Buttons: one feature per button; no-operation may repeat.
        {"upper_right_but", std::int32_t(7), 281}, {"upper_right_but", std::int32_t(0), 0},
        {"lower_left_but", std::int32_t(0), 0},    {"upper_right_but", std::int32_t(10), 0},
        {"side1_but", std::int32_t(16), 261},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " = " + xml::TypedValueToText(c.value));
        const std::string before = setting.GetAttributeText(c.attribute);
        const auto [result, message] = Set(setting, c.attribute, c.value);
        EXPECT_EQ(result, c.message == 0 ? 0 : 1);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(setting.GetAttributeText(c.attribute), c.message == 0 ? xml::TypedValueToText(c.value) : before);
    }

    // Presets point at enabled channels in use only.
    const CDataItem preset = setting.GetChildByIndex(1);
    EXPECT_EQ(Set(preset, "channel", std::int32_t(7)), kDone);
    EXPECT_EQ(Set(preset, "channel", std::int32_t(8)), (std::pair<int, int>{1, 282}));
    EXPECT_EQ(Set(Channel(3), "disable_channel", true), kDone);
    EXPECT_EQ(Set(preset, "channel", std::int32_t(3)), (std::pair<int, int>{1, 282}));

    // The flag the general settings page writes on the limit element.
    EXPECT_EQ(Set(Part("limit"), "programming_mode_enabled", true), kDone);
    EXPECT_EQ(Part("limit").GetAttributeText("programming_mode_enabled"), "1");
}

TEST_F(TemplateStore, ChannelHooksKeepNamesDistinctAndTheLastChannelEnabled)
{
    Load("KUR20400");
    struct Case {
        const char* attribute;
        xml::TypedValue value;
        int message;
    };
    const Case cases[] = {
        {"name", std::string("CHAN 1"), 0},        // its own name again
        {"name", std::string("CHAN 2"), 298},      // another channel's
        {"name", std::string(""), 222},
        {"name", std::string("NINECHARS"), 222},
        {"name", std::string("caf\xC3\xA9"), 222}, // not 7-bit
        {"name", std::string("Gate #2"), 0},
        {"rx_freq_ndx", std::int32_t(7), 0},       {"rx_freq_ndx", std::int32_t(8), 261},
        {"rx_code", std::int32_t(122), 0},         {"rx_code", std::int32_t(123), 261},
        {"rx_bw", true, 261},                      // narrowband market
        {"scramble_code", std::int32_t(3), 0},     {"scramble_code", std::int32_t(4), 261},
        {"repeater", true, 261},                   // this model has no repeater operation
        {"talkaround_scan", true, 261},
        {"in_scanlist", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " = " + xml::TypedValueToText(c.value));
        const auto [result, message] = Set(Channel(0), c.attribute, c.value);
        EXPECT_EQ(result, c.message == 0 ? 0 : 1);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(Channel(0).GetAttributeText("name"), "Gate #2");

    // Layout 1 has no channel disable: the converted field is there but may not be set.
    EXPECT_EQ(Set(Channel(0), "disable_channel", true), (std::pair<int, int>{1, 261}));

    Load("KUD21600");
    for (int i = 1; i < 16; ++i)
        ASSERT_EQ(Set(Channel(i), "disable_channel", true), kDone);
    EXPECT_EQ(Set(Channel(0), "disable_channel", true), (std::pair<int, int>{1, 261})) << "last enabled channel";
    EXPECT_EQ(Set(Channel(1), "disable_channel", false), kDone);
}

TEST_F(TemplateStore, ChannelsAreAddedIntoFreeSlotsAndRemovedWithThePresetsFollowing)
{
    Load("KUD41904"); // 8 of 19 channels in use, presets on channels 0 and 1
    const CDataItem channels = Part("channels");
    const CDataItem setting = Part("setting");
    ASSERT_TRUE(channels.CanAddChild());
    CDataItem added = channels.AddNewChild();
    ASSERT_TRUE(added.IsBound());
    EXPECT_EQ(added.GetAttributeText("name"), "CHAN 9");
    EXPECT_EQ(Number(setting, "numberChannels"), 9);
    EXPECT_EQ(channels.GetChildCount(), 19) << "the slots stay";
    for (int n = 10; n <= 19; ++n)
        ASSERT_TRUE(channels.AddNewChild().IsBound());
    EXPECT_FALSE(channels.CanAddChild());
    EXPECT_FALSE(channels.AddNewChild().IsBound());

    // Removing the channel behind preset 1 asks first; Yes removes it and moves the presets.
    int message = 0, style = 0;
    EXPECT_EQ(channels.RemoveChildByIndex(0, 0, message, style), 2);
    EXPECT_EQ(message, 401);
    EXPECT_EQ(Number(setting, "numberChannels"), 19);
    EXPECT_EQ(channels.RemoveChildByIndex(0, 6, message, style), 0);
    EXPECT_EQ(Number(setting, "numberChannels"), 18);
    EXPECT_EQ(channels.GetChildCount(), 19);
    EXPECT_EQ(Channel(0).GetAttributeText("name"), "CHAN 2");
    EXPECT_EQ(Number(setting.GetChildByIndex(0), "channel"), 0) << "preset 1 to the first enabled channel";
    EXPECT_EQ(Number(setting.GetChildByIndex(1), "channel"), 0) << "preset 2 follows its channel";
    // A channel no preset points at goes without a question.
    EXPECT_EQ(channels.RemoveChildByIndex(5, 0, message, style), 0);
    EXPECT_EQ(Number(setting, "numberChannels"), 17);

    Load("KUP50270"); // two channels
    int msg = 0, st = 0;
    EXPECT_TRUE(Channel(0).CanDeleteChild());
    EXPECT_EQ(Part("channels").RemoveChildByIndex(1, 6, msg, st), 0);
    EXPECT_FALSE(Channel(0).CanDeleteChild()) << "one channel always remains";
    EXPECT_EQ(Part("channels").RemoveChildByIndex(0, 6, msg, st), 1);
    EXPECT_EQ(msg, 338);
}

TEST_F(TemplateStore, FrequencyHooksCheckTheEntryAndKeepTheCompanderOffAt25kHz)
{
    Load("KUD51912"); // 5 W, wideband market; entry 24 is 451.1875 MHz, 25 kHz only
    const CDataItem frequencies = Part("frequencies");
    struct Case {
        std::uint32_t frequency;
        int bandwidth, power, compander;
        int message;
    };
    const Case cases[] = {
        {464500000, 3, 3, 2, 0},  {151820000, 0, 3, 3, 284}, {449999999, 0, 3, 3, 269},
        {470000001, 0, 3, 3, 269}, {464500000, 4, 3, 3, 261}, {464500000, 0, 4, 3, 261},
        {464500000, 0, 3, 1, 261},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        int message = -1, style = -1;
        const int result = frequencies.SetFreqAttributeValue(c.frequency, c.bandwidth, c.power, c.compander, 0, 0,
                                                             message, style);
        EXPECT_EQ(result, c.message == 0 ? 0 : 1);
        EXPECT_EQ(message, c.message);
    }
    int message = 0, style = 0;
    const CDataItem wide = frequencies.GetChildByIndex(24);
    ASSERT_EQ(wide.GetAttributeText("bandwidth"), "1");
    EXPECT_EQ(frequencies.SetFreqAttributeValue(451187500, 1, 3, 2, 24, 0, message, style), 0);
    EXPECT_EQ(wide.GetAttributeText("compander_lle_mode"), "3");
    EXPECT_EQ(Set(wide, "compander_lle_mode", std::int32_t(2)), (std::pair<int, int>{1, 261}));

    // Adding and deleting entries keeps the count and the channels' indexes right.
    const auto count = Number(Part("limit"), "max_valid_freqs");
    EXPECT_TRUE(frequencies.AddFrequency(462562500, 2, 3, 3, message, style));
    EXPECT_EQ(Number(Part("limit"), "max_valid_freqs"), count + 1);
    EXPECT_FALSE(frequencies.AddFrequency(154570000, 2, 3, 3, message, style));
    EXPECT_EQ(message, 284);
    EXPECT_FALSE(frequencies.CanDeleteFrequency(0)) << "channel 1 uses entry 0";
    EXPECT_TRUE(frequencies.CanDeleteFrequency(static_cast<unsigned>(count)));
    EXPECT_EQ(frequencies.RemoveChildByIndex(static_cast<int>(count), 0, message, style), 0);
    EXPECT_EQ(Number(Part("limit"), "max_valid_freqs"), count);
    EXPECT_EQ(frequencies.RemoveChildByIndex(0, 0, message, style), 1);

    // Narrowband markets and the 2 W rule of 4 W radios.
    Load("KUD41904");
    const CDataItem narrow = Part("frequencies");
    EXPECT_EQ(narrow.SetFreqAttributeValue(464500000, 3, 3, 3, 0, 0, message, style), 1);
    EXPECT_EQ(message, 261);
    EXPECT_EQ(narrow.SetFreqAttributeValue(462762500, 0, 3, 3, 0, 0, message, style), 1);
    EXPECT_EQ(message, 460);
    EXPECT_EQ(narrow.SetFreqAttributeValue(462762500, 0, 0, 3, 0, 0, message, style), 0);
}

TEST_F(TemplateStore, ProfilesMadeFromARadioImageValidateAgainstTheSchema)
{
    // A radio read gives a profile without the template-only attributes; the schema must
    // take it as it stands, or reading such a radio would fail.
    for (const std::string& file : FilesWithExtension("profiletemplate", ".ky0")) {
        SCOPED_TRACE(file);
        Load(file.substr(0, file.size() - 4));
        RadioInfo radio;
        radio.model = ModelCode::FromText(Part("factory_setting").GetAttributeText("model")).Image();
        radio.codeplugVersion = 3;
        VirtualCP image;
        ASSERT_TRUE(CDataAdaptor::XML2VirtualCP(store->GetProfileDocument().Xml(), image, radio, prompt));
        std::string text;
        ASSERT_TRUE(CDataAdaptor::VirtualCP2XML(image, text, prompt));
        EXPECT_EQ(text.find("stationID"), std::string::npos);

        CRadioDataModel fromRadio(&prompt);
        fromRadio.SetConversionSettings(ConversionSettings(), "Americas");
        try {
            EXPECT_TRUE(fromRadio.LoadProfile(text, false));
        } catch (const CZantTrelkException& e) {
            ADD_FAILURE() << "message " << e.MessageId() << "\n" << e.Trail();
        }
    }
}
