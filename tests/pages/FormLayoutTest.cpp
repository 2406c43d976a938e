// Collapse, centring and scroll size on small hand-made forms: each case shows where a
// control must end up once some controls are hidden.
#include "pages/FormLayout.h"

#include <gtest/gtest.h>

namespace trelk::pages {
namespace {

using layout::Collapse;

constexpr ControlId kTitle = 1;

// A form whose controls stand at the given tops (x 20, 100 wide, 20 high), the title at y 40.
struct Placed {
    ControlId id;
    int top;
    int x = 20;
    int height = 20;
};

void Build(Form& form, std::initializer_list<Placed> controls)
{
    form.Add(kTitle, ControlKind::HeadingBand, {15, 40, 300, 28});
    for (const Placed& p : controls)
        form.Add(p.id, ControlKind::Edit, {p.x, p.top, 100, p.height});
}

int Top(const Form& form, ControlId id)
{
    return form.Get(id).rect.y;
}

TEST(CollapseTest, AHiddenControlsPlaceGoesToTheNextOfItsRun)
{
    Form form;
    Build(form, {{2, 80}, {3, 110}, {4, 140}});
    const LayoutEntry table[] = {{kTitle, LayoutKind::Heading}, {2}, {3}, {4}, {0}};
    form.SetVisible(3, false);
    Collapse(form, table);
    EXPECT_EQ(Top(form, kTitle), 15); // the title goes to 15 from the top, the rest follow it
    EXPECT_EQ(Top(form, 2), 55);
    EXPECT_EQ(Top(form, 4), 85); // where 3 stood
}

TEST(CollapseTest, ALabelAndItsFieldOnOneRowLeaveExactlyOneRow)
{
    Form form;
    Build(form, {{2, 80}, {3, 80, 130}, {4, 110}, {5, 110, 130}, {6, 140}, {7, 140, 130}});
    const LayoutEntry table[] = {{kTitle, LayoutKind::Heading}, {2}, {3}, {4}, {5}, {6}, {7}, {0}};
    form.SetVisible(4, false);
    form.SetVisible(5, false);
    Collapse(form, table);
    EXPECT_EQ(Top(form, 6), 55 + 30);
    EXPECT_EQ(Top(form, 7), 55 + 30);
}

TEST(CollapseTest, AHiddenLastControlMovesTheFollowingRunsUpByItsHeightAndTheGap)
{
    Form form;
    Build(form, {{2, 80}, {3, 110, 20, 24}, {4, 160}, {5, 190}});
    const LayoutEntry table[] = {
        {kTitle, LayoutKind::Heading}, {2}, {3}, {3, LayoutKind::RunBreak}, {4}, {5}, {0}};
    form.SetVisible(3, false);
    Collapse(form, table);
    EXPECT_EQ(Top(form, 4), 160 - 25 - (24 + 15));
    EXPECT_EQ(Top(form, 5), 190 - 25 - (24 + 15));
}

TEST(CollapseTest, ATwoColumnSectionShrinksByTheSmallerLossOfItsColumns)
{
    // Left: frame 10 around rows 11-13; right: frame 20 around rows 21-23; 30 full width below.
    Form form;
    form.Add(kTitle, ControlKind::HeadingBand, {15, 15, 400, 28});
    form.Add(10, ControlKind::GroupFrame, {20, 90, 180, 100});
    form.Add(20, ControlKind::GroupFrame, {220, 90, 180, 100});
    for (int row = 0; row < 3; ++row) {
        form.Add(11 + row, ControlKind::List, {30, 100 + 30 * row, 160, 20});
        form.Add(21 + row, ControlKind::List, {230, 100 + 30 * row, 160, 20});
    }
    form.Add(30, ControlKind::CheckBox, {20, 200, 100, 20});
    const LayoutEntry table[] = {
        {kTitle, LayoutKind::Heading},
        {10, LayoutKind::GroupFrame, LayoutColumn::Left},
        {11, LayoutKind::Ordinary, LayoutColumn::Left},
        {12, LayoutKind::Ordinary, LayoutColumn::Left},
        {13, LayoutKind::Ordinary, LayoutColumn::Left},
        {20, LayoutKind::GroupFrame, LayoutColumn::Right},
        {21, LayoutKind::Ordinary, LayoutColumn::Right},
        {22, LayoutKind::Ordinary, LayoutColumn::Right},
        {23, LayoutKind::Ordinary, LayoutColumn::Right},
        {30},
        {0},
    };
    form.SetVisible(12, false); // the left column loses one row
    form.SetVisible(22, false); // the right column two
    form.SetVisible(23, false);
    Collapse(form, table);

    EXPECT_EQ(Top(form, 13), 130);
    EXPECT_EQ(Top(form, 30), 170) << "one row up, not two";
    EXPECT_EQ(form.Get(10).rect, (Rect{20, 90, 180, 70}));
    EXPECT_EQ(form.Get(20).rect, (Rect{220, 90, 180, 70}));
}

TEST(CollapseTest, EachRunOfASectionStartsFromTheOffsetThatEnteredIt)
{
    Form form;
    Build(form, {{2, 80}, {3, 80, 200}, {4, 110, 200}, {5, 140, 200}});
    const LayoutEntry table[] = {
        {kTitle, LayoutKind::Heading},
        {2, LayoutKind::Ordinary, LayoutColumn::Left},
        {3, LayoutKind::Ordinary, LayoutColumn::Right},
        {3, LayoutKind::RunBreak, LayoutColumn::Right},
        {4, LayoutKind::Ordinary, LayoutColumn::Right},
        {5, LayoutKind::Ordinary, LayoutColumn::Right},
        {0},
    };
    form.SetVisible(3, false); // ends its run: the next run of the section does not follow it
    Collapse(form, table);
    EXPECT_EQ(Top(form, 4), 110 - 25);
}

TEST(CollapseTest, AFixedControlStaysAndStopsTheOffset)
{
    Form form;
    Build(form, {{2, 80}, {3, 110}, {4, 140}});
    const LayoutEntry table[] = {
        {kTitle, LayoutKind::Heading}, {2}, {3, LayoutKind::Ordinary, LayoutColumn::Full, true}, {4}, {0}};
    Collapse(form, table);
    EXPECT_EQ(Top(form, 2), 55);
    EXPECT_EQ(Top(form, 3), 110);
    EXPECT_EQ(Top(form, 4), 140);
}

TEST(FrameTest, AHiddenGroupFrameTakesItsMembersWithIt)
{
    Form form;
    form.Add(kTitle, ControlKind::HeadingBand, {15, 15, 400, 28});
    form.Add(10, ControlKind::GroupFrame, {20, 90, 180, 100});
    form.Add(11, ControlKind::List, {30, 100, 160, 20});
    form.Add(12, ControlKind::List, {30, 200, 160, 20}); // below the frame
    const LayoutEntry table[] = {
        {kTitle, LayoutKind::Heading}, {10, LayoutKind::GroupFrame}, {11}, {12}, {0}};
    form.SetVisible(10, false);
    layout::HideInsideHiddenFrames(form, table);
    EXPECT_FALSE(form.IsVisible(11));
    EXPECT_TRUE(form.IsVisible(12));
}

TEST(CentreTest, TheTitleSpansTheWiderOfPageAndControlsAndTheControlsStayUnderItsCentre)
{
    struct Case {
        int pageWidth;
        int titleWidth;
        int firstLeft; // of control 2 after centring
    } cases[] = {
        {200, 330, 15 + 15},        // narrow page: title = controls + 30, page scrolls
        {800, 770, 15 + 385 - 150}, // wide page: title = page - 30, controls centred under it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        Form form;
        form.Add(kTitle, ControlKind::HeadingBand, {15, 15, 330, 28});
        form.Add(2, ControlKind::Label, {30, 60, 100, 20});
        form.Add(3, ControlKind::Edit, {150, 60, 180, 20});
        const LayoutEntry table[] = {{kTitle, LayoutKind::Heading}, {2}, {3}, {0}};
        layout::Centre(form, table, c.pageWidth);
        EXPECT_EQ(form.Get(kTitle).rect, (Rect{15, 15, c.titleWidth, 28}));
        EXPECT_EQ(form.Get(2).rect.x, c.firstLeft);
        EXPECT_EQ(form.Get(3).rect.x - form.Get(2).rect.x, 120) << "both move alike";
        // Width: controls + 30; height: from the title's bottom (43) to the controls' bottom, + 58.
        EXPECT_EQ(layout::ScrollSizeFor(form, table), (Size{330, 80 - 43 + 58}));
    }
}

} // namespace
} // namespace trelk::pages
