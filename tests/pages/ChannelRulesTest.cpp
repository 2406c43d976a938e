// Channel rules shared by the channel page and the tree: enabled channels, the preset
// buttons and the frequency texts and lists of a channel.
#include "pages/ChannelRules.h"
#include "model/EditSession.h"
#include "pages/ChannelFrequencyList.h"
#include "pages/FrequencyText.h"
#include "platform/text/StringTable.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using namespace channel_rules;

class ChannelRulesTest : public ChannelPageTest {
protected:
    // 4 W display model, 8 channels in use; Preset 1 on channel 0 (upper right button),
    // Preset 2 on channel 1 (lower left button).
    void SetUp() override
    {
        ChannelPageTest::SetUp();
        Open("KUD41904");
    }

    void SetDisabled(std::initializer_list<int> disabled)
    {
        for (int i = 0; i < 8; ++i)
            Channel(i).Element().SetAttribute("disable_channel", "0");
        for (int i : disabled)
            Channel(i).Element().SetAttribute("disable_channel", "1");
    }
    int PresetChannel(int k) const
    {
        return static_cast<int>(Child("setting").GetChildByIndex(k).GetAttributeNumber("channel"));
    }
};

TEST_F(ChannelRulesTest, NthEnabledChannelSkipsDisabledOnesAndEndsAtTheLast)
{
    struct Case {
        std::initializer_list<int> disabled;
        int k;
        int expected;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{}, 7, 7},
        {{}, 8, 7}, // fewer than k + 1: the last one
        {{0}, 0, 1},
        {{0, 1}, 1, 3},
        {{1, 3, 5, 7}, 3, 6},
        {{1, 3, 5, 7}, 9, 6},
        {{0, 1, 2, 3, 4, 5, 6, 7}, 0, 0}, // none enabled
    };
    for (const Case& c : cases) {
        SetDisabled(c.disabled);
        EXPECT_EQ(NthEnabledChannel(Root(), c.k), c.expected) << "k " << c.k;
    }
    // Channels past numberChannels do not count.
    SetDisabled({0, 1, 2, 3, 4, 5, 6});
    Channel(8).Element().SetAttribute("disable_channel", "0");
    EXPECT_EQ(NthEnabledChannel(Root(), 1), 7);
}

