// The program's profile windows with the binder's views on the offscreen platform: the tree
// and the Radio Information page for a display and a rotary model (with screenshots), page
// switching from the tree, a rename typed into the tree, and a page walked with the keyboard.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/binder/BinderViews.h"
#include "app/binder/InstallBinder.h"
#include "document/ProfileDocument.h"
#include "pages/PageKind.h"
#include "platform/config/ProductConfig.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QtTest>

using namespace trelk;
using namespace trelk::app;

// Each test works on a fresh main window: init builds and exposes it, the test opens a profile
// from a model's template through Open, and cleanup clears the modified marks and destroys it.
// Input goes in as synthesised keys and clicks or as a change of the tree's current item, and the
// outcome is read back from the widgets, the tree's model or the profile document. The helpers
// reach the binder's views by dynamic cast, so a null result means that the view is not the
// binder's. Messages are recorded by a ScriptedAnswers object local to the test, which must exist
// before the action that could show one.
class ProfileWindowTest : public QObject {
    Q_OBJECT

private:
    // Lives from init to cleanup, so a ChildFrame pointer from Open must not be kept past the end
    // of its test.
    std::unique_ptr<MainFrame> m_frame;

    // Needs the window that init made. A profile that did not open is handed on as null, without
    // being maximised.
    ChildFrame* Open(const QString& model)
    {
        ChildFrame* child = m_frame->OpenDocumentFile(testing::TemplatePath(model));
        if (child)
            child->showMaximized();
        return child;
    }
    static binder::TreeView* TreeOf(ChildFrame* child)
    {
        return dynamic_cast<binder::TreeView*>(child->TreeView());
    }
    // Answers for the page showing at the moment of the call, so ask again after a page switch.
    static binder::PageView* PageOf(ChildFrame* child)
    {
        return dynamic_cast<binder::PageView*>(child->GetCurrentPage());
    }
    // F2 on a tree item opens its label editor with the old name selected (null when none opened).
    static QLineEdit* StartRename(binder::TreeView* tree, QTreeWidgetItem* item)
    {
        tree->Tree().setFocus();
        tree->Tree().setCurrentItem(item);
        QTest::keyClick(&tree->Tree(), Qt::Key_F2);
        // The editor need not be open when the key event returns: events keep running until it
        // appears or the wait times out.
        if (!QTest::qWaitFor([&] { return tree->Tree().OpenEditor() != nullptr; }))
            return nullptr;
        // Null as well when the open editor is not a line edit; otherwise selecting everything
        // makes the next typed key replace the old name instead of adding to it.
        auto* editor = qobject_cast<QLineEdit*>(tree->Tree().OpenEditor());
        if (editor)
            editor->selectAll();
        return editor;
    }
    static QString FieldText(ChildFrame* child, int id)
    {
        auto* field = child->findChild<QLineEdit*>(QStringLiteral("control%1").arg(id));
        return field ? field->text() : QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        // A failed check leaves the function at once, so the binder is installed only over a core
        // that has started.
        QVERIFY(testing::StartCore());
        binder::InstallBinder();
    }

