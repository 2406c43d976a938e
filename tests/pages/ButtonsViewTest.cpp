// The Buttons page driven as a user drives it, over the installed templates, button list and
// rule script and a recording prompt.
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
using pages::ControlId;
using C = CButtonsView;

constexpr ControlId kLists[] = {C::kSide1, C::kSide2, C::kButtonA, C::kButtonB, C::kButtonC};
constexpr const char* kAttributes[] = {"side1_but", "side2_but", "upper_right_but", "lower_left_but",
                                       "lower_right_but"};

class ButtonsViewTest : public ChannelPageTest {
protected:
    CButtonsView& ShowButtons(const std::string& model)
    {
        Open(model);
        return Again();
    }
    CButtonsView& Again() { return Show<CButtonsView>(pages::PageKind::Buttons); }
    std::string Setting(const char* attribute) const { return Child("setting").GetAttributeText(attribute); }
    std::string PresetChannel(int preset) const
    {
        return Child("setting").GetChildByIndex(preset).GetAttributeText("channel");
    }
    std::vector<std::string> StoredButtons() const
    {
        std::vector<std::string> values;
        for (const char* attribute : kAttributes)
            values.push_back(Setting(attribute));
        return values;
    }
    std::vector<std::string> ShownButtons()
    {
        std::vector<std::string> shown;
        for (ControlId list : kLists)
            shown.push_back(Shown(list));
        return shown;
    }
    int IndexOf(ControlId list, const std::string& item)
    {
        const auto& items = Items(list);
        const auto it = std::find(items.begin(), items.end(), item);
        EXPECT_NE(it, items.end()) << item << " is not offered";
        return static_cast<int>(it - items.begin());
    }
    bool Offers(ControlId list, const std::string& item)
    {
        const auto& items = Items(list);
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    void Pick(ControlId list, const std::string& item) { ASSERT_TRUE(Form().Choose(list, IndexOf(list, item))); }
    // The dependent pair stands beside the list of its button: label at the list's right
    // edge two pixels lower, its own list past the label and a 10 pixel gap, level with it.
    void ExpectBeside(ControlId pairLabel, ControlId pairList, ControlId button)
    {
        const pages::Rect list = Form().Get(button).rect;
        const pages::Rect label = Form().Get(pairLabel).rect;
        const pages::Rect field = Form().Get(pairList).rect;
        EXPECT_TRUE(Form().IsVisible(pairLabel) && Form().IsVisible(pairList));
        EXPECT_EQ(label.x, list.Right());
        EXPECT_EQ(label.y, list.y + 2);
        EXPECT_EQ(field.x, list.Right() + label.width + 10);
        EXPECT_EQ(field.y, list.y);
    }
};

const std::vector<std::string> kDisplaySideFeatures = {
    "Monitor", "Scan/Nuisance Channel Delete", "Call Tone", "Tx Power Selection", "Scramble",
    "Repeater/Talkaround", "No Operation"};

// A 4 W display radio: the features its limits allow, the stored ones selected, the preset
// channels beside Button A and B, the display picture; nothing written or shown.
TEST_F(ButtonsViewTest, DisplayModelShowsItsButtons)
{
    CButtonsView& page = ShowButtons("KUD41904");
    EXPECT_EQ(Form().Text(C::kTitle), "Buttons");
    EXPECT_EQ(Form().Text(C::kButtonALabel), "Button A");
    EXPECT_EQ(Items(C::kSide1), kDisplaySideFeatures);
    EXPECT_EQ(Items(C::kSide2), kDisplaySideFeatures);
    std::vector<std::string> front = kDisplaySideFeatures;
    front.pop_back();
    for (const char* extra : {"Backlight", "Preset 1", "Preset 2", "No Operation"})
        front.push_back(extra);
    for (ControlId list : {C::kButtonA, C::kButtonB, C::kButtonC})
        EXPECT_EQ(Items(list), front) << list;

    EXPECT_EQ(ShownButtons(),
              (std::vector<std::string>{"Monitor", "Scan/Nuisance Channel Delete", "Preset 1", "Preset 2", "Backlight"}));
    ExpectBeside(C::kPreset1Label, C::kPreset1, C::kButtonA);
    ExpectBeside(C::kPreset2Label, C::kPreset2, C::kButtonB);
    EXPECT_EQ(page.AttachedList(2), C::kPreset1);
    EXPECT_EQ(page.AttachedList(4), 0u);
    EXPECT_EQ(Items(C::kPreset1).size(), 8u);
    EXPECT_EQ(Shown(C::kPreset1), "CHAN 1");
    EXPECT_EQ(Shown(C::kPreset2), "CHAN 2");
    EXPECT_EQ(Items(C::kCallTone),
              (std::vector<std::string>{"OFF", "Call Tone 1", "Call Tone 2", "Call Tone 3", "Call Tone 4", "Call Tone 5"}));
    EXPECT_EQ(Shown(C::kCallTone), "OFF");
    EXPECT_EQ(Items(C::kScrambleMode), (std::vector<std::string>{"Selectable", "ON/OFF"}));
    EXPECT_EQ(Shown(C::kScrambleMode), "Selectable");
    EXPECT_TRUE(Form().IsVisible(C::kKeypadLock));
    EXPECT_FALSE(Form().Checked(C::kKeypadLock));
    EXPECT_EQ(Form().Get(C::kPicture).picture, "RadioDisplay.png");
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(document->modified);

    // The sub-settings no button holds close up below Button Reset, one row each.
    const pages::Rect reset = Form().Get(C::kReset).rect;
    EXPECT_EQ(Form().Get(C::kScrambleLabel).rect.y, reset.Bottom() + 14);
    EXPECT_EQ(Form().Get(C::kCallToneLabel).rect.y, reset.Bottom() + 14 + 32);
    // Tab moves from a button to the sub-setting beside it.
    EXPECT_EQ(Form().NextInTabOrder(C::kButtonA), C::kPreset1);
}

// A rotary radio: the call tone on Button A brings its list beside it; no display features;
// the rotary picture; the keypad lock row is gone where the limits disable it.
TEST_F(ButtonsViewTest, RotaryModelShowsItsButtons)
{
    CButtonsView& page = ShowButtons("KUR40800");
    EXPECT_EQ(ShownButtons(),
              (std::vector<std::string>{"Monitor", "Scan/Nuisance Channel Delete", "Call Tone", "Preset 1", "Preset 2"}));
    ExpectBeside(C::kCallToneLabel, C::kCallTone, C::kButtonA);
    ExpectBeside(C::kPreset1Label, C::kPreset1, C::kButtonB);
    ExpectBeside(C::kPreset2Label, C::kPreset2, C::kButtonC);
    EXPECT_FALSE(Offers(C::kButtonA, "Backlight")) << "backlight_button_enabled is 0";
    EXPECT_TRUE(Offers(C::kSide1, "Repeater/Talkaround")) << "opening a 4/5 W rotary profile enables it";
    EXPECT_EQ(Items(C::kCallTone).size(), 4u);
    EXPECT_EQ(Form().Get(C::kPicture).picture, "RadioRotary.png");
    EXPECT_EQ(page.ResetTable(), (std::array<std::int32_t, 5>{7, 4, 3, 9, 10}));
    EXPECT_TRUE(prompt.shown.empty());

    const int headingWithLock = Form().Get(C::kFeatureHeading).rect.y;
    ShowButtons("KUR20400"); // disable_keypad_lock_feature="1"
    EXPECT_FALSE(Form().IsVisible(C::kKeypadLock));
    EXPECT_FALSE(Form().IsVisible(C::kKeypadLockLabel));
    EXPECT_FALSE(Offers(C::kSide1, "Repeater/Talkaround")) << "disable_repeater_feature is 1";
    EXPECT_LT(Form().Get(C::kFeatureHeading).rect.y, headingWithLock) << "the rows below move up";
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

// Which features the limits let the lists offer.
TEST_F(ButtonsViewTest, LimitFlagsDecideWhatIsOffered)
{
    struct Case {
        const char* attribute;
        const char* value;
        ControlId list;
        const char* feature;
        bool offered;
    };
    const Case cases[] = {
        {"power_cntrl_enabled", "0", C::kSide1, "Tx Power Selection", false}, // DependType 1
        {"power_cntrl_enabled", "1", C::kSide1, "Tx Power Selection", true},
        {"monitor_feature_disable", "1", C::kSide2, "Monitor", false}, // DependType 0
        {"disable_scramble_feature", "1", C::kButtonA, "Scramble", false},
        {"backlight_button_enabled", "0", C::kButtonC, "Backlight", false},
        {"max_call_tones", "0", C::kSide1, "Call Tone", false}, // no tones, no call tone button
        {"maxPresetButtons", "0", C::kButtonA, "Preset 1", false},
        {"maxPresetButtons", "1", C::kButtonA, "Preset 1", true},
        {"maxPresetButtons", "1", C::kButtonA, "Preset 2", false}, // only the first entry counts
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
    // Without call tones the call tone list holds OFF only.
    Poke("limit", "max_call_tones", "0");
    Again();
    EXPECT_EQ(Items(C::kCallTone), std::vector<std::string>{"OFF"});
}

// A stored feature the radio does not offer becomes "No Operation" when the page shows it:
// the script hears the write, the document is not marked modified and nothing is shown.
TEST_F(ButtonsViewTest, StoredFeatureNotOfferedBecomesNoOperation)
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
        EXPECT_EQ(page.AttachedList(static_cast<int>(row)), 0u);
        EXPECT_FALSE(document->modified) << c.attribute;
        EXPECT_TRUE(prompt.shown.empty()) << c.attribute;
    }
}

// Choosing features: accepted ones are stored and bring their sub-setting along; one that
// another button holds is refused with 281 and the button shows its stored feature again.
TEST_F(ButtonsViewTest, ChoosingAFeatureMovesItsSubSetting)
{
    CButtonsView& page = ShowButtons("KUD41904");
    Pick(C::kButtonC, "Scramble");
    EXPECT_EQ(Setting("lower_right_but"), "12");
    ExpectBeside(C::kScrambleLabel, C::kScrambleMode, C::kButtonC);
    EXPECT_TRUE(document->modified);

    // Preset 1 leaves Button A: its channel list goes; Button B takes it over.
    Pick(C::kButtonA, "No Operation");
    EXPECT_FALSE(Form().IsVisible(C::kPreset1));
    EXPECT_FALSE(Form().IsVisible(C::kPreset1Label));
    Pick(C::kButtonB, "Preset 1");
    EXPECT_EQ(Setting("lower_left_but"), "9");
    ExpectBeside(C::kPreset1Label, C::kPreset1, C::kButtonB);
    EXPECT_FALSE(Form().IsVisible(C::kPreset2)) << "Preset 2 went with Button B's old feature";
    EXPECT_EQ(page.AttachedList(3), C::kPreset1);
    EXPECT_EQ(page.AttachedList(2), 0u);
    EXPECT_TRUE(prompt.shown.empty());

    // Monitor is on Side Button 1.
    Pick(C::kButtonB, "Monitor");
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgButtonFeatureTaken});
    EXPECT_EQ(Setting("lower_left_but"), "9");
    EXPECT_EQ(Shown(C::kButtonB), "Preset 1");
    ExpectBeside(C::kPreset1Label, C::kPreset1, C::kButtonB);
}

