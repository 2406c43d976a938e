// The channel page driven as a user drives it, over the installed templates, the real rule
// script and a recording prompt.
#include "pages/CChannelView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/TestPageSite.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CChannelView;
using C = CChannelView;

class ChannelViewTest : public InstalledPageTest<CChannelView> {
protected:
    std::string Stored(const char* attribute, int channel = 0) const
    {
        return Channel(channel).GetAttributeText(attribute);
    }
    void PokeChannel(int channel, const char* attribute, const std::string& value)
    {
        Channel(channel).Element().SetAttribute(attribute, value);
    }
    void PokeFrequency(int index, const char* attribute, const std::string& value)
    {
        Child("frequencies").GetChildByIndex(index).Element().SetAttribute(attribute, value);
    }
    const std::vector<std::string>& Items(pages::ControlId id) { return form().Get(id).items; }
    std::string Shown(pages::ControlId id)
    {
        const int selection = form().Selection(id);
        return selection < 0 ? "" : Items(id)[static_cast<std::size_t>(selection)];
    }
};

// 4 W display model with repeater operation: two columns, the code lists up to the
// customized DPL codes, the 2 W frequencies marked.
TEST_F(ChannelViewTest, LoadsTheStoredChannelIntoTwoColumns)
{
    Show("KUD41904", 2);
    EXPECT_EQ(form().Text(C::kTitle), "CHAN 3 (3)");
    EXPECT_EQ(form().Text(C::kName), "CHAN 3");
    EXPECT_EQ(form().Get(C::kName).maxLength, 8);
    EXPECT_FALSE(page->IsSingleColumn());
    EXPECT_EQ(form().Text(C::kRxHeading), "Receive");

    ASSERT_EQ(Items(C::kRxFrequency).size(), 38u);
    EXPECT_EQ(Shown(C::kRxFrequency), "3 - 469.500000");
    EXPECT_EQ(Items(C::kRxFrequency)[26], "27 - 462.762500 (2W limit)");
    EXPECT_EQ(Items(C::kRxBandwidth), (std::vector<std::string>{"12.5", "25"}));
    EXPECT_FALSE(form().IsEnabled(C::kRxBandwidth)) << "entry 3 is 12.5 kHz only";
    EXPECT_TRUE(form().IsEnabled(C::kTalkaroundPower)) << "entry 3 has selectable power";
    EXPECT_EQ(Shown(C::kTalkaroundPower), "High");
    EXPECT_EQ(Items(C::kRxCode).size(), 220u);
    EXPECT_EQ(Shown(C::kRxCode), "No PL/DPL code");
    EXPECT_EQ(Items(C::kScramble).size(), 4u);

    // Talkaround: the transmit side is not the user's to change, and the note says why.
    EXPECT_FALSE(form().Checked(C::kRepeater));
    EXPECT_TRUE(form().IsEnabled(C::kRepeater));
    for (pages::ControlId id : {C::kTxFrequency, C::kTxBandwidth, C::kRepeaterPower, C::kTxCode})
        EXPECT_FALSE(form().IsEnabled(id)) << id;
    EXPECT_TRUE(form().IsVisible(C::kTalkaroundNote));
    EXPECT_FALSE(form().IsEnabled(C::kTalkaroundScan));
    EXPECT_FALSE(form().IsVisible(C::kRxHighPowerNote)) << "the settings keep the note hidden";
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(site->changes, 0) << "showing a page writes nothing";
}

// A model without repeater operation shows one column; what the user picks for receive is
// what the radio transmits.
TEST_F(ChannelViewTest, SingleColumnCopiesReceiveToTransmit)
{
    Show("KUR51612"); // rotary 5 W radio
    PokeChannel(0, "repeater", "1");
    ShowAgain();
    EXPECT_TRUE(page->IsSingleColumn());
    EXPECT_EQ(form().Text(C::kRxHeading), "Receive/Transmit");
    EXPECT_EQ(form().Text(C::kTalkaroundPowerLabel), "Transmit Power");
    for (pages::ControlId id : {C::kTxHeading, C::kTxFrame, C::kTxFrequency, C::kTxCode, C::kRepeater})
        EXPECT_FALSE(form().IsVisible(id)) << id;
    EXPECT_EQ(Stored("repeater"), "0") << "talkaround is the only operation";

    // The receive column stands centred under the title.
    const pages::Rect title = form().Get(C::kTitle).rect;
    const pages::Rect code = form().Get(C::kRxCode).rect;
    const pages::Rect frame = form().Get(C::kRxFrame).rect;
    EXPECT_LT(std::abs((frame.x + frame.width / 2) - (title.x + title.width / 2)), 60) << frame.x;
    EXPECT_LE(code.Right(), title.Right());

    ASSERT_TRUE(form().Choose(C::kRxFrequency, 4));
    EXPECT_EQ(Stored("rx_freq_ndx"), "4");
    EXPECT_EQ(Stored("tx_freq_ndx"), "4");
    ASSERT_TRUE(form().Choose(C::kRxCode, 12));
    EXPECT_EQ(Stored("rx_code"), "12");
    EXPECT_EQ(Stored("tx_code"), "12");
    ASSERT_TRUE(form().Choose(C::kTalkaroundPower, 0));
    EXPECT_EQ(Stored("talkaround_power"), "0");
    EXPECT_EQ(Stored("repeater_power"), "0");
    EXPECT_TRUE(prompt.shown.empty());
}