    void init()
    {
        // The help pane's own tests are the main window's; these look at the pages alone.
        config::SetShowContextHelp(false);
        m_frame = std::make_unique<MainFrame>(false);
        m_frame->resize(900, 600);
        m_frame->show();
        // The visibility and focus checks in the tests need a window that is really on the screen,
        // not just one that was asked to show.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void cleanup()
    {
        // This also runs after a test that stopped at a failed check, so it covers whatever
        // windows are still open. The marks go first, so that no changed profile asks to be saved
        // when the frame is destroyed.
        for (ChildFrame* child : m_frame->Children())
            child->Document().SetModified(false);
        m_frame.reset();
    }

    void aDisplayAndARotaryModelOpenOnRadioInformation()
    {
        struct Case {
            const char* model;
            const char* picture;
            bool separateBands;
        } cases[] = {{"KUD41904", "profile-radio-information-display", false},
                     {"KUR51612", "profile-radio-information-rotary", true}};
        for (const Case& c : cases) {
            // Made anew for each model and before Open, so messages shown while the profile opens
            // are caught and none carry over from the previous model.
            testing::ScriptedAnswers answers;
            ChildFrame* child = Open(QString::fromLatin1(c.model));
            QVERIFY(child);
            QCOMPARE(child->CurrentPageKind(), 0);
            binder::PageView* page = PageOf(child);
            QVERIFY(page);
            // The expected value is the last two characters of the model name: "04" for KUD41904
            // and "12" for KUR51612.
            QCOMPARE(FieldText(child, 1066), QString::fromLatin1(c.model).right(2));
            QVERIFY(FieldText(child, 1015).contains(QStringLiteral(" - ")));
            auto* rx = child->findChild<QLineEdit*>(QStringLiteral("control1018"));
            // The field has to exist for both models and only its visibility differs: hidden for
            // the display model, shown for the rotary one.
            QCOMPARE(rx->isVisible(), c.separateBands);
            auto* tree = child->findChild<QTreeWidget*>(QStringLiteral("navigationTree"));
            QVERIFY(tree);
            QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Kyt Dozara"));
            // The root item is current right after opening, which matches page kind 0 checked
            // above.
            QVERIFY(tree->currentItem() == tree->topLevelItem(0));
            QVERIFY(answers.shown.empty());
            // Lets pending layout and paint events run before the picture is taken.
            QTest::qWait(50);
            QVERIFY(!testing::SaveScreenshot(m_frame.get(), QString::fromLatin1(c.picture)).isEmpty());
            // Both models use the same main window, so the first profile is closed, unmodified,
            // before the next one opens.
            child->Document().SetModified(false);
            child->close();
        }
    }

    void choosingATreeItemShowsItsPage()
    {
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        QVERIFY(tree);
        // Channel numbers count from zero: ChannelItem(2) is the third channel, and the page must
        // report the same index 2.
        const int channel = tree->Model().ChannelItem(2);
        // Changing the current item is enough to switch the page; no call to the child frame is
        // needed.
        tree->Tree().setCurrentItem(tree->Tree().ItemOf(channel));
        QCOMPARE(child->CurrentPageKind(), 6);
        QCOMPARE(child->ChannelIndex(), 2);
        QVERIFY(child->EditCommands().rename);
        tree->Tree().setCurrentItem(tree->Tree().ItemOf(tree->Model().Root()));
        QCOMPARE(child->CurrentPageKind(), 0);
    }

    void everyPageOfTheTreeIsShownThroughTheBinder()
    {
        for (const char* model : {"KUD41904", "KUR51612"}) {
            testing::ScriptedAnswers answers;
            ChildFrame* child = Open(QString::fromLatin1(model));
            binder::TreeView* tree = TreeOf(child);
            // The ids are collected before the first page switch, so the walk over the model's
            // items is over by the time the selection starts to change.
            std::vector<int> items;
            for (int id : tree->Model().ItemsInOrder()) {
                const auto& item = tree->Model().Get(id);
                // One channel stands for all of them.
                if (pages::ItemPageKind(item.data) == 6 && pages::ItemChannel(item.data) != 0)
                    continue;
                items.push_back(id);
            }
            for (int id : items) {
                tree->Tree().setCurrentItem(tree->Tree().ItemOf(id));
                // The expected kind is read from the item itself, so an item added to the tree is
                // covered without a change here.
                const int kind = pages::ItemPageKind(tree->Model().Get(id).data);
                QCOMPARE(child->CurrentPageKind(), kind);
                QVERIFY(PageOf(child));
                QTest::qWait(20);
                // The name joins model, kind and the page's class name, so a channel page of the
                // display model starts with "page-KUD41904-6-". Without the model, the second pass
                // would reuse the names of the first.
                const QString name =
                    QStringLiteral("page-%1-%2-%3")
                        .arg(QString::fromLatin1(model))
                        .arg(kind)
                        .arg(QString::fromLatin1(
                            pages::GetPageInfo(static_cast<pages::PageKind>(kind)).className));
                QVERIFY(!testing::SaveScreenshot(m_frame.get(), name).isEmpty());
            }
            // The description is evaluated even when the check holds, so front() has to be kept
            // away from an empty list.
            QVERIFY2(answers.shown.empty(), answers.shown.empty() ? "" : answers.shown.front().text.c_str());
            child->Document().SetModified(false);
            child->close();
        }
    }

    void tickingDisableChannelChangesTheChannelsIconAtOnce()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        const int item = tree->Model().ChannelItem(4); // no preset behind it
        tree->Tree().setCurrentItem(tree->Tree().ItemOf(item));
        QCOMPARE(child->CurrentPageKind(), 6);
        // The icon is kept as pixels, because the test has to show that what is drawn changes and
        // not just the number in the model.
        const QImage before = tree->Tree().ItemOf(item)->icon(0).pixmap(25, 20).toImage();
        auto* disable = child->findChild<QCheckBox*>(QStringLiteral("control1032"));
        QVERIFY(disable && disable->isVisible() && disable->isEnabled());
        QTest::mouseClick(disable, Qt::LeftButton);
        QVERIFY(disable->isChecked());
        // The channels' entries start at index 6 of the image list, so channel 4 is entry 10.
        QCOMPARE(tree->Model().Images()[6 + 4].stripIcon,
                 int(pages::CZantTrelkTreeView::kStripChannelDisabled));
        const QImage after = tree->Tree().ItemOf(item)->icon(0).pixmap(25, 20).toImage();
        QVERIFY(before != after);
        QVERIFY(child->Document().IsModified());
        QVERIFY(!testing::SaveScreenshot(child, QStringLiteral("profile-tree-disabled-channel")).isEmpty());
    }