// The preset channel lists: enabled channels only, by position; a preset on a disabled
// channel shows no selection; a refused channel shows 282 and the stored one again.
TEST_F(ButtonsViewTest, PresetChannelLists)
{
    Open("KUD41904");
    PokeChannel(1, "disable_channel", "1");
    Poke("setting", "numberChannels", "5");
    CButtonsView& page = Again();
    EXPECT_EQ(Items(C::kPreset1), (std::vector<std::string>{"CHAN 1", "CHAN 3", "CHAN 4", "CHAN 5"}));
    EXPECT_EQ(Items(C::kPreset2), Items(C::kPreset1));
    EXPECT_EQ(Form().Selection(C::kPreset2), -1) << "preset 2 is on the disabled CHAN 2";
    EXPECT_EQ(page.AttachedList(3), C::kPreset2);

    Pick(C::kPreset2, "CHAN 4");
    EXPECT_EQ(PresetChannel(1), "3");
    EXPECT_TRUE(document->modified);

    // Two channels of one name: each entry stands for its own channel.
    PokeChannel(4, "name", "CHAN 3");
    Again();
    ASSERT_TRUE(Form().Choose(C::kPreset1, 3));
    EXPECT_EQ(PresetChannel(0), "4");
    EXPECT_EQ(Form().Selection(C::kPreset1), 3);

    // The channel was disabled behind the page's back: the script refuses it.
    PokeChannel(2, "disable_channel", "1");
    Pick(C::kPreset1, "CHAN 3");
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPresetChannelRefused});
    EXPECT_EQ(PresetChannel(0), "4");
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
    Pick(C::kCallTone, "Call Tone 3");
    EXPECT_EQ(Setting("callTone"), "3");
    EXPECT_TRUE(prompt.shown.empty());

    // The limits changed behind the page's back: the script now refuses.
    Poke("limit", "max_call_tones", "2");
    Pick(C::kCallTone, "Call Tone 5");
    EXPECT_EQ(Setting("callTone"), "3");
    EXPECT_EQ(Shown(C::kCallTone), "Call Tone 3");
    ASSERT_TRUE(Form().Tick(C::kKeypadLock, false));
    Poke("limit", "disable_keypad_lock_feature", "1");
    ASSERT_TRUE(Form().Tick(C::kKeypadLock, true));
    EXPECT_EQ(Setting("keypadLock"), "0");
    EXPECT_FALSE(Form().Checked(C::kKeypadLock));
    EXPECT_EQ(prompt.Ids(), (std::vector<int>{kMsgInvalidValue, kMsgInvalidValue}));
}

