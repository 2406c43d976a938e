// The navigation tree over the installed templates and rule script: which items a profile
// gets, the channel commands with their messages, the selection veto, renames before a save,
// and undo and redo of what the tree and the pages changed.
#include "pages/CZantTrelkTreeView.h"
#include "pages/PageCatalog.h"
#include "tests/pages/PageFixture.h"

#include <regex>

namespace trelk::testing {
namespace {

using pages::CZantTrelkTreeView;
using pages::PageKind;

// Ids as RecordingPrompt lists them through Ids(). The tests compare the complete list, so a
// second message shown by mistake fails them as well as a missing one.
constexpr int kMsgLastChannel = 338;
constexpr int kMsgDeletePreset = 401;
constexpr int kMsgDuplicateName = 298;

// Keeps only the first `count` channel elements of a profile text.
std::string KeepChannels(const std::string& text, int count)
{
    // Text between the channel elements is copied as it stands; just the elements past the count
    // are dropped. With 19 elements and a count of 5, the first five are copied, the other
    // fourteen skipped, and the text behind the last one is appended after the loop.
    std::string result;
    std::size_t at = 0;
    int seen = 0;
    for (;;) {
        const std::size_t channel = text.find("<channel ", at);
        if (channel == std::string::npos)
            break;
        // This needs self-closing channel elements: the end is the first "/>" after the opening,
        // and the 2 takes in those two characters.
        const std::size_t end = text.find("/>", channel) + 2;
        result += text.substr(at, channel - at);
        // The counter rises for a dropped channel too, so the test stays false once the count is
        // reached. A count of 0 keeps no channel.
        if (seen++ < count)
            result += text.substr(channel, end - channel);
        // Moving on for dropped elements as well keeps the next search from finding the same
        // channel again.
        at = end;
    }
    return result + text.substr(at);
}

// The helpers read the tree and the profile anew at each call, so after a command they show its
// result and not an earlier state.
class TreeViewTest : public PageTest {
protected:
    // The texts of the root's children and of the channel folder's children.
    std::vector<std::string> TopTexts()
    {
        std::vector<std::string> texts;
        for (int item : Tree().Get(Tree().Root()).children)
            texts.push_back(Tree().Get(item).text);
        return texts;
    }
    std::vector<std::string> ChannelTexts()
    {
        std::vector<std::string> texts;
        for (int item : Tree().Get(Tree().ChannelsFolder()).children)
            texts.push_back(Tree().Get(item).text);
        return texts;
    }
    // Positions count from 0, so position 0 is "CHAN 1". A fatal assertion in a helper returns
    // from the helper alone: the failure is recorded, but the calling test goes on.
    void SelectChannel(int position) { ASSERT_TRUE(Tree().SelectItem(Tree().ChannelItem(position))); }
    // Channels in use are counted by the numberChannels attribute, not by the channel elements, of
    // which the profile can hold more.
    std::int64_t InUse() const
    {
        return Root().GetChildByName("setting").GetAttributeNumber("numberChannels");
    }
};

TEST_F(TreeViewTest, TheCustomizedCodePagesFollowTheCodeCount)
{
    const std::vector<std::string> fixed = {"General Settings", "Audio Settings", "Buttons",
                                            "RF Frequency",     "Channels",       "Scan List"};
    // The first step is pinned on both sides: 122 codes give no extra page, 123 give the PL page.
    // For the DPL page just the value 219 is tried.
    struct Case {
        int maxCodes;
        std::vector<std::string> extra;
    } cases[] = {
        {122, {}},
        {123, {"Customized PL"}},
        {219, {"Customized PL", "Customized DPL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCodes);
        // For 219 the replacement equals the text it replaces, so that case checks the template as
        // installed.
        OpenText(Edited(TemplateText("KUD41904.ky0"), "maxCodes=\"219\"",
                        "maxCodes=\"" + std::to_string(c.maxCodes) + "\""));
        std::vector<std::string> expected = fixed;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(TopTexts(), expected);
        EXPECT_EQ(Tree().Get(Tree().Root()).text, "Kyt Dozara");
    }
    // Images of the items after the channels: scan list 25, customized PL 26, DPL 27.
    const auto& top = Tree().Get(Tree().Root()).children;
    // The last case, with 219 codes, is still open here, so the root has eight children and index
    // 7 exists.
    EXPECT_EQ(Tree().Get(top[5]).image, 25);
    EXPECT_EQ(Tree().Get(top[7]).image, 27);
}

TEST_F(TreeViewTest, ChannelItemsAreTheSmallerOfTheCountAndTheChannelElements)
{
    // Each case makes the other side the smaller one: 5 in use out of 19 elements, then 16 in use
    // with 5 elements left. Both must end in five items.
    struct Case {
        int numberChannels;
        int elements;
    } cases[] = {{5, 19}, {16, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numberChannels);
        std::string text = Edited(TemplateText("KUD41904.ky0"), "numberChannels=\"8\"",
                                  "numberChannels=\"" + std::to_string(c.numberChannels) + "\"");
        OpenText(KeepChannels(text, c.elements));
        // This has to be a fatal assertion, because the lines below look up the fifth item.
        ASSERT_EQ(ChannelTexts().size(), 5u);
        EXPECT_EQ(ChannelTexts().front(), "CHAN 1");
        const auto& item = Tree().Get(Tree().ChannelItem(4));
        // The item data packs the page kind with the position counted from 0. Channel images begin
        // at index 6, so position 4 has image 10.
        EXPECT_EQ(item.data, pages::MakeItemData(PageKind::Channel, 4));
        EXPECT_EQ(item.image, 10);
    }
}

TEST_F(TreeViewTest, ChannelIconsCarryTheirNumbersAndShowDisabledChannels)
{
    std::string text = TemplateText("KUD41904.ky0");
    // Channel 2 disabled.
    text = std::regex_replace(text, std::regex("(name=\"CHAN 2\" disable_channel=)\"0\""), "$1\"1\"");
    OpenText(text);
    const auto& images = Tree().Images();
    // Indices 6 to 24 hold one image for each of the 19 channel elements, not just for those in
    // use, and index 25 begins the images of the items after them.
    ASSERT_GE(images.size(), 28u);
    EXPECT_EQ(images[6], (CZantTrelkTreeView::Image{CZantTrelkTreeView::kStripChannelEnabled, 1}));
    EXPECT_EQ(images[7], (CZantTrelkTreeView::Image{CZantTrelkTreeView::kStripChannelDisabled, 2}));
    EXPECT_EQ(images[24].number, 19);
    EXPECT_EQ(images[25], (CZantTrelkTreeView::Image{7, 0}));

    // Enabling it on its page and refreshing the icons shows it at once.
    Channel(1).Element().SetAttribute("disable_channel", "0");
    // The attribute was set directly on the element, so the test asks for the refresh itself
    // before it looks at the image again.
    window->RefreshChannelIcons();
    EXPECT_EQ(Tree().Images()[7].stripIcon, CZantTrelkTreeView::kStripChannelEnabled);
}

TEST_F(TreeViewTest, AddingChannelsSelectsEachNewOneUntilNoneFits)
{
    OpenTemplate("KUD41904.ky0"); // 8 of 19 in use
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelsFolder()));
    EXPECT_TRUE(window->EditCommands().add);
    EXPECT_FALSE(window->EditCommands().rename);

    Tree().OnAdd();
    EXPECT_EQ(InUse(), 9);
    // The eight channels in use have positions 0 to 7, so the new one takes position 8 and its
    // image is 6 + 8 = 14. The page and the window's channel index must follow the selection.
    EXPECT_EQ(Tree().Selected(), Tree().ChannelItem(8));
    EXPECT_EQ(Tree().Get(Tree().Selected()).text, Channel(8).GetAttributeText("name"));
    EXPECT_EQ(Tree().Get(Tree().Selected()).image, 14);
    EXPECT_EQ(Page().Kind(), PageKind::Channel);
    EXPECT_EQ(window->ChannelIndex(), 8);
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(window->EditCommands().rename);

    // Each add moves the selection to the new channel, so the folder is selected again before the
    // next one. Ten rounds take the count from 9 to 19.
    for (int n = 10; n <= 19; ++n) {
        Tree().SelectItem(Tree().ChannelsFolder());
        Tree().OnAdd();
    }
    EXPECT_EQ(InUse(), 19);
    Tree().SelectItem(Tree().ChannelsFolder());
    EXPECT_FALSE(window->EditCommands().add);
    // The context menu has to agree with EditCommands: its first entry stays visible but is
    // disabled.
    const auto menu = Tree().ContextMenu(Tree().ChannelsFolder());
    EXPECT_EQ(menu[0].textId, 356);
    EXPECT_FALSE(menu[0].enabled);
    // Calling the command although it is disabled must change nothing and show nothing.
    Tree().OnAdd();
    EXPECT_EQ(ChannelTexts().size(), 19u);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(TreeViewTest, TheLastEnabledChannelCannotBeDeletedButADisabledOneCan)
{
    std::string text = TemplateText("KUD41904.ky0"); // 8 channels in use, only the first enabled
    // The range leaves out channel 1, so that one alone stays enabled among the eight in use.
    text = std::regex_replace(text, std::regex("(name=\"CHAN [2-8]\" disable_channel=)\"0\""), "$1\"1\"");
    OpenText(text);
    ASSERT_EQ(InUse(), 8);

    SelectChannel(0);
    Tree().OnDelete();
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgLastChannel});
    EXPECT_EQ(InUse(), 8);

