// The radio setting pages in the profile window: the help pane follows the focused control,
// and undo puts a page's change back and shows it.
#include "pages/CAudioSettingView.h"
#include "pages/CCustomizedDPLView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/CSettingView.h"
#include "tests/pages/ChannelFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

// Drives setting pages through the window model and checks what the window does around them. One
// test focuses controls and reads the topic a recording pane received; the other selects a page in
// the tree, changes a list and follows the stored value and the shown text through undo and redo.
// Both open a profile first.
class SettingsPagesHelpTest : public ChannelPageTest {
protected:
    // Selects the tree item of a page kind, as the user does.
    void Select(pages::PageKind kind)
    {
        for (int item : Tree().ItemsInOrder()) {
            if (Tree().Get(item).data == pages::MakeItemData(kind)) {
                ASSERT_TRUE(Tree().SelectItem(item));
            }
        }
        // Posted requests wait until they are delivered here. A failed assertion above returns
        // from Select only, so the calling test would carry on.
        window->DeliverPosted();
    }
};

TEST_F(SettingsPagesHelpTest, FocusedControlsShowTheirTopics)
{
    struct Case {
        pages::PageKind kind;
        pages::ControlId control;
        const char* topic;
    };
    const Case cases[] = {
        {pages::PageKind::GeneralSettings, pages::CSettingView::kPassword, "general_settings.htm#password"},
        {pages::PageKind::AudioSettings, pages::CAudioSettingView::kMicrophoneGain,
         "audio_settings.htm#gain"},
        {pages::PageKind::CustomizedPL, pages::CCustomizedPLView::FieldId(2), "customized_pl.htm"},
        {pages::PageKind::CustomizedDPL, pages::CCustomizedDPLView::FieldId(4), "customized_dpl.htm"},
    };
    Open("KUD41904");
    RecordingHelpPane pane;
    window->SetHelpPane(&pane);
    for (const Case& c : cases) {
        Show<pages::CBaseView>(c.kind);
        ASSERT_TRUE(Form().FocusOn(c.control));
        // Only a part of the string has to match, so text around the topic does not matter.
        EXPECT_NE(pane.current.find(c.topic), std::string::npos) << c.control << ": " << pane.current;
    }
    // The window outlives this local pane, so its pointer is cleared before the pane is destroyed.
    window->SetHelpPane(nullptr);
}

TEST_F(SettingsPagesHelpTest, UndoPutsAPageChangeBack)
{
    Open("KUD41904");
    Select(pages::PageKind::GeneralSettings);
    ASSERT_TRUE(Form().Choose(pages::CSettingView::kTimeout, 2));
    EXPECT_EQ(Child("setting").GetAttributeText("timeoutTimer"), "180");
    ASSERT_TRUE(window->Undo());
    window->DeliverPosted();
    EXPECT_EQ(Child("setting").GetAttributeText("timeoutTimer"), "60");
    // The page is fetched from the window again, because undo may have replaced the earlier
    // object.
    ASSERT_NE(dynamic_cast<pages::CSettingView*>(window->CurrentPage()), nullptr) << "the same page is shown";
    EXPECT_EQ(Shown(pages::CSettingView::kTimeout), "60");
    EXPECT_FALSE(document->modified) << "back at the profile as opened";
    ASSERT_TRUE(window->Redo());
    window->DeliverPosted();
    EXPECT_EQ(Shown(pages::CSettingView::kTimeout), "180");
}

} // namespace
} // namespace trelk::testing
