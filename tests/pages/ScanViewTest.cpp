// The scan list page driven as a user drives it: selections, the two buttons, double-clicks.
#include "pages/CScanView.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CScanView;
using C = CScanView;
using Names = std::vector<std::string>;

class ScanViewTest : public ChannelPageTest {
protected:
    // 4 W display model, channels "CHAN 1" to "CHAN 8": the first five are not in the scan
    // list, channel 7 is disabled (and flagged as a member).
    void SetUp() override
    {
        ChannelPageTest::SetUp();
        Open("KUD41904");
        for (int i = 0; i < 8; ++i)
            PokeChannel(i, "in_scanlist", i < 5 ? "0" : "1");
        PokeChannel(6, "disable_channel", "1");
        Show<CScanView>(pages::PageKind::ScanList);
    }
    Names Rows(pages::ControlId list)
    {
        Names names;
        for (const auto& row : Form().Get(list).rows)
            names.push_back(row.at(0));
        return names;
    }
    std::vector<int> Selected(pages::ControlId list) { return Form().Get(list).selections; }
};

TEST_F(ScanViewTest, ListsLeaveOutDisabledChannels)
{
    EXPECT_EQ(Rows(C::kAvailable), (Names{"CHAN 1", "CHAN 2", "CHAN 3", "CHAN 4", "CHAN 5"}));
    EXPECT_EQ(Rows(C::kMembers), (Names{"CHAN 6", "CHAN 8"}));
    EXPECT_EQ(Form().Get(C::kMembers).columns.at(0).heading, "Channels");
    EXPECT_EQ(Selected(C::kAvailable), std::vector<int>{0});
    EXPECT_TRUE(Form().IsEnabled(C::kAdd));
    EXPECT_FALSE(Form().IsEnabled(C::kRemove));

    // Selecting in one list clears the other.
    ASSERT_TRUE(Form().Send(pages::FormEvent::Selected(C::kMembers, {1})));
    EXPECT_TRUE(Selected(C::kAvailable).empty());
    EXPECT_FALSE(Form().IsEnabled(C::kAdd));
    EXPECT_TRUE(Form().IsEnabled(C::kRemove));

    ASSERT_TRUE(Form().Press(C::kRemove));
    EXPECT_EQ(Stored("in_scanlist", 7), "0");
    EXPECT_EQ(Stored("in_scanlist", 6), "1") << "the disabled channel keeps its flag";
    EXPECT_EQ(Rows(C::kMembers), Names{"CHAN 6"});
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ScanViewTest, SelectionGoesToTheEntryAfterTheMovedOnes)
{
    ASSERT_TRUE(Form().Send(pages::FormEvent::Selected(C::kAvailable, {1, 2})));
    ASSERT_TRUE(Form().Press(C::kAdd));
    EXPECT_EQ(Rows(C::kAvailable), (Names{"CHAN 1", "CHAN 4", "CHAN 5"}));
    EXPECT_EQ(Rows(C::kMembers), (Names{"CHAN 2", "CHAN 3", "CHAN 6", "CHAN 8"}));
    EXPECT_EQ(Selected(C::kAvailable), std::vector<int>{1}) << "CHAN 4 followed the moved entries";
    EXPECT_EQ(Form().Focus(), C::kAvailable);
    EXPECT_EQ(Stored("in_scanlist", 1), "1");
    EXPECT_EQ(Stored("in_scanlist", 2), "1");

    // The last entry moved: nothing follows it, so the first entry is selected.
    ASSERT_TRUE(Form().Send(pages::FormEvent::Selected(C::kAvailable, {2})));
    ASSERT_TRUE(Form().DoubleClick(C::kAvailable, 2));
    EXPECT_EQ(Rows(C::kAvailable), (Names{"CHAN 1", "CHAN 4"}));
    EXPECT_EQ(Selected(C::kAvailable), std::vector<int>{0});
}

TEST_F(ScanViewTest, MovingTheLastAvailableChannelFocusesTheMembers)
{
    ASSERT_TRUE(Form().Send(pages::FormEvent::Selected(C::kAvailable, {0, 1, 2, 3, 4})));
    ASSERT_TRUE(Form().Press(C::kAdd));
    EXPECT_TRUE(Rows(C::kAvailable).empty());
    EXPECT_EQ(Selected(C::kMembers), std::vector<int>{0});
    EXPECT_EQ(Form().Focus(), C::kMembers);
    EXPECT_FALSE(Form().IsEnabled(C::kAdd));
    EXPECT_TRUE(Form().IsEnabled(C::kRemove));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Stored("in_scanlist", i), "1") << i;

    // Shown again, a page with nothing to add starts on the members.
    Show<CScanView>(pages::PageKind::ScanList);
    EXPECT_EQ(Selected(C::kMembers), std::vector<int>{0});
}

TEST_F(ScanViewTest, DoubleClickWithoutASelectionDoesNothing)
{
    ASSERT_TRUE(Form().Send(pages::FormEvent::Selected(C::kMembers, {})));
    ASSERT_TRUE(Form().DoubleClick(C::kMembers, -1));
    ASSERT_TRUE(Form().DoubleClick(C::kMembers, 0));
    EXPECT_EQ(Rows(C::kMembers), (Names{"CHAN 6", "CHAN 8"}));
    EXPECT_EQ(Stored("in_scanlist", 5), "1");
    EXPECT_FALSE(document->modified);
}

} // namespace
} // namespace trelk::testing