// Button Reset asks first; on Yes the buttons get their model's defaults (through "No
// Operation", so swapped features are not refused), call tone and scramble mode go off and
// the presets go to the first two enabled channels.
TEST_F(ButtonsViewTest, ButtonReset)
{
    const std::vector<std::string> defaults{"7", "4", "9", "10", "11"};
    struct Case {
        const char* name;
        std::vector<std::string> buttons; // stored before the reset
        int enabledChannels;              // 0: all of the template
        const char* preset2After;
        bool scrambleHeld; // a button held Scramble before: its mode list goes with it
    };
    const Case cases[] = {
        {"already at defaults", defaults, 0, "1", false},
        {"swapped and cleared", {"4", "7", "0", "12", "9"}, 0, "1", true},
        {"one enabled channel", {"0", "0", "0", "0", "0"}, 1, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("KUD41904");
        for (std::size_t row = 0; row < 5; ++row)
            Poke("setting", kAttributes[row], c.buttons[row]);
        Poke("setting", "callTone", "2");
        Poke("setting", "disableSelectableScramble", "1");
        Child("setting").GetChildByIndex(0).Element().SetAttribute("channel", "5");
        Child("setting").GetChildByIndex(1).Element().SetAttribute("channel", "6");
        for (int channel = c.enabledChannels; c.enabledChannels > 0 && channel < 8; ++channel)
            PokeChannel(channel, "disable_channel", "1");
        Again();
        prompt.shown.clear();
        ASSERT_TRUE(Form().Press(C::kReset));
        EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgResetButtonsQuestion});
        EXPECT_EQ(StoredButtons(), defaults);
        EXPECT_EQ(ShownButtons(), (std::vector<std::string>{"Monitor", "Scan/Nuisance Channel Delete", "Preset 1",
                                                            "Preset 2", "Backlight"}));
        ExpectBeside(C::kPreset1Label, C::kPreset1, C::kButtonA);
        ExpectBeside(C::kPreset2Label, C::kPreset2, C::kButtonB);
        EXPECT_EQ(Form().IsVisible(C::kScrambleMode), !c.scrambleHeld);
        EXPECT_EQ(Setting("callTone"), "0");
        EXPECT_EQ(Shown(C::kCallTone), "OFF");
        EXPECT_EQ(Setting("disableSelectableScramble"), "0");
        EXPECT_EQ(Shown(C::kScrambleMode), "Selectable");
        EXPECT_EQ(PresetChannel(0), "0");
        EXPECT_EQ(PresetChannel(1), c.preset2After);
        EXPECT_EQ(Shown(C::kPreset2), c.preset2After == std::string("1") ? "CHAN 2" : "CHAN 1");
        EXPECT_TRUE(document->modified);
    }

    // No keeps everything.
    Open("KUD41904");
    Poke("setting", "side1_but", "0");
    Poke("setting", "callTone", "2");
    Again();
    prompt.answers.push_back(PromptAnswer::No);
    ASSERT_TRUE(Form().Press(C::kReset));
    EXPECT_EQ(Setting("side1_but"), "0");
    EXPECT_EQ(Setting("callTone"), "2");
    EXPECT_FALSE(document->modified);
}