    void aNameTypedIntoTheTreeRenamesTheChannel()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        QTreeWidgetItem* item = tree->Tree().ItemOf(tree->Model().ChannelItem(0));
        QLineEdit* editor = StartRename(tree, item);
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 8);
        // Nine characters go into a field that holds eight, so the final 9 is dropped and YARDGATE
        // remains.
        QTest::keyClicks(editor, "YARDGATE9");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(item->text(0), QStringLiteral("YARDGATE"));
        // The channel's position below "channels" in the document is the same zero-based index
        // that ChannelItem takes.
        QCOMPARE(
            child->Document().Root().GetChildByName("channels").GetChildByIndex(0).GetAttributeText("name"),
            std::string("YARDGATE"));
        QVERIFY(child->Document().IsModified());
        QVERIFY(answers.shown.empty());
        QVERIFY(!testing::SaveScreenshot(child, QStringLiteral("profile-tree-renamed")).isEmpty());

        // Undo takes the rename back (and with it the modified mark); redo brings it again.
        QVERIFY(child->Model().Undo());
        // The item is looked up again instead of using the earlier pointer, so the check holds
        // even if undo replaced the tree's items.
        QTRY_COMPARE(tree->Tree().ItemOf(tree->Model().ChannelItem(0))->text(0), QStringLiteral("CHAN 1"));
        QVERIFY(!child->Document().IsModified());
        // Nothing is left to undo, which shows that the whole rename was one step and not one for
        // each typed character.
        QVERIFY(!child->Model().Undo());
        QVERIFY(child->Model().Redo());
        QCOMPARE(tree->Tree().ItemOf(tree->Model().ChannelItem(0))->text(0), QStringLiteral("YARDGATE"));
        QVERIFY(child->Document().IsModified());
    }

    void aRenameTheScriptRefusesShowsItsMessageOnceAndKeepsTheName()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        QTreeWidgetItem* item = tree->Tree().ItemOf(tree->Model().ChannelItem(0));
        QLineEdit* editor = StartRename(tree, item);
        QVERIFY(editor);
        QTest::keyClicks(editor, "CHAN 2"); // another channel's name
        QTest::keyClick(editor, Qt::Key_Return);
        // Either state counts as closed: the editor may be gone, or hidden and still waiting to be
        // deleted.
        QTRY_VERIFY(tree->Tree().OpenEditor() == nullptr || !tree->Tree().OpenEditor()->isVisible());
        // Gives a second message the chance to arrive before they are counted.
        QApplication::processEvents();
        // Comparing the whole list catches both a missing message and one shown twice, for example
        // for Return and again when the editor loses the focus.
        QCOMPARE(answers.Ids(), std::vector<int>{298});
        QCOMPARE(item->text(0), QStringLiteral("CHAN 1"));
        QVERIFY(!child->Document().IsModified());
    }

    void aLabelBeingEditedIsCommittedWhenTheProfileIsSaved()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        tree->Tree().setFocus();
        tree->Tree().setCurrentItem(tree->Tree().ItemOf(tree->Model().ChannelItem(1)));
        // Opens the editor by the model's rename command instead of the F2 key that StartRename
        // sends.
        tree->Model().OnRename();
        QTRY_VERIFY(tree->Tree().OpenEditor() != nullptr);
        auto* editor = qobject_cast<QLineEdit*>(tree->Tree().OpenEditor());
        editor->selectAll();
        // No Return follows, so the new name is still only in the editor when the command is
        // prepared.
        QTest::keyClicks(editor, "DOCK");
        // What Save, Write and Report ask first.
        QVERIFY(child->PrepareForCommand());
        QCOMPARE(
            child->Document().Root().GetChildByName("channels").GetChildByIndex(1).GetAttributeText("name"),
            std::string("DOCK"));
        QTRY_VERIFY(tree->Tree().OpenEditor() == nullptr);
        QCOMPARE(tree->Tree().ItemOf(tree->Model().ChannelItem(1))->text(0), QStringLiteral("DOCK"));
        QVERIFY(answers.shown.empty());
    }

    void theTreesMenuOffersWhatTheSelectedItemAllows()
    {
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        // Expected states: the folder only takes new channels, a channel can be removed or
        // renamed, and the root allows none of the three.
        struct Case {
            int item;
            bool add, remove, rename;
        } cases[] = {
            {tree->Model().ChannelsFolder(), true, false, false},
            {tree->Model().ChannelItem(3), false, true, true},
            {tree->Model().Root(), false, false, false},
        };
        for (const Case& c : cases) {
            // The caller owns the menu; the unique_ptr deletes it before the next item's menu is
            // made.
            std::unique_ptr<QMenu> menu(tree->Tree().MakeContextMenu(c.item));
            QCOMPARE(tree->Tree().currentItem(), tree->Tree().ItemOf(c.item)); // a right click selects
            const QList<QAction*> actions = menu->actions();
            // All three entries are present for each item, in the order add, remove, rename; what
            // the item does not allow is disabled, not left out.
            QCOMPARE(actions.size(), 3);
            QCOMPARE(actions[0]->text(), QStringLiteral("&Add\tCtrl+A"));
            QCOMPARE(actions[0]->isEnabled(), c.add);
            QCOMPARE(actions[1]->isEnabled(), c.remove);
            QCOMPARE(actions[2]->isEnabled(), c.rename);
        }
    }

    void ctrlAOnTheChannelsFolderAddsAChannelAndPutsTheCursorInItsName()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        tree->Tree().setFocus(Qt::TabFocusReason);
        tree->Tree().setCurrentItem(tree->Tree().ItemOf(tree->Model().ChannelsFolder()));
        QTRY_VERIFY(tree->Tree().hasFocus());
        QTest::keyClick(&tree->Tree(), Qt::Key_A, Qt::ControlModifier);
        // The template's eight channels become nine, and the new one goes to the end, so the page
        // shows index 8.
        QCOMPARE(tree->Model().Get(tree->Model().ChannelsFolder()).children.size(), std::size_t(9));
        QCOMPARE(child->CurrentPageKind(), 6);
        QCOMPARE(child->ChannelIndex(), 8);
        // The focus request is delivered after the event: the name field, its text selected.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->property("controlId").toUInt()
                                                 : 0u,
                     1085u);
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(name);
        // With the whole name selected, the first key typed replaces the suggested name.
        QCOMPARE(name->selectedText(), name->text());
        QVERIFY(!name->text().isEmpty());
        QVERIFY(answers.shown.empty());
    }

    void theKeyboardMovesBetweenTheTreeAndThePage()
    {
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::TreeView* tree = TreeOf(child);
        tree->Tree().setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tree->Tree().hasFocus());
        QTest::keyClick(&tree->Tree(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        // QVERIFY2 is used so that a failure tells the name and class of the widget that got the
        // focus instead.
        QVERIFY2(focused->property("controlId").toUInt() == 1066u,
                 qPrintable(focused->objectName() + QLatin1Char(' ') +
                            QString::fromLatin1(focused->metaObject()->className())));
        QTest::keyClick(focused, Qt::Key_Backtab);
        QTRY_VERIFY(tree->Tree().hasFocus());
        // Focus given to the page as a whole lands on its first control.
        PageOf(child)->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget()->property("controlId").toUInt(), 1066u);
    }

    void thePageIsWalkedWithTheKeyboardInLayoutOrder()
    {
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        binder::PageView* page = PageOf(child);
        QWidget* first = page->Form().WidgetOf(1066);
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        QStringList names;
        QList<uint> order;
        // Each step records the focused control before sending Tab, so six steps give six ids and
        // the control reached by the last Tab is not looked at.
        for (int step = 0; step < 6; ++step) {
            QWidget* focused = QApplication::focusWidget();
            order << focused->property("controlId").toUInt();
            names << focused->accessibleName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        // The ids are not in rising order, as 1066 comes before 1011, so a walk sorted by id would
        // fail here.
        QCOMPARE(order, (QList<uint>{1066, 1011, 1012, 1014, 1015, 1016}));
        QCOMPARE(names.first(), QStringLiteral("Regional Code"));
        QCOMPARE(names.last(), QStringLiteral("Maximum Channel"));
    }
};

QTEST_MAIN(ProfileWindowTest)
#include "ProfileWindowTest.moc"
