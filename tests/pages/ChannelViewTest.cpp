// The channel page driven as a user drives it, over the installed templates, the real rule
// script and a recording prompt.
#include "pages/CChannelView.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CChannelView;
using C = CChannelView;

class ChannelViewTest : public ChannelPageTest {
protected:
    // Opens the template and shows a channel's page by selecting it in the tree.
    CChannelView& ShowChannel(const std::string& model, int channel)
    {
        Open(model);
        return Again(channel);
    }
    // The channel's page once more (after the test shaped the profile behind its back).
    CChannelView& Again(int channel) { return Show<CChannelView>(pages::PageKind::Channel, channel); }
    int ChannelIcon(int channel)
    {
        return Tree()
            .Images()[static_cast<std::size_t>(Tree().Get(Tree().ChannelItem(channel)).image)]
            .stripIcon;
    }
};

// 4 W display model with repeater operation: two columns, the code lists up to the
// customized DPL codes, the 2 W frequencies marked.
TEST_F(ChannelViewTest, LoadsTheStoredChannelIntoTwoColumns)
{
    CChannelView* view = &ShowChannel("KUD41904", 2);
    EXPECT_EQ(Form().Text(C::kTitle), "CHAN 3 (3)");
    EXPECT_EQ(Form().Text(C::kName), "CHAN 3");
    EXPECT_EQ(Form().Get(C::kName).maxLength, 8);
    EXPECT_FALSE(view->IsSingleColumn());
    EXPECT_EQ(Form().Text(C::kRxHeading), "Receive");

    ASSERT_EQ(Items(C::kRxFrequency).size(), 38u);
    EXPECT_EQ(Shown(C::kRxFrequency), "3 - 469.500000");
    EXPECT_EQ(Items(C::kRxFrequency)[26], "27 - 462.762500 (2W limit)");
    EXPECT_EQ(Items(C::kRxBandwidth), (std::vector<std::string>{"12.5", "25"}));
    EXPECT_FALSE(Form().IsEnabled(C::kRxBandwidth)) << "entry 3 is 12.5 kHz only";
    EXPECT_TRUE(Form().IsEnabled(C::kTalkaroundPower)) << "entry 3 has selectable power";
    EXPECT_EQ(Shown(C::kTalkaroundPower), "High");
    EXPECT_EQ(Items(C::kRxCode).size(), 220u);
    EXPECT_EQ(Shown(C::kRxCode), "No PL/DPL code");
    EXPECT_EQ(Items(C::kScramble).size(), 4u);

    // Talkaround: the transmit side is not the user's to change, and the note says why.
    EXPECT_FALSE(Form().Checked(C::kRepeater));
    EXPECT_TRUE(Form().IsEnabled(C::kRepeater));
    for (pages::ControlId id : {C::kTxFrequency, C::kTxBandwidth, C::kRepeaterPower, C::kTxCode})
        EXPECT_FALSE(Form().IsEnabled(id)) << id;
    EXPECT_TRUE(Form().IsVisible(C::kTalkaroundNote));
    EXPECT_FALSE(Form().IsEnabled(C::kTalkaroundScan));
    EXPECT_FALSE(Form().IsVisible(C::kRxHighPowerNote)) << "the settings keep the note hidden";
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(document->modified) << "showing a page writes nothing";
}

