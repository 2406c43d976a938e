// The General Settings page driven as a user drives it, over the installed templates, the
// real rule script and a recording prompt.
#include "pages/CSettingView.h"
#include "platform/text/MessageIds.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using pages::CSettingView;
using C = CSettingView;
using Field = CSettingView::Field;

class SettingViewTest : public ChannelPageTest {
protected:
    CSettingView& ShowSettings(const std::string& model)
    {
        Open(model);
        return Again();
    }
    CSettingView& Again() { return Show<CSettingView>(pages::PageKind::GeneralSettings); }
    std::string Setting(const char* attribute) const { return Child("setting").GetAttributeText(attribute); }
    // The user moves from one field to another control of the page.
    void Move(pages::ControlId from, pages::ControlId to)
    {
        Form().Leave(from, to);
        Form().FocusOn(to);
    }
    // The focus the page asked for once the posted requests are delivered.
    pages::ControlId FocusAfterPosts()
    {
        window->DeliverPosted();
        return Form().Focus();
    }
};

// A display radio: its stored settings in the controls, the repeater rows gone, nothing
// written or shown.
TEST_F(SettingViewTest, DisplayModelShowsItsStoredSettings)
{
    ShowSettings("KUD41904");
    EXPECT_EQ(Form().Text(C::kTitle), "General Settings");
    EXPECT_EQ(Form().Text(C::kPowerUp), "WELCOME");
    EXPECT_EQ(Form().Get(C::kPowerUp).maxLength, 8);
    EXPECT_EQ(Shown(C::kBacklight), "5");
    EXPECT_EQ(Shown(C::kTimeout), "60");
    EXPECT_EQ(Shown(C::kReverseBurst), "180");
    EXPECT_EQ(Shown(C::kBatteryType), "Nickel/LiIon");
    EXPECT_TRUE(Form().Text(C::kPassword).empty());
    for (pages::ControlId id :
         {C::kStationId, C::kIdMode, C::kHangtime, C::kLowBattery, C::kBatteryAlert, C::kCourtesy})
        EXPECT_FALSE(Form().IsVisible(id)) << id;
    EXPECT_TRUE(Form().IsVisible(C::kBatteryType));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(document->modified);
}

// A repeater: the station identity and its timings instead of the power-up text; the limits
// hide battery save.
TEST_F(SettingViewTest, RepeaterShowsItsStationRows)
{
    ShowSettings("KUP50270");
    EXPECT_EQ(Form().Text(C::kStationId), "KTR1");
    EXPECT_EQ(Shown(C::kIdMode), "15 min");
    EXPECT_EQ(Form().Text(C::kHangtime), "3");
    EXPECT_EQ(Form().Text(C::kLowBattery), "0");
    EXPECT_TRUE(Form().Checked(C::kCourtesy));
    EXPECT_FALSE(Form().IsVisible(C::kPowerUp));
    EXPECT_FALSE(Form().IsVisible(C::kBacklight));
    EXPECT_FALSE(Form().IsVisible(C::kBatterySave)) << "disable_battery_save_feature is set";
    EXPECT_TRUE(prompt.shown.empty());
}

