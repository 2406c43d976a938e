// The Audio Settings page driven as a user drives it, over the installed templates, the real
// rule script and a recording prompt.
#include "pages/CAudioSettingView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CAudioSettingView;
using C = CAudioSettingView;

class AudioSettingViewTest : public ChannelPageTest {
protected:
    CAudioSettingView& Again() { return Show<CAudioSettingView>(pages::PageKind::AudioSettings); }
    std::string Setting(const char* attribute) const { return Child("setting").GetAttributeText(attribute); }
};

TEST_F(AudioSettingViewTest, ShowsTheStoredAudioSettings)
{
    Open("KUD41904");
    Again();
    EXPECT_EQ(Form().Text(C::kTitle), "Audio Settings");
    EXPECT_EQ(Items(C::kVox), (std::vector<std::string>{"Low", "Medium", "High", "OFF"}));
    EXPECT_EQ(Shown(C::kMicrophoneGain), "Medium");
    EXPECT_EQ(Shown(C::kAccessoryGain), "Medium");
    EXPECT_EQ(Shown(C::kVox), "OFF");
    EXPECT_EQ(Shown(C::kIvox), "Low");
    EXPECT_EQ(Shown(C::kLanguage), "English");
    EXPECT_FALSE(Form().Checked(C::kRogerBeep));
    EXPECT_TRUE(Form().Checked(C::kKeypadBeep));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(document->modified);
}

// The announcement language: OFF is stored as 7, anything the list does not know shows
// English.
TEST_F(AudioSettingViewTest, AnnouncementLanguageMapsOffToSeven)
{
    Open("KUD41904");
    const std::pair<const char*, const char*> shown[] = {
        {"0", "English"}, {"1", "French"}, {"2", "Spanish"}, {"7", "OFF"}, {"5", "English"},
    };
    for (const auto& [stored, text] : shown) {
        Poke("setting", "voice_language", stored);
        Again();
        EXPECT_EQ(Shown(C::kLanguage), text) << stored;
    }
    Form().Choose(C::kLanguage, 3);
    EXPECT_EQ(Setting("voice_language"), "7");
    Form().Choose(C::kLanguage, 2);
    EXPECT_EQ(Setting("voice_language"), "2");
    Form().Choose(C::kVox, 3);
    EXPECT_EQ(Setting("vox_level"), "3");
    Form().Tick(C::kRogerBeep, true);
    EXPECT_EQ(Setting("rogerBeepTone"), "1");
    EXPECT_TRUE(document->modified);
    EXPECT_TRUE(prompt.shown.empty());
}

// What the model lacks: a rotary radio without voice chip, iVOX and keypad beep.
TEST_F(AudioSettingViewTest, LimitsHideWhatTheModelLacks)
{
    Open("KUR40800");
    Again();
    for (pages::ControlId id : {C::kLanguage, C::kIvox, C::kKeypadBeep, C::kLanguageLabel})
        EXPECT_FALSE(Form().IsVisible(id)) << id;
    for (pages::ControlId id : {C::kVox, C::kRogerBeep, C::kMicrophoneGain})
        EXPECT_TRUE(Form().IsVisible(id)) << id;
    EXPECT_EQ(Form().Get(C::kRogerBeep).rect.y, 60 + 3 * 30) << "the roger beep row moves up into the gaps";

    Open("KUD41904");
    Poke("limit", "disable_vox_feature", "1");
    Again();
    EXPECT_FALSE(Form().IsVisible(C::kVox));
    EXPECT_TRUE(Form().IsVisible(C::kLanguage));
}

TEST_F(AudioSettingViewTest, RefusedChangeShowsTheStoredValueAgain)
{
    Open("KUD41904");
    Child("setting").Element().RemoveAttribute("ivol_level");
    Again();
    prompt.shown.clear();
    Form().Choose(C::kIvox, 2);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().messageId, kMsgInvalidValue);
    EXPECT_NE(Shown(C::kIvox), "High");
}

} // namespace
} // namespace trelk::testing