// A model without repeater operation shows one column; what the user picks for receive is
// what the radio transmits.
TEST_F(ChannelViewTest, SingleColumnCopiesReceiveToTransmit)
{
    CChannelView* view = &ShowChannel("KUD21600", 0); // 2 W display radio
    PokeChannel(0, "repeater", "1");
    Poke("limit", "power_cntrl_enabled", "1");
    PokeFrequency(4, "power_level", "3");
    view = &Again(0);
    EXPECT_TRUE(view->IsSingleColumn());
    EXPECT_EQ(Form().Text(C::kRxHeading), "Receive/Transmit");
    EXPECT_EQ(Form().Text(C::kTalkaroundPowerLabel), "Transmit Power");
    for (pages::ControlId id : {C::kTxHeading, C::kTxFrame, C::kTxFrequency, C::kTxCode, C::kRepeater})
        EXPECT_FALSE(Form().IsVisible(id)) << id;
    EXPECT_EQ(Stored("repeater"), "0") << "talkaround is the only operation";

    // The receive column stands centred under the title.
    const pages::Rect title = Form().Get(C::kTitle).rect;
    const pages::Rect code = Form().Get(C::kRxCode).rect;
    const pages::Rect frame = Form().Get(C::kRxFrame).rect;
    EXPECT_LT(std::abs((frame.x + frame.width / 2) - (title.x + title.width / 2)), 60) << frame.x;
    EXPECT_LE(code.Right(), title.Right());
    // The hidden repeater and talkaround scan rows leave no gap.
    EXPECT_LE(Form().Get(C::kAutoScan).rect.y - Form().Get(C::kScramble).rect.y, 40);

    ASSERT_TRUE(Form().Choose(C::kRxFrequency, 4));
    EXPECT_EQ(Stored("rx_freq_ndx"), "4");
    EXPECT_EQ(Stored("tx_freq_ndx"), "4");
    ASSERT_TRUE(Form().Choose(C::kRxCode, 12));
    EXPECT_EQ(Stored("rx_code"), "12");
    EXPECT_EQ(Stored("tx_code"), "12");
    ASSERT_TRUE(Form().Choose(C::kTalkaroundPower, 0));
    EXPECT_EQ(Stored("talkaround_power"), "0");
    EXPECT_EQ(Stored("repeater_power"), "0");
    EXPECT_TRUE(prompt.shown.empty());
}

// The chosen entry's bandwidth rule decides the bandwidth list of that side.
TEST_F(ChannelViewTest, FrequencyEntryDecidesTheBandwidthList)
{
    ShowChannel("KUD51912", 1); // 5 W, wideband market; channel 2 on entry 2 at 12.5 kHz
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
        ASSERT_TRUE(Form().Choose(C::kRxFrequency, c.entry));
        EXPECT_EQ(Stored("rx_freq_ndx", 1), std::to_string(c.entry));
        EXPECT_EQ(Shown(C::kRxBandwidth), c.bandwidth);
        EXPECT_EQ(Form().IsEnabled(C::kRxBandwidth), c.enabled);
        EXPECT_EQ(Stored("rx_bw", 1), c.stored);
    }
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ChannelViewTest, RefusedValueShowsTheScriptsMessageAndTheStoredValue)
{
    // Narrowband market model: the script refuses 25 kHz on any channel.
    ShowChannel("KUD41904", 0);
    PokeFrequency(0, "bandwidth", "2");
    Again(0);
    ASSERT_TRUE(Form().IsEnabled(C::kRxBandwidth));
    ASSERT_TRUE(Form().Choose(C::kRxBandwidth, 1));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgInvalidValue});
    EXPECT_EQ(Shown(C::kRxBandwidth), "12.5");
    EXPECT_EQ(Stored("rx_bw"), "0");
    EXPECT_FALSE(document->modified);
}

TEST_F(ChannelViewTest, TwoWattFrequencyKeepsLowPowerOnPowerClassFour)
{
    ShowChannel("KUD41904", 0);
    PokeFrequency(26, "power_level", "3"); // even an entry that would allow high power
    Again(0);
    ASSERT_EQ(Shown(C::kTalkaroundPower), "High");
    ASSERT_TRUE(Form().Choose(C::kRxFrequency, 26));
    EXPECT_EQ(Shown(C::kRxFrequency), "27 - 462.762500 (2W limit)");
    EXPECT_EQ(Shown(C::kTalkaroundPower), "Low");
    EXPECT_FALSE(Form().IsEnabled(C::kTalkaroundPower));
    EXPECT_EQ(Stored("talkaround_power"), "0");

    // Stored high power on a 2 W frequency shows as Low at load (the profile is not changed
    // by looking at it).
    PokeChannel(0, "talkaround_power", "1");
    Again(0);
    EXPECT_EQ(Shown(C::kTalkaroundPower), "Low");
    EXPECT_FALSE(Form().IsEnabled(C::kTalkaroundPower));
    EXPECT_EQ(Stored("talkaround_power"), "1");
}

