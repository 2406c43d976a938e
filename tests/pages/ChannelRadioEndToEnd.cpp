// From the channel pages to a radio and back: a channel and a frequency entry are edited on
// their pages in a profile window without widgets, the profile is saved, trelkctl writes it
// to a trelk-radio-sim process and reads the radio back, and the edits are in what it read.
#include "pages/CChannelView.h"
#include "pages/CFrequencyView.h"
#include "tests/pages/PageRadioFixture.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

using pages::CChannelView;
using pages::CFrequencyView;
using pages::PageKind;

class ChannelRadioEndToEnd : public testing::PageRadioTest {};

TEST_F(ChannelRadioEndToEnd, PageEditsReachTheRadioAndComeBack)
{
    pages::ProfileWindowModel& window = OpenWindow("KUD41904");
    {
        // Channel 3: a new name, a PL tone, repeater operation on another transmit entry.
        ASSERT_TRUE(window.Tree().SelectItem(window.Tree().ChannelItem(2)));
        auto* channel = dynamic_cast<CChannelView*>(window.CurrentPage());
        ASSERT_NE(channel, nullptr);
        pages::Form& form = channel->GetForm();
        ASSERT_TRUE(form.FocusOn(CChannelView::kName));
        ASSERT_TRUE(form.Type(CChannelView::kName, "DOCK"));
        ASSERT_TRUE(form.Send(pages::FormEvent::Left(CChannelView::kName, CChannelView::kRxCode)));
        ASSERT_TRUE(form.Choose(CChannelView::kRxCode, 12));
        ASSERT_TRUE(form.Tick(CChannelView::kRepeater, true));
        ASSERT_TRUE(form.Choose(CChannelView::kTxFrequency, 5));

        // Frequency entry 6: compander on.
        ASSERT_TRUE(window.Tree().SelectItem(window.Tree().Root()));
        window.SwitchPage(pages::MakeItemData(PageKind::RfFrequency));
        window.DeliverPosted();
        pages::Form& table = window.CurrentPage()->GetForm();
        ASSERT_TRUE(table.Choose(CFrequencyView::kTable, 5));
        ASSERT_TRUE(table.Press(CFrequencyView::kEdit));
        ASSERT_TRUE(table.Choose(CFrequencyView::kCompander, 0));
        ASSERT_TRUE(table.Press(CFrequencyView::kEdit));
        ASSERT_TRUE(window.PrepareForCommand());
    }
    const std::unique_ptr<ProfileDocument> back = WriteAndReadBack("KUD41904");
    ASSERT_NE(back, nullptr);
    const CDataItem channel = back->Root().GetChildByName("channels").GetChildByIndex(2);
    EXPECT_EQ(channel.GetAttributeText("name"), "DOCK");
    EXPECT_EQ(channel.GetAttributeNumber("rx_code"), 12);
    EXPECT_EQ(channel.GetAttributeNumber("repeater"), 1);
    EXPECT_EQ(channel.GetAttributeNumber("tx_freq_ndx"), 5);
    EXPECT_EQ(back->Root()
                  .GetChildByName("frequencies")
                  .GetChildByIndex(5)
                  .GetAttributeNumber("compander_lle_mode"),
              2);
}

} // namespace
} // namespace trelk
