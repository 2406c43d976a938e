// The scan list records and moves over an installed template and the real rule script.
#include "pages/ScanList.h"
#include "model/EditSession.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using Names = std::vector<std::string>;

class ScanListTest : public ChannelPageTest {
protected:
    // 4 W display model: channels "CHAN 1" to "CHAN 8" in use, all in the scan list.
    void SetUp() override
    {
        ChannelPageTest::SetUp();
        Open("KUD41904");
        // Puts CHAN 1 to CHAN 5 outside the scan list and CHAN 6 to CHAN 8 inside it.
        for (int i = 0; i < 8; ++i)
            Channel(i).Element().SetAttribute("in_scanlist", i < 5 ? "0" : "1");
        // One channel is disabled on each side, CHAN 3 outside and CHAN 7 inside, so that moves in
        // both directions meet one.
        Channel(2).Element().SetAttribute("disable_channel", "1");
        Channel(6).Element().SetAttribute("disable_channel", "1");
        session.SetChangeListener([this] { ++changes; });
        // Read last, because the list works from the records it takes here and does not see
        // attributes that are set later.
        list.Read(Root());
    }
    std::string Stored(int i) const { return Channel(i).GetAttributeText("in_scanlist"); }

    EditSession session{prompt};
    int changes = 0;
    ScanList list;
};

TEST_F(ScanListTest, DisabledChannelsAreInNeitherListAndNeverMove)
{
    EXPECT_EQ(list.Available(), (Names{"CHAN 1", "CHAN 2", "CHAN 4", "CHAN 5"}));
    EXPECT_EQ(list.Members(), (Names{"CHAN 6", "CHAN 8"}));
    EXPECT_EQ(list.Records().size(), 8u) << "channels past numberChannels are not read";

    ASSERT_TRUE(list.Move(session, Root(), {"CHAN 3", "CHAN 4"}, true).Accepted());
    EXPECT_EQ(Stored(2), "0") << "disabled channel kept its flag";
    EXPECT_EQ(Stored(3), "1");
    // CHAN 4 comes before CHAN 6: members stand in channel order, not in the order they were
    // moved. The list is up to date after Move without another Read.
    EXPECT_EQ(list.Members(), (Names{"CHAN 4", "CHAN 6", "CHAN 8"}));
    EXPECT_EQ(changes, 1) << "only the channel that changed is written";

    ASSERT_TRUE(list.Move(session, Root(), {"CHAN 7", "CHAN 8"}, false).Accepted());
    EXPECT_EQ(Stored(6), "1");
    EXPECT_EQ(Stored(7), "0");
    EXPECT_EQ(list.Available(), (Names{"CHAN 1", "CHAN 2", "CHAN 5", "CHAN 8"}));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ScanListTest, ChannelsOfTheSameNameMoveTogether)
{
    // Gives the fifth channel the name of the first. Moves go by name, so one name now stands for
    // two channels and both flags must be written.
    Channel(4).Element().SetAttribute("name", "CHAN 1");
    list.Read(Root());
    ASSERT_TRUE(list.Move(session, Root(), {"CHAN 1"}, true).Accepted());
    EXPECT_EQ(Stored(0), "1");
    EXPECT_EQ(Stored(4), "1");
    EXPECT_EQ(list.Available(), (Names{"CHAN 2", "CHAN 4"}));
}

TEST(ScanListNext, TheEntryAfterTheLastSelectedOne)
{
    const Names five = {"A", "B", "C", "D", "E"};
    EXPECT_EQ(ScanList::NextSelection(five, {1, 2}), "D");
    // The highest selected index counts, here 2, so the next entry is index 3, "D".
    EXPECT_EQ(ScanList::NextSelection(five, {2, 0}), "D") << "selection order does not matter";
    EXPECT_EQ(ScanList::NextSelection(five, {4}), ScanList::kNoNext);
    EXPECT_EQ(ScanList::NextSelection(five, {}), ScanList::kNoNext);
    // An index outside the list, as after the list has emptied, gives no next entry.
    EXPECT_EQ(ScanList::NextSelection({}, {0}), ScanList::kNoNext);
}

} // namespace
} // namespace trelk::testing
