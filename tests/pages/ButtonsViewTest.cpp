// The Buttons page driven as a user drives it, over the installed templates and button list,
// the real rule script and a recording prompt.
#include "pages/ButtonFeatures.h"
#include "pages/CButtonsView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace trelk::testing {
namespace {

using pages::CButtonsView;
using C = CButtonsView;
using Names = std::vector<std::string>;
using pages::ControlId;

constexpr ControlId kLists[] = {C::kSide1, C::kSide2, C::kButtonA, C::kButtonB, C::kButtonC};
constexpr const char* kAttributes[] = {"side1_but", "side2_but", "upper_right_but", "lower_left_but",
                                       "lower_right_but"};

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
    bool Offers(ControlId list, const std::string& item)
    {
        const auto& items = Items(list);
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    std::vector<std::string> StoredButtons() const
    {
        std::vector<std::string> values;
        for (const char* attribute : kAttributes)
            values.push_back(Setting(attribute));
        return values;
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
    EXPECT_EQ(Items(C::kCallTone)[1], text::Message(kMsgCallToneItem) + " 1");
    ChooseText(C::kButtonC, text::Message(kMsgFeatureNoOperation));
    EXPECT_EQ(Setting("lower_right_but"), "0");
    EXPECT_TRUE(prompt.shown.empty());
}

// The sub-settings no button holds close up in rows below Button Reset, and Tab goes from a
// button to the sub-setting beside it.
TEST_F(ButtonsViewTest, FreeSubSettingsStackBelowReset)
{
    ShowButtons("KUD41904");
    const pages::Rect reset = Form().Get(C::kReset).rect;
    EXPECT_EQ(Form().Get(C::kScrambleLabel).rect.y, reset.Bottom() + 14);
    EXPECT_EQ(Form().Get(C::kCallToneLabel).rect.y, reset.Bottom() + 14 + 32);
    EXPECT_EQ(Form().Get(C::kCallTone).rect.x, Form().Get(C::kSide1).rect.x);
    EXPECT_EQ(Form().NextInTabOrder(C::kButtonA), C::kPreset1);
    EXPECT_EQ(Form().NextInTabOrder(C::kPreset1), C::kButtonB);

    const int twoFreeRows = Form().ScrollSize().height;

    ChooseText(C::kButtonC, "Scramble");
    EXPECT_TRUE(Beside(C::kButtonC, C::kScrambleLabel, C::kScrambleMode));
    EXPECT_EQ(Form().Get(C::kCallToneLabel).rect.y, reset.Bottom() + 14) << "moves up into the free row";
    EXPECT_LT(Form().ScrollSize().height, twoFreeRows) << "the scroll area follows";
}

// A rotary radio: the call tone on Button A and the presets on B and C stand beside them; the
// keypad lock row is gone where the limits disable it, and the rows below close up.
TEST_F(ButtonsViewTest, RotaryPairsAndTheHiddenKeypadLockRow)
{
    ShowButtons("KUR40800");
    EXPECT_TRUE(Beside(C::kButtonA, C::kCallToneLabel, C::kCallTone));
    EXPECT_TRUE(Beside(C::kButtonB, C::kPreset1Label, C::kPreset1));
    EXPECT_TRUE(Beside(C::kButtonC, C::kPreset2Label, C::kPreset2));
    EXPECT_TRUE(Offers(C::kSide1, "Repeater/Talkaround")) << "opening a 4/5 W rotary profile enables it";

    const int headingWithLock = Form().Get(C::kFeatureHeading).rect.y;
    ShowButtons("KUR20400"); // disable_keypad_lock_feature="1"
    EXPECT_FALSE(Form().IsVisible(C::kKeypadLock));
    EXPECT_FALSE(Form().IsVisible(C::kKeypadLockLabel));
    EXPECT_FALSE(Offers(C::kSide1, "Repeater/Talkaround")) << "disable_repeater_feature is 1";
    EXPECT_LT(Form().Get(C::kFeatureHeading).rect.y, headingWithLock) << "the rows below move up";
    EXPECT_TRUE(prompt.shown.empty());
}

// The reset table for each kind of model code: 4/5 W radios whose kind letter is not an
// upper-case "R" keep the call tone off the buttons.
TEST(ButtonDefaultsTest, DependOnPowerClassAndKindLetter)
{
    using Defaults = std::array<std::int32_t, 5>;
    const Defaults presetsOnAB{7, 4, 9, 10, 11};
    const Defaults callToneOnA{7, 4, 3, 9, 10};
    const struct {
        const char* model;
        Defaults defaults;
    } cases[] = {
        {"KUD41904", presetsOnAB}, {"KUD51912", presetsOnAB}, {"KUP50270", presetsOnAB},
        {"KUr51612", presetsOnAB}, {"KUD21600", callToneOnA}, {"KUR40800", callToneOnA},
        {"KVR50604", callToneOnA}, {"KUD", callToneOnA},      {"", callToneOnA},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pages::buttons::ButtonDefaults(c.model), c.defaults) << c.model;
}

// Which features the limits let the side buttons and the front buttons offer.
TEST_F(ButtonsViewTest, SideButtonsAndDependencySenses)
{
    struct Case {
        const char* attribute;
        const char* value;
        ControlId list;
        const char* feature;
        bool offered;
    };
    const Case cases[] = {
        {"power_cntrl_enabled", "1", C::kSide1, "Tx Power Selection", true}, // DependType 1
        {"monitor_feature_disable", "1", C::kSide2, "Monitor", false},      // DependType 0
        {"backlight_button_enabled", "0", C::kButtonC, "Backlight", false},
        {"max_call_tones", "0", C::kSide1, "Call Tone", false}, // on the side buttons too
        {"maxPresetButtons", "0", C::kButtonA, "No Operation", true},
    };
    for (const Case& c : cases) {
        Open("KUD41904");
        Poke("limit", c.attribute, c.value);
        Again();
        EXPECT_EQ(Offers(c.list, c.feature), c.offered) << c.attribute << "=" << c.value << " " << c.feature;
        EXPECT_EQ(Items(c.list).back(), "No Operation");
    }
    // The side buttons never offer the model kind's or the preset features.
    Open("KUD41904");
    Again();
    for (ControlId list : {C::kSide1, C::kSide2})
        for (const char* feature : {"Backlight", "Preset 1", "Preset 2"})
            EXPECT_FALSE(Offers(list, feature)) << list << " " << feature;
}

// Every way a stored feature can be out of offer: it becomes "No Operation" when the page
// shows it, the script hears the write, the document is not marked modified, nothing is shown.
TEST_F(ButtonsViewTest, EveryUnofferedFeatureBecomesNoOperation)
{
    struct Case {
        const char* attribute;
        const char* stored;
        const char* limit;
        const char* limitValue;
    };
    const Case cases[] = {
        {"side1_but", "11", nullptr, nullptr},                 // backlight: not on a side button
        {"side2_but", "5", "power_cntrl_enabled", "0"},        // dependency not met
        {"lower_right_but", "14", nullptr, nullptr},           // a code no entry has
        {"upper_right_but", "9", "maxPresetButtons", "0"},     // preset beyond the limit
    };
    for (const Case& c : cases) {
        Open("KUD41904");
        Poke("setting", c.attribute, c.stored);
        if (c.limit != nullptr)
            Poke("limit", c.limit, c.limitValue);
        CButtonsView& page = Again();
        const auto row = static_cast<std::size_t>(std::find_if(std::begin(kAttributes), std::end(kAttributes),
                                                               [&](const char* a) { return std::string(a) == c.attribute; }) -
                                                  std::begin(kAttributes));
        EXPECT_EQ(Setting(c.attribute), "0") << c.attribute << "=" << c.stored;
        EXPECT_EQ(Shown(kLists[row]), "No Operation") << c.attribute;
        EXPECT_EQ(page.AttachedTo(static_cast<int>(row)), 0u);
        EXPECT_FALSE(document->modified) << c.attribute;
        EXPECT_TRUE(prompt.shown.empty()) << c.attribute;
    }
}

// The preset channel lists: enabled channels only, by position; a preset on a disabled
// channel shows no selection; a refused channel shows 282 and the stored one again.
TEST_F(ButtonsViewTest, PresetEntriesStandForTheirChannels)
{
    Open("KUD41904");
    PokeChannel(1, "disable_channel", "1");
    Poke("setting", "numberChannels", "5");
    CButtonsView& page = Again();
    EXPECT_EQ(Items(C::kPreset1), (std::vector<std::string>{"CHAN 1", "CHAN 3", "CHAN 4", "CHAN 5"}));
    EXPECT_EQ(Items(C::kPreset2), Items(C::kPreset1));
    EXPECT_EQ(Form().Selection(C::kPreset2), -1) << "preset 2 is on the disabled CHAN 2";
    EXPECT_EQ(page.AttachedTo(3), C::kPreset2);

    ChooseText(C::kPreset2, "CHAN 4");
    EXPECT_EQ(Preset(1), "3");
    EXPECT_TRUE(document->modified);

    // Two channels of one name: each entry stands for its own channel.
    PokeChannel(4, "name", "CHAN 3");
    Again();
    ASSERT_TRUE(Form().Choose(C::kPreset1, 3));
    EXPECT_EQ(Preset(0), "4");
    EXPECT_EQ(Form().Selection(C::kPreset1), 3);

    // The channel was disabled behind the page's back: the script refuses it.
    PokeChannel(2, "disable_channel", "1");
    ChooseText(C::kPreset1, "CHAN 3");
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPresetChannelRefused});
    EXPECT_EQ(Preset(0), "4");
    EXPECT_EQ(Form().Selection(C::kPreset1), 3);
}