// The five limit flags, each with the sense in which it hides its row.
TEST_F(SettingViewTest, LimitFlagsHideTheirRows)
{
    struct Case {
        const char* attribute;
        const char* value;
        pages::ControlId label;
        pages::ControlId control;
    };
    const Case cases[] = {
        {"disable_time_out_timer", "1", C::kTimeoutLabel, C::kTimeout},
        {"factory_reset_disable", "1", C::kFactoryDefaultLabel, C::kFactoryDefault},
        {"enable_reverse_burst", "0", C::kReverseBurstLabel, C::kReverseBurst},
        {"disable_battery_save_feature", "1", C::kBatterySaveLabel, C::kBatterySave},
        {"disable_busy_led_mode", "1", C::kDisableLedLabel, C::kDisableLed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        Open("KUD41904");
        ASSERT_TRUE(Again().GetForm().IsVisible(c.control));
        Poke("limit", c.attribute, c.value);
        Again();
        EXPECT_FALSE(Form().IsVisible(c.label));
        EXPECT_FALSE(Form().IsVisible(c.control));
        EXPECT_LT(Form().Get(C::kBatteryType).rect.y, 60 + 17 * 30) << "the rows below move up";
    }
}

// List positions and stored values, both ways.
TEST_F(SettingViewTest, ListsConvertBetweenPositionsAndValues)
{
    ShowSettings("KUD41904");
    Form().Choose(C::kBacklight, 2);
    EXPECT_EQ(Setting("backlight_enabled"), "1");
    EXPECT_EQ(Setting("backlight_timeout"), "10");
    Form().Choose(C::kBacklight, 0);
    EXPECT_EQ(Setting("backlight_enabled"), "0");
    EXPECT_EQ(Setting("backlight_timeout"), "0");
    Form().Choose(C::kTimeout, 2);
    EXPECT_EQ(Setting("timeoutTimer"), "180");
    Form().Choose(C::kReverseBurst, 1);
    EXPECT_EQ(Setting("reverseBurst"), "1");
    Form().Choose(C::kBatteryType, 0);
    EXPECT_EQ(Setting("batteryType"), "0");
    EXPECT_TRUE(document->modified);

    Poke("setting", "timeoutTimer", "120");
    Poke("setting", "backlight_enabled", "1");
    Poke("setting", "backlight_timeout", "10");
    Poke("setting", "reverseBurst", "1");
    Again();
    EXPECT_EQ(Shown(C::kTimeout), "120");
    EXPECT_EQ(Shown(C::kBacklight), "10");
    EXPECT_EQ(Shown(C::kReverseBurst), "240");
    EXPECT_TRUE(prompt.shown.empty());
}

// Check boxes store 1 or 0; programming mode is kept among the limits.
TEST_F(SettingViewTest, CheckBoxesWriteTheirAttributes)
{
    ShowSettings("KUD41904");
    Form().Tick(C::kDisableLed, true);
    Form().Tick(C::kBatterySave, true);
    Form().Tick(C::kProgrammingMode, true);
    EXPECT_EQ(Setting("disableLED"), "1");
    EXPECT_EQ(Setting("disableBatterySave"), "1");
    EXPECT_EQ(Child("limit").GetAttributeText("programming_mode_enabled"), "1");
    EXPECT_FALSE(Child("setting").Element().HasAttribute("programming_mode_enabled"));
    Form().Tick(C::kDisableLed, false);
    EXPECT_EQ(Setting("disableLED"), "0");
    EXPECT_TRUE(prompt.shown.empty());
}

// A value the profile cannot take: "Invalid Value." once, and the control shows what is
// stored.
TEST_F(SettingViewTest, RefusedListShowsTheStoredValueAgain)
{
    Open("KUP50270");
    Child("setting").Element().RemoveAttribute("onbatt_alert");
    Again();
    prompt.shown.clear();
    Form().Choose(C::kBatteryAlert, 3);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().messageId, kMsgInvalidValue);
    EXPECT_NE(Shown(C::kBatteryAlert), "45 min");
}

// Text fields are written when the user moves on inside the page, or when the page is left;
// a refused text stays for correcting, with the script's rule shown and the text selected.
TEST_F(SettingViewTest, TextFieldsCommitOnLeavingWithinThePage)
{
    ShowSettings("KUD41904");
    Form().FocusOn(C::kPowerUp);
    Form().Type(C::kPowerUp, "HELLO");
    EXPECT_TRUE(document->modified) << "the first keystroke marks the profile";
    Form().Leave(C::kPowerUp, 0);
    EXPECT_EQ(Setting("powerupString"), "WELCOME") << "leaving the page is ValidatePage's";
    EXPECT_TRUE(window->ValidateCurrentPage());
    EXPECT_EQ(Setting("powerupString"), "HELLO");

    Form().FocusOn(C::kPowerUp);
    Form().Type(C::kPowerUp, "hey");
    Move(C::kPowerUp, C::kBacklight);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPowerUpTextInvalid});
    EXPECT_EQ(Form().Text(C::kPowerUp), "hey");
    EXPECT_EQ(Setting("powerupString"), "HELLO");
    EXPECT_EQ(FocusAfterPosts(), C::kPowerUp);
    EXPECT_FALSE(window->ValidateCurrentPage()) << "the refused text keeps the page";
}

// The repeater's numbers: digits only, the script's range.
TEST_F(SettingViewTest, NumberFieldsKeepDigitsAndAreRangeChecked)
{
    ShowSettings("KUP50270");
    Form().FocusOn(C::kHangtime);
    Form().Type(C::kHangtime, "a7");
    EXPECT_EQ(Form().Text(C::kHangtime), "7");
    Move(C::kHangtime, C::kLowBattery);
    EXPECT_EQ(Setting("rep_hangtime"), "7");

    Form().Type(C::kHangtime, "99");
    Move(C::kHangtime, C::kLowBattery);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgHangtimeInvalid});
    EXPECT_EQ(Setting("rep_hangtime"), "7");
    EXPECT_EQ(FocusAfterPosts(), C::kHangtime);

    Form().Type(C::kStationId, "K-1");
    EXPECT_FALSE(window->ValidateCurrentPage());
    EXPECT_EQ(prompt.Ids().back(), kMsgStationIdInvalid) << "the fields are committed in page order";
}