// The chosen entry's bandwidth rule decides the bandwidth list of that side.
TEST_F(ChannelViewTest, FrequencyEntryDecidesTheBandwidthList)
{
    Show("KUD51912", 1); // 5 W, wideband market; channel 2 on entry 2 at 12.5 kHz
    struct Case {
        int entry; // frequency index
        const char* bandwidth;
        bool enabled;
        const char* stored;
    };
    const Case cases[] = {
        {24, "25", false, "1"},  // 25 kHz only: selected, fixed, written
        {4, "12.5", false, "0"}, // 12.5 kHz only
        {2, "25", true, "1"},    // selectable, 25 kHz by default
        {1, "12.5", true, "0"},  // selectable, 12.5 kHz by default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The list positions equal the indexes: every entry of this table is in range.
        ASSERT_TRUE(form().Choose(C::kRxFrequency, c.entry));
        EXPECT_EQ(Stored("rx_freq_ndx", 1), std::to_string(c.entry));
        EXPECT_EQ(Shown(C::kRxBandwidth), c.bandwidth);
        EXPECT_EQ(form().IsEnabled(C::kRxBandwidth), c.enabled);
        EXPECT_EQ(Stored("rx_bw", 1), c.stored);
    }
    // Unchanged bandwidths are not written again: choosing 25 kHz-only then 25 by default
    // is one bandwidth write and two index writes.
    const int before = site->changes;
    ASSERT_TRUE(form().Choose(C::kRxFrequency, 24));
    ASSERT_TRUE(form().Choose(C::kRxFrequency, 0));
    EXPECT_EQ(site->changes - before, 3);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ChannelViewTest, RefusedValueShowsTheScriptsMessageAndTheStoredValue)
{
    // Narrowband market model: the script refuses 25 kHz on any channel.
    Show("KUD41904");
    PokeFrequency(0, "bandwidth", "2");
    ShowAgain();
    ASSERT_TRUE(form().IsEnabled(C::kRxBandwidth));
    ASSERT_TRUE(form().Choose(C::kRxBandwidth, 1));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgInvalidValue});
    EXPECT_EQ(Shown(C::kRxBandwidth), "12.5");
    EXPECT_EQ(Stored("rx_bw"), "0");
    EXPECT_EQ(site->changes, 0);
}

TEST_F(ChannelViewTest, TwoWattFrequencyKeepsLowPowerOnPowerClassFour)
{
    Show("KUD41904");
    PokeFrequency(26, "power_level", "3"); // even an entry that would allow high power
    ShowAgain();
    ASSERT_EQ(Shown(C::kTalkaroundPower), "High");
    ASSERT_TRUE(form().Choose(C::kRxFrequency, 26));
    EXPECT_EQ(Shown(C::kRxFrequency), "27 - 462.762500 (2W limit)");
    EXPECT_EQ(Shown(C::kTalkaroundPower), "Low");
    EXPECT_FALSE(form().IsEnabled(C::kTalkaroundPower));
    EXPECT_EQ(Stored("talkaround_power"), "0");

    // Stored high power on a 2 W frequency shows as Low at load (the profile is not changed
    // by looking at it).
    PokeChannel(0, "talkaround_power", "1");
    ShowAgain();
    EXPECT_EQ(Shown(C::kTalkaroundPower), "Low");
    EXPECT_FALSE(form().IsEnabled(C::kTalkaroundPower));
    EXPECT_EQ(Stored("talkaround_power"), "1");
}