// Keypad lock, scramble mode and call tone are written as they change; a refusal shows 261
// and the stored value again.
TEST_F(ButtonsViewTest, KeypadLockScrambleModeAndCallTone)
{
    ShowButtons("KUD41904");
    ASSERT_TRUE(Form().Tick(C::kKeypadLock, true));
    EXPECT_EQ(Setting("keypadLock"), "1");
    ASSERT_TRUE(Form().Choose(C::kScrambleMode, 1));
    EXPECT_EQ(Setting("disableSelectableScramble"), "1");
    ChooseText(C::kCallTone, "Call Tone 3");
    EXPECT_EQ(Setting("callTone"), "3");
    EXPECT_TRUE(prompt.shown.empty());

    // The limits changed behind the page's back: the script now refuses.
    Poke("limit", "max_call_tones", "2");
    ChooseText(C::kCallTone, "Call Tone 5");
    EXPECT_EQ(Setting("callTone"), "3");
    EXPECT_EQ(Shown(C::kCallTone), "Call Tone 3");
    ASSERT_TRUE(Form().Tick(C::kKeypadLock, false));
    Poke("limit", "disable_keypad_lock_feature", "1");
    ASSERT_TRUE(Form().Tick(C::kKeypadLock, true));
    EXPECT_EQ(Setting("keypadLock"), "0");
    EXPECT_FALSE(Form().Checked(C::kKeypadLock));
    EXPECT_EQ(prompt.Ids(), (std::vector<int>{kMsgInvalidValue, kMsgInvalidValue}));
}

