// The form view on the offscreen platform: every state change of a form reaches its widget,
// every user action on a widget reaches the page's handler, and no-paste fields refuse the
// clipboard.

#include "app/binder/FormView.h"
#include "app/binder/FormWidgets.h"
#include "pages/Form.h"
#include "platform/base/CZantTrelkException.h"
#include "tests/app/support/Screenshots.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace trelk;
using namespace trelk::pages;

namespace {

// The underlying type is ControlId, so the names pass straight into the form's calls. Each value
// must be unique, as it is the key by which form, view and events name a control.
enum : ControlId {
    kTitle = 1,
    kLabel = 2,
    kEdit = 3,
    kList = 4,
    kCheck = 5,
    kButton = 6,
    kFrame = 7,
    kTable = 8,
    kBox = 9,
    kSecret = 10
};

// Fills the form only and needs no window, so it serves both forms that get a view at once and
// forms changed before they have one. Rectangles are left, top, width and height in page units,
// which the view scales to pixels.
void Build(Form& form)
{
    form.Add(kTitle, ControlKind::HeadingBand, {15, 15, 420, 28}).text = "Title";
    form.SetFont(kTitle, FontRole::Heading, true);
    form.Add(kFrame, ControlKind::GroupFrame, {15, 50, 420, 150});
    form.Add(kLabel, ControlKind::Label, {20, 60, 150, 22}, kAlignRight);
    form.Add(kEdit, ControlKind::Edit, {180, 60, 200, 22});
    form.Add(kList, ControlKind::List, {180, 90, 200, 22});
    form.Add(kCheck, ControlKind::CheckBox, {180, 120, 20, 20});
    form.Add(kButton, ControlKind::Button, {180, 150, 90, 26});
    // Multiple selection is needed by the test that selects rows 0 and 2 together.
    form.Add(kTable, ControlKind::Table, {15, 210, 420, 120}, kMultiSelect);
    // The same kind as the drop-down above, but the list box flag makes the view build a
    // QListWidget instead of a QComboBox.
    form.Add(kBox, ControlKind::List, {15, 340, 200, 80}, kListBox);
    form.Add(kSecret, ControlKind::Edit, {180, 430, 100, 22}, kPassword | kNoPaste | kNoContextMenu);
    // The drop-down must follow the edit field directly, because a test presses Tab in the field
    // and expects the focus there. The group frame is left out.
    form.SetTabOrder({kTitle, kLabel, kEdit, kList, kCheck, kButton, kTable, kBox, kSecret});
    // Encloses all controls: the lowest ends at 430 + 22 = 452 and the widest at 15 + 420 = 435.
    form.SetScrollSize({450, 470});
}

} // namespace

// Checks the link between a form and its Qt widgets in both directions. Before each test a fresh
// form is built, given a handler that records its events, and shown in an active view. The tests
// then either change the form and read the widgets, or send keys and clicks to the widgets and
// read the form and the recorded events. Some build a form and view of their own to control what
// happens before the view exists.
class FormViewTest : public QObject {
    Q_OBJECT

private:
    // The view is built on a reference to this form, so the form has to outlive it. Members are
    // destroyed in reverse order, which keeps to that, and cleanup resets them in the same order.
    std::unique_ptr<Form> m_form;
    std::unique_ptr<binder::FormView> m_view;
    std::vector<FormEvent> m_events;

    // Null when the control's widget is of another class, so the type asked for must be the one
    // the view builds for that kind and its flags.
    template <typename W> W* Widget(ControlId id) { return qobject_cast<W*>(m_view->WidgetOf(id)); }

private slots:
    void init()
    {
        m_form = std::make_unique<Form>();
        Build(*m_form);
        m_form->SetItems(kList, {"Low", "High"});
        m_form->SetHandler([this](const FormEvent& e) { m_events.push_back(e); });
        m_view = std::make_unique<binder::FormView>(*m_form);
        m_view->resize(500, 400);
        m_view->show();
        m_view->activateWindow();
        // Keyboard focus is only given in an active window; without this wait the focus checks
        // could run too early.
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // Showing and activating the view can move the focus and so record events. They are
        // dropped here, so a test sees only what it causes itself.
        m_events.clear();
    }