TEST_F(ChannelViewTest, OutOfRangeFrequencyStaysUntilAListedOneIsPicked)
{
    ShowChannel("KUD41904", 0);
    PokeChannel(0, "rx_freq_ndx", "37");
    PokeChannel(0, "tx_freq_ndx", "1");
    PokeFrequency(37, "freq", "470000001"); // above end_freq
    PokeFrequency(0, "freq", "449999999");  // below start_freq
    Again(0);
    ASSERT_EQ(Items(C::kRxFrequency).size(), 37u); // 36 listed + "Out of range"
    EXPECT_EQ(Items(C::kRxFrequency).front(), "2 - 464.550000");
    EXPECT_EQ(Shown(C::kRxFrequency), "Out of range");
    EXPECT_FALSE(Form().Choose(C::kRxFrequency, 37)) << "no such entry";
    ASSERT_TRUE(Form().Choose(C::kRxFrequency, 36));
    EXPECT_EQ(Stored("rx_freq_ndx"), "37") << "choosing \"Out of range\" changes nothing";

    // Opening the list moves to the first listed entry, here the second because the first
    // is the transmit frequency.
    Form().Send(pages::FormEvent::Opened(C::kRxFrequency));
    EXPECT_EQ(Items(C::kRxFrequency).size(), 36u);
    EXPECT_EQ(Shown(C::kRxFrequency), "3 - 469.500000");
    EXPECT_EQ(Stored("rx_freq_ndx"), "2");
    // Opening it again does nothing.
    Form().Send(pages::FormEvent::Opened(C::kRxFrequency));
    EXPECT_EQ(Stored("rx_freq_ndx"), "2");
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ChannelViewTest, RepeaterNeedsDistinctFrequencies)
{
    ShowChannel("KUD41904", 0);
    ASSERT_TRUE(Form().Tick(C::kRepeater, true));
    EXPECT_EQ(Stored("repeater"), "1");
    // Receive and transmit were both entry 1: the transmit side moved on without a word.
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(Stored("tx_freq_ndx"), "1");
    EXPECT_TRUE(Form().IsEnabled(C::kTxFrequency));
    EXPECT_FALSE(Form().IsVisible(C::kTalkaroundNote));
    EXPECT_TRUE(Form().IsEnabled(C::kTalkaroundScan));

    // Picking the receive frequency as transmit frequency: 514, and the next entry.
    ASSERT_TRUE(Form().Choose(C::kTxFrequency, 0));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgSameTxFrequency});
    EXPECT_EQ(Stored("tx_freq_ndx"), "1");
    EXPECT_EQ(Form().Selection(C::kTxFrequency), 1);

    // After the last entry the first one follows.
    ASSERT_TRUE(Form().Choose(C::kRxFrequency, 37));
    ASSERT_TRUE(Form().Choose(C::kTxFrequency, 37));
    EXPECT_EQ(Stored("tx_freq_ndx"), "0");
    EXPECT_EQ(Shown(C::kTxFrequency), "1 - 464.500000");
    EXPECT_EQ(prompt.Ids(), (std::vector<int>{kMsgSameTxFrequency, kMsgSameTxFrequency}));
}

TEST_F(ChannelViewTest, RepeaterDropsWhenOnlyOneFrequencyIsLeft)
{
    ShowChannel("KUD41904", 0);
    Poke("limit", "start_freq", "464500000");
    Poke("limit", "end_freq", "464500000");
    PokeChannel(0, "repeater", "1");
    PokeChannel(0, "rx_freq_ndx", "5");
    Again(0);
    ASSERT_TRUE(Form().Checked(C::kRepeater));
    ASSERT_EQ(Shown(C::kRxFrequency), "Out of range");
    Form().Send(pages::FormEvent::Opened(C::kRxFrequency));
    EXPECT_EQ(Stored("rx_freq_ndx"), "0");
    EXPECT_EQ(Stored("repeater"), "0");
    EXPECT_FALSE(Form().Checked(C::kRepeater));
    EXPECT_FALSE(Form().IsEnabled(C::kRepeater)) << "no second frequency to repeat on";
    EXPECT_FALSE(Form().IsEnabled(C::kTxFrequency));
}