// Translations are put into the button list as XML text: quotes, ampersands and angle
// brackets in a translation keep the document well formed, and every occurrence is replaced.
TEST_F(ButtonsViewTest, LocalisationEscapesTranslations)
{
    const std::string path = ::testing::TempDir() + "/buttons_lang.txt";
    {
        std::ofstream out(path);
        out << "207\tRuf \"&\" <Ton>\n422\tNichts's\n416\tScramble Monitor\n237\tVerschl\n";
    }
    ASSERT_TRUE(text::LoadLanguageResource(path).loaded);
    EXPECT_EQ(pages::buttons::LocaliseButtonListText("<a Name=\"Call Tone\" B=\"Call Tone\"/>"),
              "<a Name=\"Ruf &quot;&amp;&quot; &lt;Ton&gt;\" B=\"Ruf &quot;&amp;&quot; &lt;Ton&gt;\"/>");
    // A translation holding another English name stays as it is.
    EXPECT_EQ(pages::buttons::LocaliseButtonListText("Monitor|Scramble"), "Scramble Monitor|Verschl");
    ShowButtons("KUD21600");
    EXPECT_TRUE(Offers(C::kSide1, "Ruf \"&\" <Ton>"));
    EXPECT_EQ(Shown(C::kButtonA), "Ruf \"&\" <Ton>");
    EXPECT_EQ(Items(C::kSide1).back(), "Nichts's");
    EXPECT_TRUE(prompt.shown.empty());
    std::remove(path.c_str());
}

// A damaged installation: a button list without this region's features, a missing picture.
// The page says so (315) and keeps the stored features rather than clearing them.
TEST_F(ButtonsViewTest, DamagedButtonListReportsAndKeepsTheProfile)
{
    ProductSettings& settings = CurrentProductSettings();
    auto withButtonList = [&](const std::string& text) {
        xml::Document list;
        list.SetSelectionNamespaces(settings.ButtonListSettings().SelectionNamespaces());
        ASSERT_TRUE(list.LoadXml(text));
        settings.SetDocuments(settings.VisibilitySettings(), list, settings.RegionSettings(),
                              settings.HelpMapSettings(), settings.ConversionSettings());
    };
    withButtonList("<ButtonList xmlns='urn:trelk:dataprofile'><Elsewhere/></ButtonList>");
    ShowButtons("KUD41904");
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgFilesMissing});
    EXPECT_EQ(StoredButtons(), (std::vector<std::string>{"7", "4", "9", "10", "11"}));
    EXPECT_TRUE(Items(C::kSide1).empty());
    EXPECT_FALSE(document->modified);

    prompt.shown.clear();
    std::string list = TemplateText("../lib/ButtonList.stv");
    list = Edited(list, "RadioDisplay.png", "Missing.png");
    withButtonList(list);
    ShowButtons("KUD41904");
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgFilesMissing});
    EXPECT_EQ(Shown(C::kButtonC), "Backlight") << "the features still load";
}

// A button attribute the profile lacks: the data layer's message for that button (with the
// path the failure took), the other buttons as stored, nothing written.
TEST_F(ButtonsViewTest, UnreadableButtonIsReportedAndTheOthersShow)
{
    Open("KUD41904");
    Child("setting").Element().RemoveAttribute("side2_but");
    Again();
    ASSERT_EQ(prompt.Ids(), std::vector<int>{kMsgMissingAttribute});
    EXPECT_NE(prompt.shown.front().text.find("CButtonsView::GetAttribute"), std::string::npos);
    EXPECT_EQ(Form().Selection(C::kSide2), -1);
    EXPECT_EQ(Shown(C::kSide1), "Monitor");
    EXPECT_EQ(Shown(C::kButtonC), "Backlight");
    EXPECT_FALSE(document->modified);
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
