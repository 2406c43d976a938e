// The form as the binder and the pages see it: changes reach observers once, user actions a
// control cannot take never reach the page, and Tab walks the layout order.
#include "pages/Form.h"

#include <gtest/gtest.h>

namespace trelk::pages {
namespace {

struct Recorder : IFormObserver {
    std::vector<std::pair<ControlId, unsigned>> changes;
    std::vector<ControlId> added;
    std::vector<std::pair<ControlId, bool>> focus;
    void OnControlAdded(const Form&, ControlId id) override { added.push_back(id); }
    void OnControlChanged(const Form&, ControlId id, unsigned what) override
    {
        changes.push_back({id, what});
    }
    void OnFocusRequested(const Form&, ControlId id, bool selectAll) override
    {
        focus.push_back({id, selectAll});
    }
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.Add(1, ControlKind::Label, {0, 0, 50, 20}).text = "Name";
        form.Add(2, ControlKind::Edit, {60, 0, 100, 20});
        form.Add(3, ControlKind::List, {60, 30, 100, 20});
        form.Add(4, ControlKind::Button, {60, 60, 80, 24});
        form.Add(5, ControlKind::CheckBox, {60, 90, 20, 20});
        form.SetItems(3, {"Low", "High"});
        // Registered only after the controls and items are in place, so the recorder's change list
        // starts empty and a test can count from zero.
        form.AddObserver(&recorder);
        form.SetHandler([this](const FormEvent& e) { events.push_back(e); });
    }
    Form form;
    Recorder recorder;
    std::vector<FormEvent> events;
};

TEST_F(FormTest, OnlyRealChangesReachTheObservers)
{
    form.SetText(2, "GATE");
    form.SetText(2, "GATE");
    form.SetEnabled(4, false);
    form.SetEnabled(4, false);
    // Control 2 sits at x 60, so the zeros are an offset and not a position: a shift by nothing is
    // no change. With the two repeated calls above, five calls leave two records.
    form.Move(2, 0, 0);
    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0], (std::pair<ControlId, unsigned>{2, kChangedText}));
    EXPECT_EQ(recorder.changes[1], (std::pair<ControlId, unsigned>{4, kChangedEnabled}));
}

TEST_F(FormTest, ActionsAControlCannotTakeNeverReachThePage)
{
    form.SetReadOnly(2, true);
    form.SetEnabled(4, false);
    form.SetVisible(5, false);
    EXPECT_FALSE(form.Type(2, "x"));  // read-only field
    EXPECT_FALSE(form.Press(4));      // disabled button
    EXPECT_FALSE(form.Tick(5, true)); // hidden check box
    EXPECT_FALSE(form.Choose(3, 2));  // no such entry
    EXPECT_FALSE(form.Press(3));      // a list is not a button
    EXPECT_FALSE(form.Type(99, "x")); // no such control
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(form.Text(2), "");
    EXPECT_TRUE(form.FocusOn(2)) << "a read-only field can still be focused and read";
}

TEST_F(FormTest, UserActionsTakeOverTheStateBeforeThePageHears)
{
    // Replaces the fixture's handler, so it has to store the event itself. The selection is
    // checked inside the callback, which proves that the form had stored index 1 before it called
    // out; the count below proves that the callback ran at all.
    form.SetHandler([this](const FormEvent& e) {
        events.push_back(e);
        EXPECT_EQ(form.Selection(3), 1) << "the page reads the new state";
    });
    EXPECT_TRUE(form.Choose(3, 1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::ItemChosen);
}

TEST_F(FormTest, TypingStopsAtTheLengthLimitWithoutSplittingACharacter)
{
    form.SetMaxLength(2, 4);
    form.Type(2, "ABCDEFG");
    EXPECT_EQ(form.Text(2), "ABCD");
    // Each character takes two bytes, so the four that are kept make 8 bytes: the limit of 4
    // counts characters, not bytes. The result also shows that Type replaces the field's text and
    // does not append to "ABCD".
    form.Type(2, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"); // five e-acute
    EXPECT_EQ(form.Text(2), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(FormTest, SelectionsStayInsideTheListAndNewItemsClearThem)
{
    form.SetSelection(3, 5);
    EXPECT_EQ(form.Selection(3), -1);
    // Index 1 would still be valid among the three new entries, so the -1 that follows comes from
    // SetItems clearing the selection, not from a range check.
    form.SetSelection(3, 1);
    form.SetItems(3, {"A", "B", "C"});
    EXPECT_EQ(form.Selection(3), -1);
    form.SetSelections(3, {2, 0}); // a single-selection list keeps one
    EXPECT_EQ(form.Get(3).selections, std::vector<int>{0});
}

TEST_F(FormTest, TabWalksTheGivenOrderSkippingWhatCannotTakeTheFocus)
{
    form.SetTabOrder({5, 4, 3, 2});
    form.SetEnabled(4, false);
    // Control 1 is missing from the given order and is put at the end, so no control drops out of
    // the order.
    EXPECT_EQ(form.TabOrder(), (std::vector<ControlId>{5, 4, 3, 2, 1}));
    EXPECT_EQ(form.NextInTabOrder(0), 5u);
    // From 5 the next is 4, which is disabled, so the walk goes on to 3. The backward step from 3
    // passes over 4 in the same way and lands on 5.
    EXPECT_EQ(form.NextInTabOrder(5), 3u);
    EXPECT_EQ(form.NextInTabOrder(2), 5u) << "wraps round past the label";
    EXPECT_EQ(form.NextInTabOrder(3, true), 5u);
}

TEST_F(FormTest, FocusRequestsReachTheObserverWithTheSelectAllWish)
{
    form.SetFocus(2, true);
    EXPECT_EQ(form.Focus(), 2u);
    ASSERT_EQ(recorder.focus.size(), 1u);
    EXPECT_EQ(recorder.focus[0], (std::pair<ControlId, bool>{2, true}));
    // An unknown id throws here, while the user actions above just return false for one.
    EXPECT_THROW(form.SetFocus(77), std::out_of_range);
}

} // namespace
} // namespace trelk::pages