TEST_F(ChannelViewTest, OutOfRangeFrequencyStaysUntilAListedOneIsPicked)
{
    Show("KUD41904");
    PokeChannel(0, "rx_freq_ndx", "37");
    PokeChannel(0, "tx_freq_ndx", "1");
    PokeFrequency(37, "freq", "470000001"); // above end_freq
    PokeFrequency(0, "freq", "449999999");  // below start_freq
    ShowAgain();
    ASSERT_EQ(Items(C::kRxFrequency).size(), 37u); // 36 listed + "Out of range"
    EXPECT_EQ(Items(C::kRxFrequency).front(), "2 - 464.550000");
    EXPECT_EQ(Shown(C::kRxFrequency), "Out of range");
    EXPECT_FALSE(form().Choose(C::kRxFrequency, 37)) << "no such entry";
    ASSERT_TRUE(form().Choose(C::kRxFrequency, 36));
    EXPECT_EQ(Stored("rx_freq_ndx"), "37") << "choosing \"Out of range\" changes nothing";

    // Opening the list moves to the first listed entry, here the second because the first
    // is the transmit frequency.
    page->OnFrequencyListOpened(C::kRxFrequency);
    EXPECT_EQ(Items(C::kRxFrequency).size(), 36u);
    EXPECT_EQ(Shown(C::kRxFrequency), "3 - 469.500000");
    EXPECT_EQ(Stored("rx_freq_ndx"), "2");
    // Opening it again does nothing.
    page->OnFrequencyListOpened(C::kRxFrequency);
    EXPECT_EQ(Stored("rx_freq_ndx"), "2");
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ChannelViewTest, RepeaterNeedsDistinctFrequencies)
{
    Show("KUD41904");
    ASSERT_TRUE(form().Tick(C::kRepeater, true));
    EXPECT_EQ(Stored("repeater"), "1");
    // Receive and transmit were both entry 1: the transmit side moved on without a word.
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(Stored("tx_freq_ndx"), "1");
    EXPECT_TRUE(form().IsEnabled(C::kTxFrequency));
    EXPECT_FALSE(form().IsVisible(C::kTalkaroundNote));
    EXPECT_TRUE(form().IsEnabled(C::kTalkaroundScan));

    // Picking the receive frequency as transmit frequency: 514, and the next entry.
    ASSERT_TRUE(form().Choose(C::kTxFrequency, 0));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgSameTxFrequency});
    EXPECT_EQ(Stored("tx_freq_ndx"), "1");
    EXPECT_EQ(form().Selection(C::kTxFrequency), 1);

    // After the last entry the first one follows.
    ASSERT_TRUE(form().Choose(C::kRxFrequency, 37));
    ASSERT_TRUE(form().Choose(C::kTxFrequency, 37));
    EXPECT_EQ(Stored("tx_freq_ndx"), "0");
    EXPECT_EQ(Shown(C::kTxFrequency), "1 - 464.500000");
    EXPECT_EQ(prompt.Ids(), (std::vector<int>{kMsgSameTxFrequency, kMsgSameTxFrequency}));
}

TEST_F(ChannelViewTest, RepeaterDropsWhenOnlyOneFrequencyIsLeft)
{
    Show("KUD41904");
    Poke("limit", "start_freq", "464500000");
    Poke("limit", "end_freq", "464500000");
    PokeChannel(0, "repeater", "1");
    PokeChannel(0, "rx_freq_ndx", "5");
    ShowAgain();
    ASSERT_TRUE(form().Checked(C::kRepeater));
    ASSERT_EQ(Shown(C::kRxFrequency), "Out of range");
    page->OnFrequencyListOpened(C::kRxFrequency);
    EXPECT_EQ(Stored("rx_freq_ndx"), "0");
    EXPECT_EQ(Stored("repeater"), "0");
    EXPECT_FALSE(form().Checked(C::kRepeater));
    EXPECT_FALSE(form().IsEnabled(C::kRepeater)) << "no second frequency to repeat on";
    EXPECT_FALSE(form().IsEnabled(C::kTxFrequency));
}