    // Recorded messages add up, so the list is emptied before the next command is judged.
    prompt.shown.clear();
    // Position 7 is disabled and carries no preset, since those are on channels 0 and 1, so
    // neither the refusal nor the preset question may appear. As the last item it has no
    // successor, and the selection goes to position 6.
    SelectChannel(7);
    Tree().OnDelete();
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(InUse(), 7);
    EXPECT_EQ(ChannelTexts().size(), 7u);
    EXPECT_EQ(ChannelTexts().back(), "CHAN 7");
    EXPECT_EQ(Tree().Selected(), Tree().ChannelItem(6)) << "the neighbour above takes the selection";
    EXPECT_EQ(window->ChannelIndex(), 6);
    EXPECT_TRUE(document->modified);
}

TEST_F(TreeViewTest, DeletingAPresetChannelAsksFirst)
{
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Opening the template in each round gives both answers the same start: eight channels and
        // an unmodified document.
        OpenTemplate("KUD41904.ky0"); // presets on channels 0 and 1
        prompt.shown.clear();
        prompt.answers = {answer};
        SelectChannel(1);
        Tree().OnDelete();
        EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgDeletePreset});
        const bool deleted = answer == PromptAnswer::Yes;
        EXPECT_EQ(InUse(), deleted ? 7 : 8);
        EXPECT_EQ(ChannelTexts().size(), deleted ? 7u : 8u);
        // After a deletion the channels behind it move up, so position 1 shows "CHAN 3". After a
        // No the old name is still there.
        EXPECT_EQ(ChannelTexts()[1], deleted ? "CHAN 3" : "CHAN 2");
        EXPECT_EQ(document->modified, deleted);
        EXPECT_EQ(Page().Kind(), PageKind::Channel);
    }
}

