/*
 * Drives CDataItem against a real profile, its schema and the script functions that the schema
 * attaches to nodes. Each fixture test starts from a loaded profile, takes items from it, and
 * checks what a call returns, what lands in the message out values and what the XML holds
 * afterwards. Result 0 means done, 1 refused and 2 a question that has to be repeated with an
 * answer, while hard failures arrive as exceptions with a message id and a trail. Many steps build
 * on edits made earlier in the same test, so their order matters. Channel naming is tested apart
 * from the fixture, on small profiles built in memory.
 */
#include "model/CDataItem.h"

#include "model/CScriptDispatch.h"
#include "platform/text/StringTable.h"
#include "tests/model/StoreFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using xml::TypedValue;

class DataItemTest : public StoreTest {
protected:
    // Runs before each test, so the counts and names asserted below start from the file's contents
    // and not from another test's edits.
    void SetUp() override
    {
        StoreTest::SetUp();
        LoadProfileFile("Version2.ky0");
    }

    // Gives the stored text without conversion to the schema type, so one string comparison serves
    // numbers, strings and booleans alike; a boolean true reads as "1".
    std::string Text(const CDataItem& item, const std::string& attribute) const
    {
        return item.GetAttributeText(attribute);
    }
};

TEST_F(DataItemTest, ReadsAttributesByTheirSchemaType)
{
    struct Case {
        const char* element;
        const char* attribute;
        // Built with an explicit type in each row, because the schema type decides what the getter
        // returns: long gives a signed 32-bit value, unsignedLong an unsigned one, and a
        // restriction follows its base type.
        TypedValue expected;
    };
    const Case cases[] = {
        {"limit", "maxChannels", TypedValue(std::int32_t{3})},          // restriction of long
        {"limit", "maxCodes", TypedValue(std::int32_t{121})},           // restriction of a restriction
        {"factory_setting", "sub_region", TypedValue(std::int32_t{1})}, // long itself
        {"limit", "disable_repeater_feature", TypedValue(true)},        // restriction of boolean
        {"limit", "end_freq", TypedValue(std::uint32_t{470000000})},    // restriction of unsignedLong
        {"factory_setting", "model", TypedValue(std::string("ZKR21911"))},
        {"setting", "powerupString", TypedValue(std::string("HELLO"))}, // restriction of string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "/" + c.attribute);
        EXPECT_EQ(Root().GetChildByName(c.element).GetAttributeValue(c.attribute), c.expected);
    }
    // An attribute that is present but empty yields an empty string; only a missing one raises an
    // error, as checked below.
    EXPECT_EQ(Channel(2).GetAttributeValue("name"), TypedValue(std::string()));
    EXPECT_EQ(Frequencies().GetChildCount(), 4);
    // With three channels, index 3 is the first past the end. Lookup by index answers with an
    // unbound item, whereas lookup by name raises.
    EXPECT_FALSE(Channels().GetChildByIndex(3).IsBound());

    // A missing child raises 132 and a missing attribute 133, and both trails carry the name that
    // was asked for.
    CZantTrelkException missingChild = ExpectDataError([&] { Root().GetChildByName("nothing"); });
    EXPECT_EQ(missingChild.MessageId(), 132);
    EXPECT_NE(missingChild.Trail().find("Name='nothing'"), std::string::npos);
    CZantTrelkException missingAttribute = ExpectDataError([&] { Channel(0).GetAttributeValue("colour"); });
    EXPECT_EQ(missingAttribute.MessageId(), 133);
    EXPECT_NE(missingAttribute.Trail().find("Name='colour'"), std::string::npos);
}

