// The Buttons page driven as a user drives it, over the installed templates and button list,
// the real rule script and a recording prompt.
#include "pages/CButtonsView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace trelk::testing {
namespace {

using pages::CButtonsView;
using C = CButtonsView;
using Names = std::vector<std::string>;

class ButtonsViewTest : public ChannelPageTest {
protected:
    CButtonsView& Again() { return Show<CButtonsView>(pages::PageKind::Buttons); }
    CButtonsView& ShowButtons(const std::string& model)
    {
        Open(model);
        return Again();
    }
    std::string Setting(const char* attribute) const { return Child("setting").GetAttributeText(attribute); }
    std::string Preset(int k) const
    {
        return Child("setting").GetChildByIndex(k).GetAttributeText("channel");
    }
    int IndexOf(pages::ControlId list, const std::string& text)
    {
        const auto& items = Items(list);
        const auto found = std::find(items.begin(), items.end(), text);
        EXPECT_NE(found, items.end()) << text << " is not offered";
        return static_cast<int>(found - items.begin());
    }
    void ChooseText(pages::ControlId list, const std::string& text)
    {
        Form().Choose(list, IndexOf(list, text));
    }
    // Whether the pair stands beside the button's list, as the page puts it there.
    bool Beside(pages::ControlId button, pages::ControlId label, pages::ControlId list)
    {
        const pages::Rect at = Form().Get(button).rect;
        return Form().IsVisible(label) && Form().IsVisible(list) && Form().Get(label).rect.x == at.Right() &&
               Form().Get(label).rect.y == at.y + 2 && Form().Get(list).rect.y == at.y &&
               Form().Get(list).rect.x == at.Right() + Form().Get(label).rect.width + 10;
    }
};

const Names kCommon = {"Monitor",  "Scan/Nuisance Channel Delete", "Call Tone",   "Tx Power Selection",
                       "Scramble", "Repeater/Talkaround",          "No Operation"};

// A 4 W display radio: what each button offers and holds, the presets beside Button A and B.
TEST_F(ButtonsViewTest, DisplayModelOffersAndSelectsItsFeatures)
{
    CButtonsView& view = ShowButtons("KUD41904");
    EXPECT_EQ(Form().Text(C::kTitle), "Buttons");
    EXPECT_EQ(Items(C::kSide1), kCommon) << "the side buttons offer the common features only";
    EXPECT_EQ(Items(C::kSide2), kCommon);
    EXPECT_EQ(Items(C::kButtonA),
              (Names{"Monitor", "Scan/Nuisance Channel Delete", "Call Tone", "Tx Power Selection", "Scramble",
                     "Repeater/Talkaround", "Backlight", "Preset 1", "Preset 2", "No Operation"}));
    EXPECT_EQ(Shown(C::kSide1), "Monitor");
    EXPECT_EQ(Shown(C::kSide2), "Scan/Nuisance Channel Delete");
    EXPECT_EQ(Shown(C::kButtonA), "Preset 1");
    EXPECT_EQ(Shown(C::kButtonB), "Preset 2");
    EXPECT_EQ(Shown(C::kButtonC), "Backlight");
    EXPECT_TRUE(Beside(C::kButtonA, C::kPreset1Label, C::kPreset1));
    EXPECT_TRUE(Beside(C::kButtonB, C::kPreset2Label, C::kPreset2));
    EXPECT_EQ(view.AttachedTo(2), C::kPreset1);
    EXPECT_EQ(view.AttachedTo(0), 0u);

    EXPECT_EQ(Items(C::kPreset1).size(), 8u);
    EXPECT_EQ(Shown(C::kPreset1), "CHAN 1");
    EXPECT_EQ(Shown(C::kPreset2), "CHAN 2");
    EXPECT_EQ(Items(C::kCallTone),
              (Names{"OFF", "Call Tone 1", "Call Tone 2", "Call Tone 3", "Call Tone 4", "Call Tone 5"}));
    EXPECT_EQ(Shown(C::kCallTone), "OFF");
    EXPECT_EQ(Shown(C::kScrambleMode), "Selectable");
    EXPECT_TRUE(Form().IsVisible(C::kKeypadLock));
    EXPECT_EQ(view.PictureFile(), "RadioDisplay.png");
    EXPECT_EQ(Form().Get(C::kPicture).picture, "RadioDisplay.png");
    EXPECT_EQ(view.ResetTable(), (std::array<int, 5>{7, 4, 9, 10, 11}));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(document->modified);
}

// A 4 W rotary radio: no backlight feature, the call tone beside Button A, its own picture
// and defaults.
TEST_F(ButtonsViewTest, RotaryModelHasItsOwnFeaturesAndDefaults)
{
    CButtonsView& view = ShowButtons("KUR40800");
    EXPECT_EQ(Shown(C::kButtonA), "Call Tone");
    EXPECT_TRUE(Beside(C::kButtonA, C::kCallToneLabel, C::kCallTone));
    EXPECT_EQ(Items(C::kCallTone).size(), 4u);
    const auto& a = Items(C::kButtonA);
    EXPECT_EQ(std::count(a.begin(), a.end(), "Backlight"), 0) << "backlight_button_enabled is 0";
    EXPECT_EQ(view.PictureFile(), "RadioRotary.png");
    EXPECT_EQ(view.ResetTable(), (std::array<int, 5>{7, 4, 3, 9, 10}));
    EXPECT_EQ(CButtonsView::ResetTableFor("KUD21600"), (std::array<int, 5>{7, 4, 3, 9, 10})) << "2 W";
    EXPECT_EQ(CButtonsView::ResetTableFor("KUP50270"), (std::array<int, 5>{7, 4, 9, 10, 11}));
    EXPECT_TRUE(prompt.shown.empty());
}

// The limits decide what is offered: each dependency in its sense, the preset-button limit,
// the call tones.
TEST_F(ButtonsViewTest, LimitsDecideTheOfferedFeatures)
{
    struct Case {
        const char* attribute;
        const char* value;
        Names absent;
        Names present;
    };
    const Case cases[] = {
        {"power_cntrl_enabled", "0", {"Tx Power Selection"}, {"Scramble"}},
        {"disable_scramble_feature", "1", {"Scramble"}, {"Tx Power Selection"}},
        {"maxPresetButtons", "0", {"Preset 1", "Preset 2"}, {"Backlight"}},
        {"maxPresetButtons", "1", {"Preset 2"}, {"Preset 1"}},
        {"max_call_tones", "0", {"Call Tone"}, {"Monitor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
        Open("KUD41904");
        Poke("limit", c.attribute, c.value);
        Again();
        const auto& items = Items(C::kButtonC);
        for (const std::string& name : c.absent)
            EXPECT_EQ(std::count(items.begin(), items.end(), name), 0) << name;
        for (const std::string& name : c.present)
            EXPECT_EQ(std::count(items.begin(), items.end(), name), 1) << name;
        EXPECT_EQ(items.back(), "No Operation");
    }
    EXPECT_EQ(Items(C::kCallTone), Names{"OFF"});
}

// A stored feature the button does not offer becomes No Operation when the page shows it;
// that correction is no edit of the user's.
TEST_F(ButtonsViewTest, StoredFeatureNotOfferedBecomesNoOperation)
{
    Open("KUR40800");
    Poke("setting", "lower_right_but", "11"); // backlight: not on this model
    Poke("setting", "side2_but", "9");        // a preset on a side button
    Again();
    EXPECT_EQ(Shown(C::kButtonC), "No Operation");
    EXPECT_EQ(Shown(C::kSide2), "No Operation");
    EXPECT_EQ(Setting("lower_right_but"), "0");
    EXPECT_EQ(Setting("side2_but"), "0");
    EXPECT_FALSE(document->modified);
    EXPECT_TRUE(prompt.shown.empty());
}

// Moving features between buttons: the sub-settings follow, a feature on two buttons is
// refused.
TEST_F(ButtonsViewTest, ChangingAFeatureMovesItsSubSetting)
{
    ShowButtons("KUD41904");
    ChooseText(C::kButtonB, "Scramble");
    EXPECT_EQ(Setting("lower_left_but"), "12");
    EXPECT_TRUE(Beside(C::kButtonB, C::kScrambleLabel, C::kScrambleMode));
    EXPECT_FALSE(Form().IsVisible(C::kPreset2)) << "no button holds Preset 2 now";

    ChooseText(C::kButtonA, "No Operation");
    EXPECT_FALSE(Form().IsVisible(C::kPreset1));
    ChooseText(C::kButtonB, "Preset 1");
    EXPECT_EQ(Setting("lower_left_but"), "9");
    EXPECT_TRUE(Beside(C::kButtonB, C::kPreset1Label, C::kPreset1));
    EXPECT_FALSE(Form().IsVisible(C::kScrambleMode));
    EXPECT_TRUE(prompt.shown.empty());

    ChooseText(C::kButtonB, "Monitor"); // held by side button 1
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgButtonFeatureTaken});
    EXPECT_EQ(Setting("lower_left_but"), "9");
    EXPECT_EQ(Shown(C::kButtonB), "Preset 1");
    EXPECT_TRUE(Beside(C::kButtonB, C::kPreset1Label, C::kPreset1));
}

// The preset lists offer the enabled channels; a preset on a disabled channel shows none.
TEST_F(ButtonsViewTest, PresetListsOfferEnabledChannels)
{
    Open("KUD41904");
    PokeChannel(1, "disable_channel", "1");
    Again();
    EXPECT_EQ(Items(C::kPreset2).size(), 7u);
    EXPECT_EQ(std::count(Items(C::kPreset2).begin(), Items(C::kPreset2).end(), "CHAN 2"), 0);
    EXPECT_EQ(Form().Selection(C::kPreset2), -1) << "preset 2 names the disabled channel";

    ChooseText(C::kPreset2, "CHAN 5");
    EXPECT_EQ(Preset(1), "4");
    ChooseText(C::kPreset1, "CHAN 8");
    EXPECT_EQ(Preset(0), "7");
    EXPECT_TRUE(prompt.shown.empty());

    Form().Tick(C::kKeypadLock, true);
    EXPECT_EQ(Setting("keypadLock"), "1");
    Poke("limit", "disable_keypad_lock_feature", "1");
    Again();
    EXPECT_FALSE(Form().IsVisible(C::kKeypadLock));
    EXPECT_FALSE(Form().IsVisible(C::kKeypadLockLabel));
}

// Button Reset on buttons already at their defaults still resets call tone, scramble mode
// and both presets.
TEST_F(ButtonsViewTest, ResetOnDefaultsResetsTheSubSettings)
{
    Open("KUD41904");
    Poke("setting", "callTone", "2");
    Poke("setting", "disableSelectableScramble", "1");
    Child("setting").GetChildByIndex(0).Element().SetAttribute("channel", "5");
    Child("setting").GetChildByIndex(1).Element().SetAttribute("channel", "6");
    Again();
    EXPECT_EQ(Shown(C::kCallTone), "Call Tone 2");
    EXPECT_EQ(Shown(C::kScrambleMode), "ON/OFF");

    prompt.answers.push_back(PromptAnswer::No);
    Form().Press(C::kReset);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgResetButtonsQuestion});
    EXPECT_EQ(Setting("callTone"), "2") << "answered No";

    Form().Press(C::kReset);
    EXPECT_EQ(Setting("callTone"), "0");
    EXPECT_EQ(Setting("disableSelectableScramble"), "0");
    EXPECT_EQ(Preset(0), "0");
    EXPECT_EQ(Preset(1), "1");
    EXPECT_EQ(Shown(C::kCallTone), "OFF");
    EXPECT_EQ(Shown(C::kScrambleMode), "Selectable");
    EXPECT_EQ(Shown(C::kPreset2), "CHAN 2");
    EXPECT_EQ(Setting("upper_right_but"), "9");
    EXPECT_EQ(prompt.Ids().size(), 2u) << "a reset reports no refusal";
}

