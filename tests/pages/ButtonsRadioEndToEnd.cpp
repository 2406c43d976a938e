// From the Buttons page to a radio and back: a button's feature, the scramble button's mode,
// the call tone, keypad lock and a preset channel are changed on the page in a profile window
// without widgets, the profile is saved, trelkctl writes it to a trelk-radio-sim process and
// reads the radio back, and the changes are in what it read.
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "pages/CButtonsView.h"
#include "pages/ProfileWindowModel.h"
#include "tests/pages/WindowDocument.h"
#include "tests/support/RadioCommandFixture.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trelk {
namespace {

using C = pages::CButtonsView;

class ButtonsRadioEndToEnd : public RadioCommand {};

int IndexOf(const pages::Form& form, pages::ControlId list, const std::string& item)
{
    const auto& items = form.Get(list).items;
    return static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin());
}

TEST_F(ButtonsRadioEndToEnd, PageEditsReachTheRadioAndComeBack)
{
    testing::ScopedConfig config(TRELK_DATA_DIR);
    testing::RecordingPrompt prompt;
    testing::ScopedPrompt scopedPrompt(prompt);
    ASSERT_TRUE(RunStartupCore(CurrentProductSettings()).ok);

    ProfileDocument document(&prompt);
    ASSERT_TRUE(document.NewFromTemplate(TemplateProfile("KUD41904")));
    {
        WindowDocument windowDocument(document);
        pages::ProfileWindowModel window(windowDocument, prompt, CurrentProductSettings(), "help");
        window.SetPageSize(900, 500);
        window.Open();
        ASSERT_TRUE(window.SwitchPage(pages::MakeItemData(pages::PageKind::Buttons)));
        window.DeliverPosted();
        auto* page = dynamic_cast<C*>(window.CurrentPage());
        ASSERT_NE(page, nullptr);
        pages::Form& form = page->GetForm();
        ASSERT_TRUE(form.Choose(C::kButtonC, IndexOf(form, C::kButtonC, "Scramble")));
        ASSERT_TRUE(form.Choose(C::kScrambleMode, 1));
        ASSERT_TRUE(form.Choose(C::kCallTone, 3));
        ASSERT_TRUE(form.Tick(C::kKeypadLock, true));
        ASSERT_TRUE(form.Choose(C::kPreset2, IndexOf(form, C::kPreset2, "CHAN 5")));
        ASSERT_TRUE(window.PrepareForCommand());
    }
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
    ASSERT_TRUE(document.IsModified());
    ASSERT_TRUE(document.Save(Path("buttons.ky0")));

    const pid_t radio = StartRadio(TemplateImage("KUD41904"));
    Result write = Trelk({"write", Path("buttons.ky0")});
    ASSERT_EQ(write.code, 0) << write.err;
    Result read = Trelk({"read", "-o", Path("back.ky0")});
    ASSERT_EQ(read.code, 0) << read.err;
    StopRadio(radio);

    ProfileDocument back(&prompt);
    ASSERT_TRUE(back.Open(Path("back.ky0")));
    const CDataItem setting = back.Root().GetChildByName("setting");
    EXPECT_EQ(setting.GetAttributeNumber("lower_right_but"), 12);
    EXPECT_EQ(setting.GetAttributeNumber("upper_right_but"), 9);
    EXPECT_EQ(setting.GetAttributeNumber("disableSelectableScramble"), 1);
    EXPECT_EQ(setting.GetAttributeNumber("callTone"), 3);
    EXPECT_EQ(setting.GetAttributeNumber("keypadLock"), 1);
    EXPECT_EQ(setting.GetChildByIndex(1).GetAttributeNumber("channel"), 4);
}

} // namespace
} // namespace trelk
