// From the settings pages to a radio and back: a button, a general setting and customized
// codes are edited on their pages in a profile window without widgets, the profile is saved,
// trelkctl writes it to a trelk-radio-sim process and reads the radio back, and the edits
// are in what it read.
#include "pages/CButtonsView.h"
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/CSettingView.h"
#include "tests/pages/PageRadioFixture.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

using pages::PageKind;

class SettingsRadioEndToEnd : public testing::PageRadioTest {};

TEST_F(SettingsRadioEndToEnd, PageEditsReachTheRadioAndComeBack)
{
    pages::ProfileWindowModel& window = OpenWindow("KUD41904");
    {
        // Pages are chosen in the tree, which lets the page shown commit its edits first.
        auto show = [&](PageKind kind) -> pages::Form& {
            for (int item : window.Tree().ItemsInOrder()) {
                if (window.Tree().Get(item).data == pages::MakeItemData(kind)) {
                    EXPECT_TRUE(window.Tree().SelectItem(item));
                }
            }
            window.DeliverPosted();
            EXPECT_EQ(window.CurrentPage()->Kind(), kind);
            return window.CurrentPage()->GetForm();
        };

        // Button C: Scramble instead of Backlight, its mode ON/OFF.
        pages::Form& buttons = show(PageKind::Buttons);
        const auto& features = buttons.Get(pages::CButtonsView::kButtonC).items;
        const auto scramble = std::find(features.begin(), features.end(), "Scramble");
        ASSERT_NE(scramble, features.end());
        ASSERT_TRUE(
            buttons.Choose(pages::CButtonsView::kButtonC, static_cast<int>(scramble - features.begin())));
        ASSERT_TRUE(buttons.Choose(pages::CButtonsView::kScrambleMode, 1));
        // Call tone 3, keypad lock on, Preset 2 on CHAN 5.
        ASSERT_TRUE(buttons.Choose(pages::CButtonsView::kCallTone, 3));
        ASSERT_TRUE(buttons.Tick(pages::CButtonsView::kKeypadLock, true));
        ASSERT_TRUE(buttons.Choose(pages::CButtonsView::kPreset2, 4));

        // A new power-up text (written when the page is left) and the longer backlight.
        pages::Form& settings = show(PageKind::GeneralSettings);
        ASSERT_TRUE(settings.Type(pages::CSettingView::kPowerUp, "TRELK"));
        ASSERT_TRUE(settings.Choose(pages::CSettingView::kBacklight, 2));

        // Customized codes: PL 124 at 88.8 Hz, DPL 215 at octal 17.
        pages::Form& pl = show(PageKind::CustomizedPL);
        ASSERT_TRUE(pl.Type(pages::CCustomizedPLView::FieldId(0), "88.8"));
        pages::Form& dpl = show(PageKind::CustomizedDPL);
        ASSERT_TRUE(dpl.Type(pages::CCustomizedDPLView::FieldId(1), "17"));
        ASSERT_TRUE(window.PrepareForCommand());
    }
    const std::unique_ptr<ProfileDocument> back = WriteAndReadBack("KUD41904");
    ASSERT_NE(back, nullptr);
    const CDataItem setting = back->Root().GetChildByName("setting");
    EXPECT_EQ(setting.GetAttributeNumber("lower_right_but"), 12);
    EXPECT_EQ(setting.GetAttributeNumber("disableSelectableScramble"), 1);
    EXPECT_EQ(setting.GetAttributeNumber("upper_right_but"), 9);
    EXPECT_EQ(setting.GetAttributeNumber("callTone"), 3);
    EXPECT_EQ(setting.GetAttributeNumber("keypadLock"), 1);
    EXPECT_EQ(setting.GetChildByIndex(1).GetAttributeNumber("channel"), 4);
    EXPECT_EQ(setting.GetAttributeText("powerupString"), "TRELK");
    EXPECT_EQ(setting.GetAttributeNumber("backlight_timeout"), 10);
    EXPECT_EQ(setting.GetAttributeNumber("PLcode124"), 888);
    EXPECT_EQ(setting.GetAttributeNumber("PLcode215"), 15);
}

} // namespace
} // namespace trelk