TEST_F(ChannelRulesTest, TheLastEnabledChannelCannotBeDisabled)
{
    SetDisabled({0, 1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(CanDisableChannel(Root(), 7));
    EXPECT_TRUE(CanDisableChannel(Root(), 3)) << "a disabled channel may always change";
    SetDisabled({0, 1, 2, 3, 4, 5});
    EXPECT_TRUE(CanDisableChannel(Root(), 7));
}

TEST_F(ChannelRulesTest, PresetStateFollowsTheButtonsOfDisplayModels)
{
    EXPECT_EQ(PresetState(Root(), 0), 2) << "Preset 1 on a button, first entry on 0";
    EXPECT_EQ(PresetState(Root(), 1), 2) << "Preset 2 on a button, second entry on 1";
    EXPECT_EQ(PresetState(Root(), 2), 0);
    // Without a Preset 2 button, channel 1 is still a preset channel but nobody sees it.
    Poke("setting", "lower_left_but", "3");
    EXPECT_EQ(PresetState(Root(), 1), 1);
    EXPECT_EQ(PresetState(Root(), 0), 2);
    // Preset 1 on a button while only the second entry names the channel: not live.
    Child("setting").GetChildByIndex(0).Element().SetAttribute("channel", "5");
    Child("setting").GetChildByIndex(1).Element().SetAttribute("channel", "0");
    EXPECT_EQ(PresetState(Root(), 0), 1);

    Open("KUR40800"); // rotary: buttons carry presets, but there is no display to show them
    EXPECT_EQ(PresetState(Root(), 0), 1);
    Open("KUP50270"); // repeater
    EXPECT_EQ(PresetState(Root(), 0), 0);
}

TEST_F(ChannelRulesTest, ReassignPresetsMovesOnlyTheEntriesOfTheChannel)
{
    RecordingPrompt quiet;
    EditSession session(quiet);
    int changes = 0;
    session.SetChangeListener([&] { ++changes; });

    // Preset 2 on channel 1, which goes: it moves to the second enabled channel.
    SetDisabled({1});
    ReassignPresets(session, Root(), 1);
    EXPECT_EQ(PresetChannel(0), 0);
    EXPECT_EQ(PresetChannel(1), 2);
    EXPECT_EQ(changes, 1);

    // Both presets on channel 0: Preset 1 to the first enabled channel, Preset 2 to the second.
    Child("setting").GetChildByIndex(1).Element().SetAttribute("channel", "0");
    SetDisabled({0, 2});
    ReassignPresets(session, Root(), 0);
    EXPECT_EQ(PresetChannel(0), 1);
    EXPECT_EQ(PresetChannel(1), 3);
    EXPECT_TRUE(quiet.shown.empty());
}

TEST(FrequencyText, MegahertzBothWays)
{
    using namespace frequency_text;
    EXPECT_EQ(Megahertz(462762500, "."), "462.762500");
    EXPECT_EQ(Megahertz(136000000, ","), "136,000000");
    EXPECT_EQ(Megahertz(5, "."), "0.000005");

    struct Case {
        const char* text;
        const char* separator;
        std::optional<std::uint32_t> hertz;
    };
    const Case cases[] = {
        {"462.762500", ".", 462762500},
        {"462,7625", ",", 462762500},
        {"462", ".", 462000000},
        {"462.76250049", ".", 462762500}, // rounded to whole hertz
        {"462.76250050", ".", 462762501},
        {".5", ".", 500000},
        {"4294.967295", ".", 4294967295u},
        {"4294.967296", ".", std::nullopt}, // beyond 32 bits
        {"99999999999", ".", std::nullopt},
        {"462.7625", ",", 462762500}, // a point reads as a point in every language
        {"", ".", std::nullopt},
        {".", ".", std::nullopt},
        {"-1", ".", std::nullopt},
        {"4e2", ".", std::nullopt},
        {" 462", ".", std::nullopt},
        {"462.1.2", ".", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMegahertz(c.text, c.separator), c.hertz) << c.text;
}

TEST(FrequencyText, ColumnTextsAndListRules)
{
    using namespace frequency_text;
    EXPECT_EQ(BandwidthText(0, "."), "12.5 KHz only");
    EXPECT_EQ(BandwidthText(1, "."), "25 KHz only");
    EXPECT_EQ(BandwidthText(2, ","), "User selectable with 12,5 KHz as default");
    EXPECT_EQ(BandwidthText(3, "."), "User selectable with 25 KHz as default");
    EXPECT_EQ(BandwidthText(4, "."), "N/A");
    EXPECT_EQ(PowerLevelText(0), "Low power only");
    EXPECT_EQ(PowerLevelText(3), "User selectable with high power as default");
    EXPECT_EQ(PowerLevelText(7), "N/A");
    EXPECT_EQ(CompanderText(2), "ON");
    EXPECT_EQ(CompanderText(3), "OFF");
    EXPECT_EQ(CompanderText(0), "N/A");

    struct Case {
        int code;
        int selection;
        bool enabled;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 1, false}, Case{2, 0, true}, Case{3, 1, true}}) {
        auto rule = ListRuleOf(c.code);
        ASSERT_TRUE(rule) << c.code;
        EXPECT_EQ(rule->selection, c.selection) << c.code;
        EXPECT_EQ(rule->enabled, c.enabled) << c.code;
    }
    EXPECT_FALSE(ListRuleOf(4));
    EXPECT_FALSE(ListRuleOf(-1));
}

TEST_F(ChannelRulesTest, FrequencyListOfAChannel)
{
    // Entry 27 (index 26) is 462.7625 MHz, a 2 W frequency; the model is power class 4.
    Child("frequencies").GetChildByIndex(0).Element().SetAttribute("freq", "470000001");
    ChannelFrequencyList list = ChannelFrequencyList::Build(Root(), 450000000, 470000000, true, ".");
    ASSERT_EQ(list.Entries().size(), 37u);
    EXPECT_EQ(list.PositionOf(0), -1) << "above end_freq";
    EXPECT_EQ(list.PositionOf(1), 0);
    EXPECT_EQ(list.Entries()[0].text, "2 - 464.550000");
    EXPECT_EQ(list.Entries()[0].index, 1);
    EXPECT_EQ(list.PositionOf(26), 25);
    EXPECT_EQ(list.Entries()[25].text, "27 - 462.762500 (2W limit)");
    EXPECT_TRUE(list.IsTwoWattLimited(25));
    EXPECT_FALSE(list.IsTwoWattLimited(0));
    EXPECT_EQ(list.PositionOf(38), -1) << "no such entry";
    EXPECT_EQ(list.PositionOf(-1), -1);

    // Without the range check every entry is listed.
    const ChannelFrequencyList unchecked =
        ChannelFrequencyList::Build(Root(), 450000000, 470000000, false, ",");
    EXPECT_EQ(unchecked.Entries()[0].text, "1 - 470,000001");

    // A 5 W model lists the same frequency without the marker.
    Open("KUD51912");
    const ChannelFrequencyList fiveWatt = ChannelFrequencyList::Build(Root(), 0, 0, false, ".");
    for (const auto& entry : fiveWatt.Entries())
        EXPECT_EQ(entry.text.find("2W"), std::string::npos) << entry.text;
}

} // namespace
} // namespace trelk::testing