// In another language the feature names, the list entries and the choices all read in it.
TEST_F(ButtonsViewTest, FeatureNamesInTheProgramLanguage)
{
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_de.txt").loaded);
    ShowButtons("KUD41904");
    EXPECT_EQ(Form().Text(C::kButtonALabel), "Taste A");
    EXPECT_EQ(ShownButtons(),
              (std::vector<std::string>{"Mithören", "Suchlauf/Störkanal löschen", "Festkanal 1", "Festkanal 2",
                                        "Beleuchtung"}));
    EXPECT_EQ(Items(C::kSide1).back(), "Keine Funktion");
    EXPECT_EQ(Items(C::kCallTone)[1], "Rufton 1");
    Pick(C::kButtonC, "Verschlüsselung");
    EXPECT_EQ(Setting("lower_right_but"), "12");
    ExpectBeside(C::kScrambleLabel, C::kScrambleMode, C::kButtonC);
    EXPECT_TRUE(prompt.shown.empty());
}

// Translations are put into the button list as XML text: quotes, ampersands and angle
// brackets in a translation keep the document well formed, and every occurrence is replaced.
TEST_F(ButtonsViewTest, LocalisationEscapesTranslations)
{
    const std::string path = ::testing::TempDir() + "/buttons_lang.txt";
    {
        std::ofstream out(path);
        out << "207\tRuf \"&\" <Ton>\n422\tNichts's\n";
    }
    ASSERT_TRUE(text::LoadLanguageResource(path).loaded);
    EXPECT_EQ(pages::buttons::LocaliseButtonListText("<a Name=\"Call Tone\" B=\"Call Tone\"/>"),
              "<a Name=\"Ruf &quot;&amp;&quot; &lt;Ton&gt;\" B=\"Ruf &quot;&amp;&quot; &lt;Ton&gt;\"/>");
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

} // namespace
} // namespace trelk::testing