TEST_F(DataItemTest, SetAttributeValueFollowsTheHookAnswer)
{
    struct Case {
        const char* label;
        const char* attribute;
        TypedValue value;
        int answer;
        int result, messageNumber, messageStyle;
        const char* stored; // the attribute afterwards
    };
    // The rows run in order on one channel, and a stored value can come from an earlier row: the
    // refused empty name still finds "ALPHA" from the first row. Reordering or removing rows
    // changes what later ones must expect.
    const Case cases[] = {
        {"accepted by the hook", "name", TypedValue(std::string("ALPHA")), 0, 0, 0, 0, "ALPHA"},
        {"refused with a message", "name", TypedValue(std::string()), 0, 1, 222, 0, "ALPHA"},
        {"a question", "name", TypedValue(std::string("ASK")), 0, 2, 401, 36, "ALPHA"},
        {"the question answered Yes", "name", TypedValue(std::string("ASK")), 6, 0, 0, 0, "ASK"},
        {"accepted with a note", "name", TypedValue(std::string("NOTE")), 0, 0, 299, 64, "NOTE"},
        {"a number to a hook", "rx_code", TypedValue(std::int32_t{45}), 0, 0, 0, 0, "45"},
        {"refused by range", "rx_code", TypedValue(std::int32_t{150}), 0, 1, 261, 0, "45"},
        {"boolean true, no hook", "in_scanlist", TypedValue(true), 0, 0, 0, 0, "1"},
        {"boolean false, no hook", "in_scanlist", TypedValue(false), 0, 0, 0, 0, "0"},
        {"number, no hook", "rx_freq_ndx", TypedValue(std::uint32_t{3}), 0, 0, 0, 0, "3"},
    };
    CDataItem channel = Channel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts at -1, a value no row expects, so a call that leaves the out values untouched
        // fails even where 0 is expected.
        int messageNumber = -1;
        int messageStyle = -1;
        EXPECT_EQ(channel.SetAttributeValue(c.attribute, c.value, c.answer, messageNumber, messageStyle),
                  c.result);
        EXPECT_EQ(messageNumber, c.messageNumber);
        EXPECT_EQ(messageStyle, c.messageStyle);
        EXPECT_EQ(Text(channel, c.attribute), c.stored);
    }
    // Refusals, questions and notes travel only through the out values; none of these calls may
    // open a box itself.
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(DataItemTest, FailingHooksShowTheScriptErrorAndRaise131)
{
    struct Case {
        const char* label;
        const char* element;
        const char* attribute;
        const char* value;
        const char* expectedTrail;
        const char* expectedBox; // part of the script error box, "" when none is expected
    };
    const Case cases[] = {
        {"runtime error", "channel", "name", "BOOM",
         "Invoke script function failed\nfunction name=SetAttributeValue,Node=channel Attribute=name "
         "Value=BOOM",
         "Type mismatch"},
        {"endless loop", "setting", "powerupString", "LOOP",
         "function name=SetAttributeValue,Node=setting Attribute=powerupString Value=LOOP", "Line: "},
        {"endless recursion", "setting", "powerupString", "RECURSE",
         "function name=SetAttributeValue,Node=setting Attribute=powerupString Value=RECURSE",
         "Out of stack space"},
        {"no such function", "setting", "timeoutTimer", "30", "Attribute=timeoutTimer Value=30", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The check below reads the first box, so boxes left from the previous row have to go
        // first.
        prompt.shown.clear();
        CDataItem item = std::string(c.element) == "channel" ? Channel(0) : Root().GetChildByName(c.element);
        // Kept to prove at the end of the row that a failing hook leaves the attribute as it was.
        const std::string before = Text(item, c.attribute);
        int messageNumber = 0;
        int messageStyle = 0;
        CZantTrelkException e = ExpectDataError([&] {
            item.SetAttributeValue(c.attribute, TypedValue(std::string(c.value)), 0, messageNumber,
                                   messageStyle);
        });
        EXPECT_EQ(e.MessageId(), 131);
        EXPECT_NE(e.Trail().find(c.expectedTrail), std::string::npos) << e.Trail();
        EXPECT_NE(e.Trail().find("(CDataItem::SetAttributeValue:"), std::string::npos) << e.Trail();
        // An empty expectation skips the box checks. Otherwise the list must be non-empty before
        // its first entry is read, and rfind with position 0 matches only at the very start of the
        // text.
        if (*c.expectedBox) {
            ASSERT_FALSE(prompt.shown.empty());
            EXPECT_EQ(prompt.shown[0].text.rfind("IActiveScriptSite::OnScriptError()\nLine: ", 0), 0u);
            EXPECT_NE(prompt.shown[0].text.find(c.expectedBox), std::string::npos) << prompt.shown[0].text;
        }
        EXPECT_EQ(Text(item, c.attribute), before);
    }
    // The engine survives the failures and answers the next call.
    int messageNumber = 0;
    int messageStyle = 0;
    EXPECT_EQ(Channel(0).SetAttributeValue("name", TypedValue(std::string("AFTER")), 0, messageNumber,
                                           messageStyle),
              0);
}

TEST_F(DataItemTest, ChildListsAskTheirHooks)
{
    // Three of three channels: no room; the limit element has no hooks at all.
    EXPECT_FALSE(Channels().CanAddChild());
    EXPECT_FALSE(Root().GetChildByName("limit").CanAddChild());
    // Without hooks the answer is no: adding yields an unbound item instead of an exception, and
    // deleting is not offered.
    EXPECT_FALSE(Root().GetChildByName("limit").AddNewChild().IsBound());
    EXPECT_FALSE(Root().GetChildByName("limit").CanDeleteChild());
    EXPECT_TRUE(Channels().CanDeleteChild());

    int messageStyle = 0;
    int messageNumber = 0;
    // Raising the limit from 3 to 4 leaves room for exactly one more channel, so CanAddChild now
    // has to change its answer.
    Root().GetChildByName("limit").SetAttributeValue("maxChannels", TypedValue(std::int32_t{4}), 0,
                                                     messageNumber, messageStyle);
    ASSERT_TRUE(Channels().CanAddChild());
    CDataItem added = Channels().AddNewChild();
    ASSERT_TRUE(added.IsBound());
    EXPECT_EQ(added.GetAttributeValue("name"), TypedValue(std::string("NEW")));
    EXPECT_EQ(Channels().GetChildCount(), 4);
    // The new channel is appended as the fourth, and its item works with the same script dispatch
    // as the root.
    EXPECT_EQ(added.Element(), Channel(3).Element());
    EXPECT_EQ(added.Dispatch(), Root().Dispatch());

    // Channel 0 is only removed after a Yes; the out values count even on the way.
    EXPECT_EQ(Channels().RemoveChildByIndex(0, 0, messageNumber, messageStyle), 2);
    EXPECT_EQ(messageNumber, 401);
    EXPECT_EQ(Channels().GetChildCount(), 4);
    EXPECT_EQ(Channels().RemoveChildByIndex(0, 6, messageNumber, messageStyle), 0);
    EXPECT_EQ(Channels().GetChildCount(), 3);
    // Later channels move down one place after a removal, so the former second channel now answers
    // at index 0. Indexes taken before the removal are stale.
    EXPECT_EQ(Channel(0).GetAttributeValue("name"), TypedValue(std::string("CHAN 2")));

    // Frequencies have no OnDelete: the child simply goes.
    EXPECT_EQ(Frequencies().RemoveChildByIndex(3, 0, messageNumber, messageStyle), 0);
    EXPECT_EQ(Frequencies().GetChildCount(), 3);

    // Removing past the end raises 133 with the index in the trail, unlike reading past the end,
    // which gives an unbound item.
    CZantTrelkException e =
        ExpectDataError([&] { Channels().RemoveChildByIndex(7, 0, messageNumber, messageStyle); });
    EXPECT_EQ(e.MessageId(), 133);
    EXPECT_NE(e.Trail().find("Index='7'"), std::string::npos);
}

TEST_F(DataItemTest, FrequencyListHooks)
{
    int messageNumber = 0;
    int messageStyle = 0;
    // A refused frequency reports its message and leaves the list at four entries; the accepted
    // one below makes it five.
    EXPECT_FALSE(Frequencies().AddFrequency(151940000, 0, 1, 2, messageNumber, messageStyle));
    EXPECT_EQ(messageNumber, 300);
    EXPECT_EQ(Frequencies().GetChildCount(), 4);
    EXPECT_TRUE(Frequencies().AddFrequency(462600000, 0, 1, 2, messageNumber, messageStyle));
    ASSERT_EQ(Frequencies().GetChildCount(), 5);
    // Held across the writes below and read again after them, so it must show the live element and
    // not a copy of its values.
    CDataItem fifth = Frequencies().GetChildByIndex(4);
    EXPECT_EQ(fifth.GetAttributeValue("freq"), TypedValue(std::uint32_t{462600000}));
    EXPECT_EQ(fifth.GetAttributeValue("compander_lle_mode"), TypedValue(std::int32_t{2}));

    // Used by a channel: stays; unused: may go.
    EXPECT_FALSE(Frequencies().CanDeleteFrequency(0));
    EXPECT_TRUE(Frequencies().CanDeleteFrequency(4));

    // The fifth argument is the list index and the sixth the answer. For entry 4, frequency 0 is
    // refused with 301, and 462612500 first returns question 302 with the old value still stored;
    // the same call with answer 6 then writes it.
    EXPECT_EQ(Frequencies().SetFreqAttributeValue(0, 0, 1, 3, 4, 0, messageNumber, messageStyle), 1);
    EXPECT_EQ(messageNumber, 301);
    EXPECT_EQ(Frequencies().SetFreqAttributeValue(462612500, 1, 1, 3, 4, 0, messageNumber, messageStyle), 2);
    EXPECT_EQ(messageNumber, 302);
    EXPECT_EQ(fifth.GetAttributeText("freq"), "462600000");
    EXPECT_EQ(Frequencies().SetFreqAttributeValue(462612500, 1, 1, 3, 4, 6, messageNumber, messageStyle), 0);
    EXPECT_EQ(fifth.GetAttributeText("freq"), "462612500");
    EXPECT_EQ(fifth.GetAttributeText("bandwidth"), "1");

    // Without hooks: nothing added, nothing written, a refusal without a message.
    messageNumber = 5;
    EXPECT_FALSE(Channels().AddFrequency(462600000, 0, 1, 2, messageNumber, messageStyle));
    EXPECT_EQ(Channels().SetFreqAttributeValue(462600000, 0, 1, 2, 0, 0, messageNumber, messageStyle), 1);
    EXPECT_EQ(messageNumber, 0);
}

TEST_F(DataItemTest, DirectWritesBypassTheScript)
{
    int messageNumber = 0;
    int messageStyle = 0;
    // Gives the third channel known receive values, so that the copy can be checked against fixed
    // results as well as against the receive side.
    Channel(2).SetAttributeValue("rx_code", TypedValue(std::int32_t{17}), 0, messageNumber, messageStyle);
    Channel(2).SetAttributeValue("rx_bw", TypedValue(std::int32_t{1}), 0, messageNumber, messageStyle);
    Root().CopyReceiveToTransmit();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(Channel(i), "tx_code"), Text(Channel(i), "rx_code"));
        EXPECT_EQ(Text(Channel(i), "tx_freq_ndx"), Text(Channel(i), "rx_freq_ndx"));
        EXPECT_EQ(Text(Channel(i), "tx_bw"), Text(Channel(i), "rx_bw"));
    }
    // Comparing the two sides alone would also pass if the receive values had been overwritten;
    // the literals rule that out.
    EXPECT_EQ(Text(Channel(2), "tx_freq_ndx"), "2");
    EXPECT_EQ(Text(Channel(2), "tx_bw"), "1");

    CDataItem factory = Root().GetChildByName("factory_setting");
    // Written straight to the element, past any hook. The profile already holds 1 here, so without
    // the 7 the check below would pass even if MarkSubRegion did nothing.
    factory.Element().SetAttribute("sub_region", "7");
    // Called on a channel item, yet it changes factory_setting: the target does not depend on the
    // node the item is bound to.
    Channel(1).MarkSubRegion();
    EXPECT_EQ(Text(factory, "sub_region"), "1");
}