TEST_F(ChannelViewTest, NameIsTrimmedCheckedAndRestoredWhenRefused)
{
    CChannelView* view = &ShowChannel("KUD41904", 1);
    // Nine characters cannot be typed.
    ASSERT_TRUE(Form().FocusOn(C::kName));
    ASSERT_TRUE(Form().Type(C::kName, " GATE 12345"));
    EXPECT_EQ(Form().Text(C::kName), " GATE 12");
    ASSERT_TRUE(Form().Send(pages::FormEvent::Left(C::kName, C::kDisable)));
    EXPECT_EQ(Stored("name", 1), "GATE 12");
    EXPECT_EQ(Form().Text(C::kName), "GATE 12");
    EXPECT_EQ(Form().Text(C::kTitle), "GATE 12 (2)");
    EXPECT_EQ(Tree().Get(Tree().ChannelItem(1)).text, "GATE 12") << "the tree shows the new name";

    struct Case {
        const char* typed;
        std::vector<int> messages;
    };
    const Case refused[] = {
        {"   ", {}},           // blanks only: refused without a message
        {"CHAN 1", {298}},     // another channel's name
        {"CH\xC3\xA9", {222}}, // outside 7-bit ASCII
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        prompt.shown.clear();
        ASSERT_TRUE(Form().Type(C::kName, c.typed));
        ASSERT_TRUE(Form().FocusOn(C::kRxCode)); // the tree asks before it switches pages
        EXPECT_FALSE(view->ValidatePage()) << "the page keeps the user until the name is fixed";
        EXPECT_EQ(prompt.Ids(), c.messages);
        EXPECT_EQ(Form().Text(C::kName), "GATE 12");
        EXPECT_EQ(Stored("name", 1), "GATE 12");
        window->DeliverPosted();
        EXPECT_EQ(Form().Focus(), C::kName);
    }
    EXPECT_TRUE(view->ValidatePage()) << "nothing pending";
}

TEST_F(ChannelViewTest, UpdateAfterARenameInTheTree)
{
    ShowChannel("KUD41904", 3);
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelItem(3)));
    CChannelView* shown = dynamic_cast<CChannelView*>(window->CurrentPage());
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(Tree().BeginLabelEdit(Tree().ChannelItem(3)));
    ASSERT_TRUE(Tree().EndLabelEdit(Tree().ChannelItem(3), "DOCK"));
    EXPECT_EQ(shown->ChannelIndex(), 3);
    EXPECT_EQ(Form().Text(C::kName), "DOCK");
    EXPECT_EQ(Form().Text(C::kTitle), "DOCK (4)");
}

TEST_F(ChannelViewTest, DisablingThePresetTwoChannelMovesThePreset)
{
    ShowChannel("KUD41904", 1); // Preset 2 (lower left button) is channel 1
    ASSERT_TRUE(Form().IsEnabled(C::kDisable));

    // No: nothing changes.
    prompt.answers = {PromptAnswer::No};
    ASSERT_TRUE(Form().Tick(C::kDisable, true));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPresetChannelQuestion});
    EXPECT_FALSE(Form().Checked(C::kDisable));
    EXPECT_EQ(Stored("disable_channel", 1), "0");
    EXPECT_EQ(ChannelIcon(1), pages::CZantTrelkTreeView::kStripChannelEnabled);

    // Yes: the channel is disabled, Preset 2 moves to the second enabled channel, the page
    // is locked but for the disable box, the tree greys the channel.
    prompt.answers = {PromptAnswer::Yes};
    ASSERT_TRUE(Form().Tick(C::kDisable, true));
    EXPECT_EQ(Stored("disable_channel", 1), "1");
    EXPECT_EQ(Child("setting").GetChildByIndex(1).GetAttributeText("channel"), "2");
    EXPECT_EQ(Child("setting").GetChildByIndex(0).GetAttributeText("channel"), "0");
    EXPECT_FALSE(Form().IsEnabled(C::kName));
    EXPECT_FALSE(Form().IsEnabled(C::kRxFrequency));
    EXPECT_TRUE(Form().IsEnabled(C::kDisable));
    EXPECT_EQ(ChannelIcon(1), pages::CZantTrelkTreeView::kStripChannelDisabled) << "the tree greys it";

    // A disabled channel shows locked when it is shown again; enabling it unlocks it.
    Again(1);
    EXPECT_FALSE(Form().IsEnabled(C::kRxFrequency));
    ASSERT_TRUE(Form().Tick(C::kDisable, false));
    EXPECT_EQ(Stored("disable_channel", 1), "0");
    EXPECT_TRUE(Form().IsEnabled(C::kRxFrequency));
    EXPECT_FALSE(Form().IsEnabled(C::kTxFrequency)) << "still talkaround";
    EXPECT_FALSE(Form().IsEnabled(C::kRxBandwidth)) << "still a 12.5 kHz-only entry";
}

