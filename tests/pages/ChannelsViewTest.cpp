// The Channels folder page in a profile window without widgets: its add button adds a
// channel through the tree while the profile has room for one.
#include "pages/CChannelView.h"
#include "pages/CChannelsView.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CChannelsView;
using pages::PageKind;

class ChannelsViewTest : public ChannelPageTest {
protected:
    int ChannelItems() { return static_cast<int>(Tree().Get(Tree().ChannelsFolder()).children.size()); }
};

TEST_F(ChannelsViewTest, AddButtonAddsAChannelUntilTheProfileIsFull)
{
    Open("KUD41904"); // 8 of 19 channels in use
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelsFolder()));
    ASSERT_NE(dynamic_cast<CChannelsView*>(window->CurrentPage()), nullptr);
    EXPECT_EQ(Form().Text(CChannelsView::kAddLabel), "Add Channel");
    EXPECT_EQ(Form().Get(CChannelsView::kAdd).accessibleName, "Add Channel");
    ASSERT_TRUE(Form().IsEnabled(CChannelsView::kAdd));

    ASSERT_TRUE(Form().Press(CChannelsView::kAdd));
    window->DeliverPosted();
    EXPECT_EQ(ChannelItems(), 9);
    EXPECT_EQ(Root().GetChildByName("setting").GetAttributeNumber("numberChannels"), 9);
    // The tree shows the new channel's page with its name ready to be typed over.
    auto* channel = dynamic_cast<pages::CChannelView*>(window->CurrentPage());
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->ChannelIndex(), 8);
    EXPECT_EQ(Form().Focus(), pages::CChannelView::kName);

    // A full profile offers no button to press.
    Poke("setting", "numberChannels", "19");
    Show<CChannelsView>(PageKind::ChannelsFolder);
    EXPECT_FALSE(Form().IsEnabled(CChannelsView::kAdd));
    EXPECT_FALSE(Form().Press(CChannelsView::kAdd));
}

TEST_F(ChannelsViewTest, LeavingThePageSwitchesTheEditCommandsOff)
{
    Open("KUD41904");
    ASSERT_TRUE(Tree().SelectItem(Tree().ChannelsFolder()));
    window->EditCommands() = pages::EditCommandFlags{true, true, true};
    // A click on the page's background.
    EXPECT_TRUE(Form().ClickBackground());
    EXPECT_EQ(window->EditCommands(), pages::EditCommandFlags{});

    window->EditCommands() = pages::EditCommandFlags{true, false, false};
    Show<pages::CChannelView>(PageKind::Channel, 0);
    EXPECT_EQ(window->EditCommands(), pages::EditCommandFlags{});
}

} // namespace
} // namespace trelk::testing