TEST_F(DataItemTest, HookLookupReadsTheSchemaAnnotation)
{
    std::string function;
    EXPECT_TRUE(
        CDataItem::GetScriptHandler(Channel(0).Element().GetAttributeNode("name"), "SetVal", function));
    EXPECT_EQ(function, "SetChannelName");
    EXPECT_TRUE(CDataItem::GetScriptHandler(Channels().Element(), "OnAddNew", function));
    EXPECT_EQ(function, "AddChannel");
    // A failed lookup must leave the output string alone, and this marker shows it after all three
    // misses. The channel list has an OnAddNew entry but no SetFreqAttr, so the lookup goes by
    // hook name and not merely by node.
    function = "unchanged";
    EXPECT_FALSE(CDataItem::GetScriptHandler(Channels().Element(), "SetFreqAttr", function));
    EXPECT_FALSE(
        CDataItem::GetScriptHandler(Root().GetChildByName("limit").Element(), "CanAddChild", function));
    EXPECT_FALSE(
        CDataItem::GetScriptHandler(Channel(0).Element().GetAttributeNode("tx_bw"), "SetVal", function));
    EXPECT_EQ(function, "unchanged");
}

TEST(ProcessChannelNameTest, NamesEmptyChannelsWithUnusedNumbers)
{
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    // Names anywhere in the list count as taken, even after the empty one. With "CHAN 3", two
    // empties and "CHAN 1", the first empty gets 2 and the second skips 3 and gets 4. The
    // comparison is case-sensitive, so "chan 1" does not block "CHAN 1", and existing names are
    // never changed.
    const Case cases[] = {
        {{"", "CHAN 1", ""}, {"CHAN 2", "CHAN 1", "CHAN 3"}},
        {{"CHAN 2", "", "CHAN 1"}, {"CHAN 2", "CHAN 3", "CHAN 1"}},
        {{"", "", ""}, {"CHAN 1", "CHAN 2", "CHAN 3"}},
        {{"CHAN 3", "", "", "CHAN 1"}, {"CHAN 3", "CHAN 2", "CHAN 4", "CHAN 1"}},
        {{"chan 1", ""}, {"chan 1", "CHAN 1"}},
        {{"A", "B"}, {"A", "B"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::string profile =
            "<?xml version=\"1.0\"?><ZantProfile xmlns=\"urn:trelk:dataprofile\"><channels>";
        for (const std::string& name : c.names)
            profile += "<channel name=\"" + name + "\"/>";
        profile += "</channels></ZantProfile>";
        SCOPED_TRACE(profile);
        // The same names on a parsed profile, in place, give the same text.
        xml::Document parsed;
        parsed.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
        // Must load before the string overload runs, because that one overwrites the profile text
        // with the named result.
        ASSERT_TRUE(parsed.LoadXml(profile));
        // Returns true even when there is nothing to name, as with "A" and "B" or a profile
        // without channels.
        ASSERT_TRUE(CDataItem::ProcessChannelName(parsed));
        ASSERT_TRUE(CDataItem::ProcessChannelName(profile));
        EXPECT_EQ(parsed.Xml(), profile);
        xml::Document document;
        // XPath does not apply a default namespace to unprefixed names, so the query below needs
        // this prefix to find the channels.
        document.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
        ASSERT_TRUE(document.LoadXml(profile));
        xml::NodeList channels = document.SelectNodes("//dfns:channel");
        ASSERT_EQ(channels.Length(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(channels.Item(i).GetAttribute("name"), c.expected[i]);
    }
    // Unclosed tags make the text unparsable: the call raises 131 and the caller's string stays as
    // it was.
    std::string broken = "<ZantProfile><channels>";
    CZantTrelkException e = ExpectDataError([&] { CDataItem::ProcessChannelName(broken); });
    EXPECT_EQ(e.MessageId(), 131);
    EXPECT_EQ(broken, "<ZantProfile><channels>");
}

} // namespace
} // namespace trelk::testing
