// From the settings pages to a radio and back: a button, a general setting and customized
// codes are edited on their pages in a profile window without widgets, the profile is saved,
// trelkctl writes it to a trelk-radio-sim process and reads the radio back, and the edits
// are in what it read.
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "pages/CButtonsView.h"
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/CSettingView.h"
#include "pages/ProfileWindowModel.h"
#include "tests/pages/WindowDocument.h"
#include "tests/support/RadioCommandFixture.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

namespace trelk {
namespace {

using pages::PageKind;

class SettingsRadioEndToEnd : public RadioCommand {};

TEST_F(SettingsRadioEndToEnd, PageEditsReachTheRadioAndComeBack)
{
    testing::ScopedConfig config(TRELK_DATA_DIR);
    testing::RecordingPrompt prompt;
    testing::ScopedPrompt scopedPrompt(prompt);
    ASSERT_TRUE(RunStartupCore(CurrentProductSettings()).ok);

    ProfileDocument document(&prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplateProfile("KUD41904")));
    {
        testing::WindowDocument windowDocument(document);
        pages::ProfileWindowModel window(windowDocument, prompt, CurrentProductSettings(), "help");
        window.SetPageSize(700, 500);
        window.Open();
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
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
    ASSERT_TRUE(document.IsModified());
    ASSERT_TRUE(document.Save(Path("edited.ky0")));

    const pid_t radio = StartRadio(TemplateImage("KUD41904"));
    Result write = Trelk({"write", Path("edited.ky0")});
    ASSERT_EQ(write.code, 0) << write.err;
    Result read = Trelk({"read", "-o", Path("back.ky0")});
    ASSERT_EQ(read.code, 0) << read.err;
    StopRadio(radio);

    ProfileDocument back(&prompt);
    ASSERT_TRUE(back.Open(Path("back.ky0")));
    const CDataItem setting = back.Root().GetChildByName("setting");
    EXPECT_EQ(setting.GetAttributeNumber("lower_right_but"), 12);
    EXPECT_EQ(setting.GetAttributeNumber("disableSelectableScramble"), 1);
    EXPECT_EQ(setting.GetAttributeText("powerupString"), "TRELK");
    EXPECT_EQ(setting.GetAttributeNumber("backlight_timeout"), 10);
    EXPECT_EQ(setting.GetAttributeNumber("PLcode124"), 888);
    EXPECT_EQ(setting.GetAttributeNumber("PLcode215"), 15);
}

} // namespace
} // namespace trelk