// Buttons that hold each other's defaults reach them through No Operation; with one enabled
// channel both presets go to it.
TEST_F(ButtonsViewTest, ResetGoesThroughNoOperation)
{
    Open("KUD41904");
    Poke("setting", "side1_but", "4");
    Poke("setting", "side2_but", "7");
    Poke("setting", "upper_right_but", "10");
    Poke("setting", "lower_left_but", "11");
    Poke("setting", "lower_right_but", "9");
    Poke("setting", "numberChannels", "1");
    Again();
    Form().Press(C::kReset);
    const char* buttons[] = {"side1_but", "side2_but", "upper_right_but", "lower_left_but",
                             "lower_right_but"};
    const char* defaults[] = {"7", "4", "9", "10", "11"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Setting(buttons[i]), defaults[i]) << buttons[i];
    EXPECT_EQ(Shown(C::kButtonA), "Preset 1");
    EXPECT_TRUE(Beside(C::kButtonA, C::kPreset1Label, C::kPreset1));
    EXPECT_EQ(Preset(0), "0");
    EXPECT_EQ(Preset(1), "0");
    EXPECT_EQ(Shown(C::kPreset2), "CHAN 1");
    EXPECT_TRUE(document->modified);
}

// In French the button list shows the French feature names, and the stored features are
// still found.
TEST_F(ButtonsViewTest, FrenchNamesTheFeatures)
{
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
    CurrentProductSettings().SetLanguage("French", ",");
    ShowButtons("KUD41904");
    EXPECT_EQ(Shown(C::kSide1), text::Message(kMsgFeatureMonitor));
    EXPECT_NE(Shown(C::kSide1), "Monitor");
    EXPECT_EQ(Shown(C::kButtonA), text::Message(kMsgFeaturePreset1));
    EXPECT_EQ(Items(C::kSide1).back(), text::Message(kMsgFeatureNoOperation));
    ChooseText(C::kButtonC, text::Message(kMsgFeatureNoOperation));
    EXPECT_EQ(Setting("lower_right_but"), "0");
    EXPECT_TRUE(prompt.shown.empty());
}