// The password: masked, digits only, no paste and no context menu.
TEST_F(SettingViewTest, PasswordFieldsAreMaskedDigitFields)
{
    ShowSettings("KUD41904");
    for (pages::ControlId id : {C::kPassword, C::kConfirm}) {
        const pages::Control& field = Form().Get(id);
        EXPECT_TRUE(field.HasStyle(pages::kPassword | pages::kNoPaste | pages::kNoContextMenu)) << id;
        EXPECT_EQ(field.maxLength, 4);
        Form().Type(id, "1x2");
        EXPECT_EQ(Form().Text(id), "12");
    }
}

// The password check as the user moves about the page and leaves it.
TEST_F(SettingViewTest, PasswordIsCheckedWhenLeavingItsFields)
{
    ShowSettings("KUD41904");
    // Two digits, then a click into the power-up text.
    Form().FocusOn(C::kPassword);
    Form().Type(C::kPassword, "12");
    Move(C::kPassword, C::kPowerUp);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPasswordFourDigits});
    EXPECT_EQ(FocusAfterPosts(), C::kPassword);
    // The same two digits when the tree is clicked: the tree keeps its selection and the
    // page stays.
    prompt.shown.clear();
    const int selected = Tree().Selected();
    Form().Leave(C::kPassword, 0);
    EXPECT_FALSE(Tree().SelectItem(Tree().ChannelItem(0)));
    EXPECT_EQ(Tree().Selected(), selected);
    EXPECT_NE(dynamic_cast<CSettingView*>(window->CurrentPage()), nullptr);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPasswordFourDigits});

    // Four digits and on to the confirmation: nothing yet.
    prompt.shown.clear();
    Form().Type(C::kPassword, "1234");
    Move(C::kPassword, C::kConfirm);
    EXPECT_TRUE(prompt.shown.empty());
    // A different confirmation: both fields emptied, the password keeps its old value.
    Form().Type(C::kConfirm, "1235");
    Move(C::kConfirm, C::kPowerUp);
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPasswordMismatch});
    EXPECT_TRUE(Form().Text(C::kPassword).empty());
    EXPECT_TRUE(Form().Text(C::kConfirm).empty());
    EXPECT_EQ(FocusAfterPosts(), C::kPassword);
    EXPECT_EQ(Setting("password"), "");

    // The same number twice is stored.
    prompt.shown.clear();
    Form().Type(C::kPassword, "4711");
    Move(C::kPassword, C::kConfirm);
    Form().Type(C::kConfirm, "4711");
    Move(C::kConfirm, C::kBacklight);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(Setting("password"), "4711");
}

// Emptying both fields removes the password; the fields the page itself emptied after a
// mismatch do not.
TEST_F(SettingViewTest, OnlyTheUserRemovesThePassword)
{
    Open("KUD41904");
    Poke("setting", "password", "2468");
    Again();
    EXPECT_EQ(Form().Text(C::kPassword), "2468");
    EXPECT_EQ(Form().Text(C::kConfirm), "2468");

    Form().Type(C::kPassword, "1111");
    Form().Type(C::kConfirm, "2222");
    EXPECT_FALSE(window->ValidateCurrentPage());
    EXPECT_EQ(prompt.Ids(), std::vector<int>{kMsgPasswordMismatch});
    FocusAfterPosts();
    Move(C::kPassword, C::kPowerUp);
    EXPECT_TRUE(window->ValidateCurrentPage());
    EXPECT_EQ(Setting("password"), "2468");

    Again();
    Form().Type(C::kPassword, "");
    Form().Type(C::kConfirm, "");
    EXPECT_TRUE(window->ValidateCurrentPage());
    EXPECT_EQ(Setting("password"), "");
}

// A page left with a new password and a new power-up text keeps both.
TEST_F(SettingViewTest, ValidatePageWritesPasswordAndTexts)
{
    ShowSettings("KUD41904");
    Form().Type(C::kPassword, "1357");
    Form().Type(C::kConfirm, "1357");
    Form().Type(C::kPowerUp, "HI");
    EXPECT_TRUE(window->ValidateCurrentPage());
    EXPECT_EQ(Setting("password"), "1357");
    EXPECT_EQ(Setting("powerupString"), "HI");
    EXPECT_TRUE(prompt.shown.empty());
}

} // namespace
} // namespace trelk::testing