TEST_F(TreeViewTest, RenamesAreTrimmedBlankOnesDroppedAndRefusalsShownOnce)
{
    OpenTemplate("KUD41904.ky0");
    const int item = Tree().ChannelItem(0);
    EXPECT_FALSE(Tree().BeginLabelEdit(Tree().ChannelsFolder())) << "only channels are renamed";

    ASSERT_TRUE(Tree().BeginLabelEdit(item));
    // The text is blank once trimmed, so the edit ends without a change and without a message.
    EXPECT_FALSE(Tree().EndLabelEdit(item, "   "));
    EXPECT_EQ(Tree().Get(item).text, "CHAN 1");
    EXPECT_TRUE(prompt.shown.empty());

    ASSERT_TRUE(Tree().BeginLabelEdit(item));
    // "CHAN 2" belongs to position 1. The refusal must leave the label, the profile and the
    // modified mark as they were, and show its message a single time.
    EXPECT_FALSE(Tree().EndLabelEdit(item, "CHAN 2"));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgDuplicateName});
    EXPECT_EQ(Tree().Get(item).text, "CHAN 1");
    EXPECT_FALSE(document->modified);

    ASSERT_TRUE(Tree().BeginLabelEdit(item));
    // The trimmed text goes to both the label and the profile, which is why both are compared with
    // "GATE".
    EXPECT_TRUE(Tree().EndLabelEdit(item, "  GATE "));
    EXPECT_EQ(Tree().Get(item).text, "GATE");
    EXPECT_EQ(Channel(0).GetAttributeText("name"), "GATE");
    EXPECT_TRUE(document->modified);
}