// A translated feature name with characters that mean something in XML still names the
// feature.
TEST_F(ButtonsViewTest, TranslatedNamesMayHoldMarkupCharacters)
{
    const std::string path = ::testing::TempDir() + "trelk_buttons_names.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "416\tMonitor & <Scan> \"1\"\n";
    }
    ASSERT_TRUE(text::LoadLanguageResource(path).loaded);
    ShowButtons("KUD41904");
    EXPECT_EQ(Shown(C::kSide1), "Monitor & <Scan> \"1\"");
    EXPECT_TRUE(prompt.shown.empty());
}

// A radio picture the installation lacks: message 315, and the page still works.
TEST_F(ButtonsViewTest, MissingPictureIsReported)
{
    Open("KUD41904");
    xml::Document list;
    list.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
    ASSERT_TRUE(list.LoadXml(
        Edited(CurrentProductSettings().ButtonListSettings().Xml(), "RadioDisplay.png", "NoSuchRadio.png")));
    const ProductSettings& installed = CurrentProductSettings();
    ProductSettings settings;
    settings.SetDocuments(installed.VisibilitySettings(), list, installed.RegionSettings(),
                          installed.HelpMapSettings(), installed.ConversionSettings());
    settings.SetRegionName(installed.RegionName());
    window = std::make_unique<pages::ProfileWindowModel>(*document, prompt, settings, "help");
    window->SetPageSize(600, 400);
    window->Open();
    Again();
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgFilesMissing});
    EXPECT_EQ(Shown(C::kButtonA), "Preset 1");
    window.reset();
}

} // namespace
} // namespace trelk::testing