TEST_F(ChannelViewTest, NameIsTrimmedCheckedAndRestoredWhenRefused)
{
    Show("KUD41904", 1);
    // Nine characters cannot be typed.
    ASSERT_TRUE(form().FocusOn(C::kName));
    ASSERT_TRUE(form().Type(C::kName, " GATE 12345"));
    EXPECT_EQ(form().Text(C::kName), " GATE 12");
    ASSERT_TRUE(form().Leave(C::kName));
    EXPECT_EQ(Stored("name", 1), "GATE 12");
    EXPECT_EQ(form().Text(C::kName), "GATE 12");
    EXPECT_EQ(form().Text(C::kTitle), "GATE 12 (2)");
    ASSERT_EQ(site->updates.size(), 1u);
    EXPECT_EQ(site->updates[0].second,
              pages::MakeUpdateHint(pages::UpdateOperation::Rename, pages::PageKind::Channel, 1));

    struct Case {
        const char* typed;
        std::vector<int> messages;
    };
    const Case refused[] = {
        {"   ", {}},                 // blanks only: refused without a message
        {"CHAN 1", {298}},           // another channel's name
        {"CH\xC3\xA9", {222}},       // outside 7-bit ASCII
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        prompt.shown.clear();
        ASSERT_TRUE(form().Type(C::kName, c.typed));
        ASSERT_TRUE(form().FocusOn(C::kRxCode)); // the tree asks before it switches pages
        EXPECT_FALSE(page->ValidatePage()) << "the page keeps the user until the name is fixed";
        EXPECT_EQ(prompt.Ids(), c.messages);
        EXPECT_EQ(form().Text(C::kName), "GATE 12");
        EXPECT_EQ(Stored("name", 1), "GATE 12");
        site->DeliverFocusRequests();
        EXPECT_EQ(form().Focus(), C::kName);
    }
    EXPECT_TRUE(page->ValidatePage()) << "nothing pending";
}

TEST_F(ChannelViewTest, UpdateAfterARenameInTheTree)
{
    Show("KUD41904", 3);
    PokeChannel(4, "name", "DOCK");
    site->channel = 4;
    page->OnUpdate(nullptr, pages::MakeUpdateHint(pages::UpdateOperation::Rename, pages::PageKind::Channel, 4));
    EXPECT_EQ(page->ChannelIndex(), 4);
    EXPECT_EQ(form().Text(C::kName), "DOCK");
    EXPECT_EQ(form().Text(C::kTitle), "DOCK (5)");
}

TEST_F(ChannelViewTest, DisablingThePresetTwoChannelMovesThePreset)
{
    Show("KUD41904", 1); // Preset 2 (lower left button) is channel 1
    ASSERT_TRUE(form().IsEnabled(C::kDisable));

    // No: nothing changes.
    prompt.answers = {PromptAnswer::No};
    ASSERT_TRUE(form().Tick(C::kDisable, true));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPresetChannelQuestion});
    EXPECT_FALSE(form().Checked(C::kDisable));
    EXPECT_EQ(Stored("disable_channel", 1), "0");
    EXPECT_EQ(site->iconRefreshes, 0);

    // Yes: the channel is disabled, Preset 2 moves to the second enabled channel, the page
    // is locked but for the disable box, the tree greys the channel.
    prompt.answers = {PromptAnswer::Yes};
    ASSERT_TRUE(form().Tick(C::kDisable, true));
    EXPECT_EQ(Stored("disable_channel", 1), "1");
    EXPECT_EQ(Child("setting").GetChildByIndex(1).GetAttributeText("channel"), "2");
    EXPECT_EQ(Child("setting").GetChildByIndex(0).GetAttributeText("channel"), "0");
    EXPECT_FALSE(form().IsEnabled(C::kName));
    EXPECT_FALSE(form().IsEnabled(C::kRxFrequency));
    EXPECT_TRUE(form().IsEnabled(C::kDisable));
    EXPECT_EQ(site->iconRefreshes, 1);

    // A disabled channel shows locked when it is shown again; enabling it unlocks it.
    ShowAgain(1);
    EXPECT_FALSE(form().IsEnabled(C::kRxFrequency));
    ASSERT_TRUE(form().Tick(C::kDisable, false));
    EXPECT_EQ(Stored("disable_channel", 1), "0");
    EXPECT_TRUE(form().IsEnabled(C::kRxFrequency));
    EXPECT_FALSE(form().IsEnabled(C::kTxFrequency)) << "still talkaround";
    EXPECT_FALSE(form().IsEnabled(C::kRxBandwidth)) << "still a 12.5 kHz-only entry";
}

TEST_F(ChannelViewTest, TheLastEnabledChannelCannotBeDisabled)
{
    Show("KUD41904");
    for (int i = 1; i < 8; ++i)
        PokeChannel(i, "disable_channel", "1");
    ShowAgain(0);
    EXPECT_FALSE(form().IsEnabled(C::kDisable));
    EXPECT_FALSE(form().Tick(C::kDisable, true)) << "a disabled box takes no click";
    ShowAgain(5);
    EXPECT_TRUE(form().IsEnabled(C::kDisable)) << "a disabled channel may be enabled again";
}

} // namespace
} // namespace trelk::testing
