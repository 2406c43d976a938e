// The page base over the installed visibility settings: a page shows only what the settings
// list for it and the model, repeater-only rows follow the model, fields are named after
// their labels, and the page's handlers hear the user.
#include "pages/CBaseView.h"
#include "tests/pages/PageFixture.h"

namespace trelk::testing {
namespace {

using namespace pages;

// A Radio Information page of its own: the listed rows, one control the settings do not
// list (1099) and a repeater-only row (1006/1016).
constexpr ControlTemplate kControls[] = {
    {1013, ControlKind::HeadingBand, {15, 15, 440, 28}, kStyleNone, 151},
    {1001, ControlKind::Label, {20, 60, 200, 22}, kAlignRight, 152},
    {1066, ControlKind::Edit, {230, 60, 210, 22}, kStyleNone, 0},
    {1099, ControlKind::Button, {230, 90, 210, 22}, kStyleNone, 0},
    {1006, ControlKind::Label, {20, 120, 200, 22}, kAlignRight | kRepeaterOnly, 157},
    {1016, ControlKind::Edit, {230, 120, 210, 22}, kRepeaterOnly, 0},
    {1002, ControlKind::Label, {20, 150, 200, 22}, kAlignRight, 153},
    {1011, ControlKind::Edit, {230, 150, 210, 22}, kStyleNone, 0},
};
constexpr LayoutEntry kLayout[] = {
    {1013, LayoutKind::Heading}, {1001}, {1066}, {1099}, {1006}, {1016}, {1002}, {1011}, {0}};

class ProbePage : public CBaseView {
public:
    ProbePage() : CBaseView(PageKind::RadioInfo, kControls, kLayout)
    {
        On(EventKind::FocusLost, 1066, [this](const FormEvent& e) { left.push_back(e.focusTo); });
        On(EventKind::Pressed, 0, [this](const FormEvent& e) { pressed.push_back(e.id); });
    }
    void OnInitialUpdate(IPageSite& site) override
    {
        CBaseView::OnInitialUpdate(site);
        ApplyVisibility(Info().visibilityKey);
    }
    std::vector<ControlId> left;
    std::vector<ControlId> pressed;
};

class BaseViewTest : public PageTest {
protected:
    ProbePage& Probe()
    {
        window->SetPageFactory([](PageKind) { return std::make_unique<ProbePage>(); });
        window->SwitchPage(MakeItemData(PageKind::RadioInfo));
        return static_cast<ProbePage&>(*window->CurrentPage());
    }
};

TEST_F(BaseViewTest, OnlyWhatTheSettingsListIsShownAndRepeaterRowsFollowTheModel)
{
    struct Case {
        const char* model;
        bool repeater;
    } cases[] = {{"KUD41904.ky0", false}, {"KUP50270.ky0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        OpenTemplate(c.model);
        pages::Form& form = Probe().GetForm();
        EXPECT_FALSE(form.IsVisible(1099)) << "not listed for the page";
        EXPECT_EQ(form.IsVisible(1016), c.repeater);
        EXPECT_EQ(form.IsVisible(1006), c.repeater);
        // The row below closes the gaps: the unlisted button's place, and the repeater row's.
        EXPECT_EQ(form.Get(1011).rect.y, c.repeater ? 150 - 30 : 150 - 60);
        EXPECT_EQ(form.Get(1013).rect, (Rect{15, 15, 570, 28}))
            << "title spans the 600-pixel page less 15 a side";
    }
}

TEST_F(BaseViewTest, FieldsAreNamedAfterTheirLabelsAndHandlersHearTheUser)
{
    OpenTemplate("KUD41904.ky0");
    ProbePage& page = Probe();
    pages::Form& form = page.GetForm();
    EXPECT_EQ(form.Get(1066).accessibleName, "Regional Code");
    EXPECT_EQ(form.Get(1011).accessibleName, "Serial Number");
    EXPECT_EQ(form.TabOrder().front(), 1013u);
    EXPECT_EQ(form.NextInTabOrder(1066), 1011u) << "hidden controls are skipped";

    form.FocusOn(1066);
    form.Leave(1066, 1011);
    form.FocusOn(1011);
    form.Leave(1011, 0);
    EXPECT_EQ(page.left, std::vector<ControlId>{1011});
    form.SetVisible(1099, true);
    form.Press(1099);
    EXPECT_EQ(page.pressed, std::vector<ControlId>{1099});
    EXPECT_THROW(page.GetCtrlRect(4242), CZantTrelkException);
}

} // namespace
} // namespace trelk::testing