TEST_F(ChannelViewTest, TheLastEnabledChannelCannotBeDisabled)
{
    ShowChannel("KUD41904", 0);
    for (int i = 1; i < 8; ++i)
        PokeChannel(i, "disable_channel", "1");
    Again(0);
    EXPECT_FALSE(Form().IsEnabled(C::kDisable));
    EXPECT_FALSE(Form().Tick(C::kDisable, true)) << "a disabled box takes no click";
    Again(5);
    EXPECT_TRUE(Form().IsEnabled(C::kDisable)) << "a disabled channel may be enabled again";
}

TEST_F(ChannelViewTest, FrenchShowsItsSeparatorAndTexts)
{
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
    CurrentProductSettings().SetLanguage("French", ",");
    ShowChannel("KUD41904", 0);
    EXPECT_EQ(Items(C::kRxFrequency)[0], "1 - 464,500000");
    EXPECT_EQ(Items(C::kRxFrequency)[26], "27 - 462,762500 (" + text::Message(kMsgTwoWattLimit) + ")");
    EXPECT_EQ(Items(C::kRxBandwidth)[0], "12,5");
    EXPECT_EQ(Items(C::kRxCode)[12], "12 - 100,0 Hz");
    EXPECT_EQ(Form().Text(C::kNameLabel), text::Message(kMsgNameLabel));
    EXPECT_NE(text::Message(kMsgNameLabel), "Name") << "the French resource names the label";
}

TEST_F(ChannelViewTest, UndoPutsTheChannelAndItsPageBack)
{
    Open("KUD41904");
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelItem(2)));
    ASSERT_TRUE(Form().Choose(C::kRxCode, 12));
    ASSERT_TRUE(Form().Tick(C::kAutoScan, true));
    ASSERT_EQ(Stored("rx_code", 2), "12");
    ASSERT_TRUE(window->Undo());
    window->DeliverPosted();
    EXPECT_EQ(Stored("autoScan", 2), "0");
    EXPECT_EQ(Stored("rx_code", 2), "12");
    auto* shown = dynamic_cast<CChannelView*>(window->CurrentPage());
    ASSERT_NE(shown, nullptr) << "the same channel's page is shown again";
    EXPECT_EQ(shown->ChannelIndex(), 2);
    EXPECT_FALSE(Form().Checked(C::kAutoScan));
    ASSERT_TRUE(window->Undo());
    window->DeliverPosted();
    EXPECT_EQ(Stored("rx_code", 2), "0");
    EXPECT_EQ(Shown(C::kRxCode), "No PL/DPL code");
    ASSERT_TRUE(window->Redo());
    window->DeliverPosted();
    EXPECT_EQ(Shown(C::kRxCode), "12 - 100.0 Hz");
}

// A channel the data layer cannot read does not take the window down: the tree says why.
TEST_F(ChannelViewTest, AnUnreadableChannelIsReportedWhenSelected)
{
    Open("KUD41904");
    Channel(3).Element().RemoveAttribute("rx_code");
    Tree().SelectItem(Tree().ChannelItem(3));
    window->DeliverPosted();
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgMissingAttribute});
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelItem(2)));
    EXPECT_NE(dynamic_cast<CChannelView*>(window->CurrentPage()), nullptr);
}

} // namespace
} // namespace trelk::testing