TEST_F(TreeViewTest, ALabelBeingEditedIsCommittedOnceBeforeASave)
{
    OpenTemplate("KUD41904.ky0");
    const int item = Tree().ChannelItem(2);
    Tree().SelectItem(item);
    // The command works on the selected item, so the selection has to come first.
    Tree().OnRename();
    ASSERT_EQ(Tree().EditingItem(), item);
    Tree().LabelTyped("YARD");
    // Preparing for a command commits the text typed so far, without the editor having been
    // closed.
    EXPECT_TRUE(window->PrepareForCommand());
    EXPECT_EQ(Channel(2).GetAttributeText("name"), "YARD");
    // The editor closing afterwards commits nothing more.
    EXPECT_FALSE(Tree().EndLabelEdit(item, "YARD"));
    EXPECT_TRUE(prompt.shown.empty());
}

// A page that refuses to be left while it holds an invalid value.
class RefusingPage : public pages::CPlaceholderView {
public:
    explicit RefusingPage(PageKind kind, bool& refuse) : CPlaceholderView(kind), m_refuse(refuse) {}
    bool ValidatePage() override { return !m_refuse; }

private:
    // Held by reference so that a test can turn the refusal on for a page already shown. The flag
    // has to live as long as the page may be asked to validate.
    bool& m_refuse;
};

TEST_F(TreeViewTest, APageThatRefusesToBeLeftKeepsTheTreeOnIt)
{
    bool refuse = false;
    OpenTemplate("KUD41904.ky0");
    // The factory is set before the channel is selected, so the page shown for it is one that can
    // refuse.
    window->SetPageFactory([&](PageKind kind) { return std::make_unique<RefusingPage>(kind, refuse); });
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelItem(3)));
    pages::CBaseView* shown = window->CurrentPage();
    refuse = true;
    // The refusal must stop the whole change: the call returns false, the old item stays selected,
    // and the very same page object stays shown.
    EXPECT_FALSE(Tree().SelectItem(Tree().Root()));
    EXPECT_EQ(Tree().Selected(), Tree().ChannelItem(3));
    EXPECT_EQ(window->CurrentPage(), shown);
    EXPECT_FALSE(window->PrepareForCommand()) << "nor can the profile be saved";
    refuse = false;
    EXPECT_TRUE(Tree().SelectItem(Tree().Root()));
    EXPECT_EQ(window->CurrentPage()->Kind(), PageKind::RadioInfo);
}