    void cleanup()
    {
        m_view.reset();
        m_form.reset();
    }

    void everyStateChangeReachesItsWidget()
    {
        Form& form = *m_form;
        form.SetText(kLabel, "Name");
        form.SetText(kEdit, "GATE");
        form.SetItems(kList, {"A", "B", "C"});
        form.SetSelection(kList, 2);
        form.SetChecked(kCheck, true);
        form.SetEnabled(kButton, false);
        form.SetText(kButton, "&Add");
        form.SetVisible(kBox, false);
        form.SetReadOnly(kEdit, true);
        form.SetMaxLength(kEdit, 8);
        // Moves by an offset, not to a position: the field goes from 180, 60 to 190, 65, the
        // corner checked below.
        form.Move(kEdit, 10, 5);
        form.SetAccessibleName(kEdit, "Name");
        form.SetText(kFrame, "Receive");
        form.SetColumns(kTable, {{"No.", 40, true}, {"Frequency", 0, false}});
        form.SetRows(kTable, {{"1", "462.5625"}, {"2", "462.5875"}, {"3", "462.6125"}});
        // Leaves out the middle row, so a view that selected the whole range from first to last
        // would be noticed.
        form.SetSelections(kTable, {0, 2});

        QCOMPARE(Widget<QLabel>(kLabel)->text(), QStringLiteral("Name"));
        QVERIFY(Widget<QLabel>(kLabel)->alignment() & Qt::AlignRight);
        auto* edit = Widget<QLineEdit>(kEdit);
        QCOMPARE(edit->text(), QStringLiteral("GATE"));
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->maxLength(), 8);
        QCOMPARE(edit->accessibleName(), QStringLiteral("Name"));
        // The expected corner follows the view's own scale, so the check holds for any font: at
        // factor 1 it is 190, 65, at 1.5 it is 285, 98 after rounding.
        const double s = m_view->Scale().Factor();
        QCOMPARE(edit->geometry().topLeft(), QPoint(qRound(190 * s), qRound(65 * s)));
        auto* combo = Widget<QComboBox>(kList);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentIndex(), 2);
        QVERIFY(Widget<QCheckBox>(kCheck)->isChecked());
        QVERIFY(!Widget<QPushButton>(kButton)->isEnabled());
        QCOMPARE(Widget<QPushButton>(kButton)->text(), QStringLiteral("&Add"));
        QVERIFY(!Widget<QListWidget>(kBox)->isVisible());
        QCOMPARE(Widget<QGroupBox>(kFrame)->title(), QStringLiteral("Receive"));
        auto* table = Widget<QTreeWidget>(kTable);
        QCOMPARE(table->topLevelItemCount(), 3);
        QCOMPARE(table->headerItem()->text(1), QStringLiteral("Frequency"));
        QVERIFY(table->topLevelItem(0)->isSelected());
        QVERIFY(!table->topLevelItem(1)->isSelected());
        QVERIFY(table->topLevelItem(2)->isSelected());
        auto* secret = Widget<QLineEdit>(kSecret);
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        QCOMPARE(secret->contextMenuPolicy(), Qt::NoContextMenu);
        // The heading band: its colours and the heading font.
        auto* title = Widget<QLabel>(kTitle);
        QVERIFY(title->autoFillBackground());
        QCOMPARE(title->palette().color(QPalette::Window), QColor(192, 192, 255));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(title->font().weight(), QFont::Bold);

        // Mirroring the form is no user action.
        QVERIFY(m_events.empty());

        // With true the field's whole text is selected as well, as the check on selectedText
        // shows. The focus may arrive later, hence the retrying check.
        form.SetFocus(kEdit, true);
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), QStringLiteral("GATE"));
        QVERIFY(!testing::SaveScreenshot(m_view.get(), QStringLiteral("binder-form-controls")).isEmpty());
    }

    void everyUserActionReachesThePage()
    {
        m_form->SetColumns(kTable, {{"Channels", 0, false}});
        m_form->SetRows(kTable, {{"CHAN 1"}, {"CHAN 2"}});
        m_form->SetItems(kBox, {"one", "two"});

        auto* edit = Widget<QLineEdit>(kEdit);
        // The focus is first sent elsewhere, because the edit field may already have it from init.
        // Setting it again would then raise no event, and FocusGained would be missing.
        Widget<QLineEdit>(kSecret)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Widget<QLineEdit>(kSecret)->hasFocus());
        edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, "AB");
        QCOMPARE(m_form->Text(kEdit), std::string("AB"));
        QTest::keyClick(edit, Qt::Key_Tab); // to the drop-down
        QTRY_VERIFY(Widget<QComboBox>(kList)->hasFocus());
        QTest::keyClick(Widget<QComboBox>(kList), Qt::Key_Down);
        QTest::keyClick(Widget<QComboBox>(kList), Qt::Key_Tab);
        // Key events go straight to the widget named, whichever one has the focus, so the test
        // need not tab its way here.
        QTest::keyClick(Widget<QCheckBox>(kCheck), Qt::Key_Space);
        QTest::mouseClick(Widget<QPushButton>(kButton), Qt::LeftButton);
        auto* table = Widget<QTreeWidget>(kTable);
        // Item views take mouse events on their viewport, and visualItemRect answers in the
        // viewport's coordinates, so the two fit together.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->topLevelItem(1)).center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                           table->visualItemRect(table->topLevelItem(1)).center());

        // Only kind and control are kept, so the checks ask whether an event came, not in what
        // order or how often.
        std::vector<std::pair<EventKind, ControlId>> seen;
        for (const FormEvent& e : m_events)
            seen.emplace_back(e.kind, e.id);
        // Captures the list by reference, so the same lambda also sees the list after it is
        // refilled below.
        auto has = [&](EventKind kind, ControlId id) {
            return std::find(seen.begin(), seen.end(), std::make_pair(kind, id)) != seen.end();
        };
        QVERIFY(has(EventKind::FocusGained, kEdit));
        QVERIFY(has(EventKind::TextTyped, kEdit));
        QVERIFY(has(EventKind::FocusLost, kEdit));
        QVERIFY(has(EventKind::ItemChosen, kList));
        QVERIFY(has(EventKind::Toggled, kCheck));
        QVERIFY(has(EventKind::Pressed, kButton));
        QVERIFY(has(EventKind::SelectionMade, kTable));
        QVERIFY(has(EventKind::DoubleClicked, kTable));
        Widget<QComboBox>(kList)->showPopup();
        Widget<QComboBox>(kList)->hidePopup();
        seen.clear();
        for (const FormEvent& e : m_events)
            seen.emplace_back(e.kind, e.id);
        QVERIFY(has(EventKind::ListOpened, kList));
        // Leaving the edit field named the control that took the focus.
        const auto left = std::find_if(m_events.rbegin(), m_events.rend(), [](const FormEvent& e) {
            return e.kind == EventKind::FocusLost && e.id == kEdit;
        });
        // The search ran from the back, so this is the latest loss of focus. It can be used
        // without an end check because has() already found such an event.
        QCOMPARE(left->focusTo, ControlId(kList));
        QCOMPARE(m_form->Selection(kList), 0); // Down from no entry chooses the first
        QVERIFY(m_form->Checked(kCheck));
        // A plain click selects just the row hit, even in a table that allows several, and the
        // double click keeps it: row 1 is "CHAN 2".
        QCOMPARE(m_form->Get(kTable).selections, std::vector<int>{1});
    }

    void aPageLaidOutBeforeItsViewShowsAsItWas()
    {
        // Pages are built, filled and collapsed before the window gives them a view.
        Form form;
        Build(form);
        form.SetVisible(kEdit, false);
        form.SetText(kLabel, "Shown");
        // All changes came before the view, so it must read the form's present state when built
        // and not rely on being told of changes.
        binder::FormView view(form);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.WidgetOf(kEdit)->isVisible());
        QVERIFY(view.WidgetOf(kLabel)->isVisible());
        QCOMPARE(qobject_cast<QLabel*>(view.WidgetOf(kLabel))->text(), QStringLiteral("Shown"));
    }

    void aLargerFontScalesThePageAlike()
    {
        QWidget window;
        QFont big = window.font();
        // The font is set on the parent before the view is made, so the view already has it when
        // it works out its scale.
        big.setPixelSize(32); // twice the font the page positions were made for
        window.setFont(big);
        Form form;
        Build(form);
        // The view is a child of the window but also a local variable. Declared after it, the view
        // is destroyed first, and the window does not delete it a second time.
        binder::FormView view(form, &window);
        QVERIFY(view.Scale().Factor() > 1.5);
        // Compares with the view's own scale, as the exact factor depends on the font; the check
        // above only asks for more than 1.5.
        QCOMPARE(view.WidgetOf(kEdit)->geometry(), view.Scale().ToScreen(form.Get(kEdit).rect));

        // A scale with a fixed factor gives exact numbers: left 180 becomes 360, width 200 becomes
        // 400, and 1000 pixels go back to 500 page units.
        const binder::PageScale twice(2.0);
        QCOMPARE(twice.ToScreen(pages::Rect{180, 60, 200, 22}), QRect(360, 120, 400, 44));
        QCOMPARE(twice.ToPage(1000), 500);
        QCOMPARE(binder::PageScale(0.5).Factor(), 1.0); // never smaller than the page was drawn
    }

    void aFaultInAHandlerIsShownAndTheWindowGoesOn()
    {
        testing::RecordingPrompt prompt;
        testing::ScopedPrompt scoped(prompt);
        // Replaces the recording handler from init, so no events are collected in this test.
        m_form->SetHandler([](const FormEvent& e) {
            if (e.kind == EventKind::Pressed)
                throw std::out_of_range("a page's fault");
            if (e.kind == EventKind::Toggled)
                throw CZantTrelkException(133, "CTestView::OnToggle", 1, "Name='x'");
        });
        QTest::mouseClick(Widget<QPushButton>(kButton), Qt::LeftButton);
        // A second action after the first fault shows that the view still passes events on.
        QTest::mouseClick(Widget<QCheckBox>(kCheck), Qt::LeftButton);
        // A standard exception is shown as message 131, while a CZantTrelkException keeps the id
        // it was thrown with, here 133.
        QCOMPARE(prompt.Ids(), (std::vector<int>{131, 133}));
        QVERIFY(m_view->isVisible());
    }

    void aNoPasteFieldRefusesTheClipboard()
    {
        QApplication::clipboard()->setText(QStringLiteral("1234"));
        auto* secret = Widget<QLineEdit>(kSecret);
        auto* edit = Widget<QLineEdit>(kEdit);
        // The ordinary field gets the same keys as the no-paste one. Its two pastes prove that the
        // clipboard and both shortcuts work here, so the empty secret field is not just a key
        // press that went nowhere.
        for (QLineEdit* field : {secret, edit}) {
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        }
        QCOMPARE(secret->text(), QString());
        QCOMPARE(m_form->Text(kSecret), std::string());
        // Dropping dragged text would be another way to put text in without typing it.
        QVERIFY(!secret->acceptDrops());
        QCOMPARE(edit->text(), QStringLiteral("12341234")); // an ordinary field pastes
    }
};

QTEST_MAIN(FormViewTest)
#include "FormViewTest.moc"
