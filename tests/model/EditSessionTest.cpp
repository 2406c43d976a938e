// Edit sessions over the installed rule script: a hook's question is asked once through the
// prompt, Yes offers the write again, No leaves the profile untouched; refusals carry the
// script's message; every accepted write reaches the change listener.
#include "model/EditSession.h"
#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/text/StringTable.h"
#include "tests/model/StoreFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

constexpr int kMsgDeletePresetChannel = 401;
constexpr int kMsgChannelName = 222;
constexpr int kMsgDuplicateName = 298;

class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupOutcome outcome = RunStartupCore(CurrentProductSettings());
        ASSERT_TRUE(outcome.ok) << outcome.step;
        // A display model with eight channels in use; presets 1 and 2 sit on channels 0 and 1.
        ASSERT_TRUE(store.LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", true));
        session.SetChangeListener([this] { ++changes; });
    }

    CDataItem Root() const { return store.GetRootDataItem(); }
    CDataItem Channels() const { return Root().GetChildByName("channels"); }
    std::int64_t InUse() const
    {
        return Root().GetChildByName("setting").GetAttributeNumber("numberChannels");
    }
    std::string Name(int index) const { return Channels().GetChildByIndex(index).GetAttributeText("name"); }

    ScopedConfig config{TRELK_DATA_DIR};
    RecordingPrompt prompt;
    ScopedPrompt scoped{prompt};
    CRadioDataModel store{&prompt};
    EditSession session{prompt};
    int changes = 0;
};

TEST_F(EditSessionTest, DeletingAPresetChannelAnsweredYesRemovesItAfterOneQuestion)
{
    prompt.answers = {PromptAnswer::Yes};
    EditResult result = session.RemoveChildByIndex(Channels(), 0);

    EXPECT_TRUE(result.Accepted());
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgDeletePresetChannel});
    EXPECT_EQ(prompt.shown[0].text, text::Message(kMsgDeletePresetChannel));
    EXPECT_EQ(prompt.shown[0].style & kPromptButtonMask, unsigned(kPromptYesNo));
    EXPECT_EQ(InUse(), 7);
    EXPECT_EQ(Name(0), "CHAN 2");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditSessionTest, DeletingAPresetChannelAnsweredNoOrCancelChangesNothing)
{
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Cancel}) {
        prompt.shown.clear();
        const std::string before = store.GetProfileDocument().Xml();
        prompt.answers = {answer};
        EditResult result = session.RemoveChildByIndex(Channels(), 1);

        EXPECT_TRUE(result.Cancelled());
        EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgDeletePresetChannel}) << "asked once, not again";
        EXPECT_EQ(store.GetProfileDocument().Xml(), before);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(EditSessionTest, AChannelNoPresetPointsAtGoesWithoutAQuestion)
{
    EXPECT_TRUE(session.RemoveChildByIndex(Channels(), 5).Accepted());
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(InUse(), 7);
    EXPECT_EQ(changes, 1);
}

TEST_F(EditSessionTest, RefusalsCarryAndShowTheScriptsMessage)
{
    struct Case {
        const char* value;
        int message;
    } cases[] = {
        {"NINE CHRS", kMsgChannelName}, // longer than the radio shows
        {"CHAN 2", kMsgDuplicateName},  // another channel's name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        prompt.shown.clear();
        EditResult result =
            session.SetAttributeValue(Channels().GetChildByIndex(0), "name", xml::TypedValue(c.value));
        EXPECT_TRUE(result.Refused());
        EXPECT_EQ(result.messageId, c.message);
        EXPECT_EQ(prompt.Ids(), std::vector<int>{c.message});
        EXPECT_EQ(Name(0), "CHAN 1");
    }
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(
        session.SetAttributeValue(Channels().GetChildByIndex(0), "name", xml::TypedValue("GATE")).Accepted());
    EXPECT_EQ(Name(0), "GATE");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditSessionTest, AQuietSessionLeavesShowingTheRefusalToItsCaller)
{
    EditSession quiet(prompt, false);
    EditResult result = quiet.SetAttributeValue(Channels().GetChildByIndex(0), "name", xml::TypedValue(""));
    ASSERT_TRUE(result.Refused());
    EXPECT_TRUE(prompt.shown.empty());
    quiet.ShowRefusal(result);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgChannelName});
}

TEST_F(EditSessionTest, AddingAChannelCountsItInAndNotifiesOnce)
{
    CDataItem added = session.AddNewChild(Channels());
    ASSERT_TRUE(added.IsBound());
    EXPECT_EQ(InUse(), 9);
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace trelk::testing