TEST_F(TreeViewTest, UndoAndRedoWalkBackToTheProfileAsOpened)
{
    OpenTemplate("KUD41904.ky0");
    // Undo is judged by the complete profile text, so a leftover in an attribute that no other
    // line checks would still show.
    const std::string opened = document->ProfileXml();
    EXPECT_FALSE(window->CanUndo());

    // A rename in the tree, a channel deletion, an edit on a page.
    Tree().BeginLabelEdit(Tree().ChannelItem(0));
    ASSERT_TRUE(Tree().EndLabelEdit(Tree().ChannelItem(0), "GATE"));
    SelectChannel(5);
    Tree().OnDelete();
    ASSERT_EQ(InUse(), 7);
    // The edit goes through the window's session, and so becomes an undo step of its own, the
    // third after the rename and the deletion.
    ASSERT_TRUE(
        window->Session()
            .SetAttributeValue(Root().GetChildByName("setting"), "timeoutTimer", xml::TypedValue("90"))
            .Accepted());
    const std::string edited = document->ProfileXml();

    ASSERT_TRUE(window->Undo()); // the page edit
    EXPECT_EQ(Root().GetChildByName("setting").GetAttributeText("timeoutTimer"), "60");
    ASSERT_TRUE(window->Undo()); // the deletion
    EXPECT_EQ(InUse(), 8);
    EXPECT_EQ(ChannelTexts().size(), 8u);
    EXPECT_EQ(Tree().Selected(), Tree().ChannelItem(5)) << "the tree follows, on the same item";
    EXPECT_TRUE(document->modified);
    ASSERT_TRUE(window->Undo()); // the rename
    EXPECT_EQ(ChannelTexts().front(), "CHAN 1");
    EXPECT_EQ(document->ProfileXml(), opened);
    EXPECT_FALSE(document->modified) << "back at the saved state";
    EXPECT_FALSE(window->CanUndo());

    while (window->CanRedo())
        ASSERT_TRUE(window->Redo());
    EXPECT_EQ(document->ProfileXml(), edited);
    EXPECT_EQ(ChannelTexts().front(), "GATE");
    EXPECT_TRUE(document->modified);

    // A new change after an undo drops what lay ahead.
    window->Undo();
    // The undo above took back the timer edit and left one step to redo. This rename must discard
    // that step.
    Tree().BeginLabelEdit(Tree().ChannelItem(1));
    Tree().EndLabelEdit(Tree().ChannelItem(1), "DOCK");
    EXPECT_FALSE(window->CanRedo());
}

TEST_F(TreeViewTest, AChannelRenamedOnItsPageShowsItsNewNameInTheTree)
{
    OpenTemplate("KUD41904.ky0");
    ASSERT_TRUE(window->Session().SetAttributeValue(Channel(4), "name", xml::TypedValue("PIER")).Accepted());
    // The session changed the profile; the hint tells the tree what to relabel. It names the
    // operation, the page kind and position 4, so one label changes and the item count stays 8.
    window->NotifyPageUpdate(window->CurrentPage(),
                             pages::MakeUpdateHint(pages::UpdateOperation::Rename, PageKind::Channel, 4));
    EXPECT_EQ(Tree().Get(Tree().ChannelItem(4)).text, "PIER");
    EXPECT_EQ(ChannelTexts().size(), 8u);
}

TEST_F(TreeViewTest, UndoingBackToASavedStateClearsTheModifiedMark)
{
    OpenTemplate("KUD41904.ky0");
    const int item = Tree().ChannelItem(0);
    Tree().BeginLabelEdit(item);
    ASSERT_TRUE(Tree().EndLabelEdit(item, "GATE"));
    // Clearing the flag makes "GATE" the saved state, one step above the bottom of the undo
    // history.
    document->modified = false; // saved here
    Tree().BeginLabelEdit(Tree().ChannelItem(0));
    ASSERT_TRUE(Tree().EndLabelEdit(Tree().ChannelItem(0), "YARD"));
    ASSERT_TRUE(document->modified);

    // The first undo reaches the saved "GATE", so the mark clears. The second passes it to "CHAN
    // 1", and the mark returns although nothing is left to undo.
    ASSERT_TRUE(window->Undo());
    EXPECT_EQ(Channel(0).GetAttributeText("name"), "GATE");
    EXPECT_FALSE(document->modified);
    ASSERT_TRUE(window->Undo());
    EXPECT_EQ(Channel(0).GetAttributeText("name"), "CHAN 1");
    EXPECT_TRUE(document->modified) << "the profile as opened differs from the saved one";
}

} // namespace
} // namespace trelk::testing
