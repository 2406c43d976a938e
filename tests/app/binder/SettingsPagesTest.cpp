// The general settings, audio, buttons and customized code pages in the real profile window
// (binder views, offscreen platform) for a display, a rotary and a repeater model: pictures
// of every page, and what only the widgets show: the password fields mask their digits and
// take no paste and no context menu, the radio picture is drawn, a sub-setting stands beside
// its button.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PageSeam.h"
#include "app/binder/BinderViews.h"
#include "app/binder/InstallBinder.h"
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "pages/CButtonsView.h"
#include "pages/CCustomizedPLView.h"
#include "pages/CSettingView.h"
#include "platform/text/StringTable.h"
#include "tests/app/binder/PictureWindow.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QtTest>

#include <set>

using namespace trelk;
using namespace trelk::app;

namespace {

// Each test opens a template in a PictureWindow, switches the child frame to a page by item data
// made from its kind, lets pending events run and then finds the controls by id through the page's
// form. The checks read the live widgets, such as their geometry, text and focus, and the
// attributes of the document's "setting" element where typed or chosen values end up. Language and
// button list belong to the whole program, not to a window: cleanup puts English back after each
// test, and the French test also restores the button list itself.
struct Shot {
    int kind;
    const char* name;
};
// The kinds are PageKind values and the names become part of the picture files. The list covers
// all models together; kinds that a model's tree does not offer are skipped.
constexpr Shot kShots[] = {
    {1, "general-settings"}, {2, "audio-settings"}, {3, "buttons"},
    {8, "customized-pl"},    {9, "customized-dpl"},
};

} // namespace

class SettingsPagesTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests in turn. Each Open puts a new main window in place of the old one, so
    // earlier ChildFrame and widget pointers are dead after it.
    testing::PictureWindow m_window;

    ChildFrame* Open(const QString& model) { return m_window.Open(model); }
    // Searches the current page alone, so switch to the page before asking for its controls. Null
    // when that page is not the binder's.
    static QWidget* Widget(ChildFrame* child, pages::ControlId id)
    {
        auto* page = dynamic_cast<binder::PageView*>(child->GetCurrentPage());
        return page ? page->Form().WidgetOf(id) : nullptr;
    }
    // Runs the pending events after the switch, so that positions and visibility are settled
    // before a test measures them. Null is handed on when the profile did not open.
    ChildFrame* OpenButtons(const QString& model)
    {
        ChildFrame* child = Open(model);
        if (child) {
            child->SwitchPage(pages::MakeItemData(pages::PageKind::Buttons));
            QApplication::processEvents();
        }
        return child;
    }
    // The installed button list read afresh: the pages localise a newly loaded list again
    // (once per program run otherwise, in the language the program started with).
    static bool ReloadButtonList()
    {
        ProductSettings& settings = CurrentProductSettings();
        std::optional<xml::Document> list = LoadSettingDoc("ButtonList.stv", true);
        // Leaves before anything is replaced, so a list that cannot be loaded keeps the current
        // settings as they are.
        if (!list)
            return false;
        // The documents can only be set together here, so the other four are passed back unchanged
        // around the new button list.
        settings.SetDocuments(settings.VisibilitySettings(), *list, settings.RegionSettings(),
                              settings.HelpMapSettings(), settings.ConversionSettings());
        return true;
    }

private slots:
    void initTestCase()
    {
        // The core has to be running before the binder is installed, and a failure here keeps the
        // tests from running at all.
        QVERIFY(testing::StartCore());
        binder::InstallBinder();
    }

    void cleanup()
    {
        // The window goes first, so that no page is still open while the texts and the language
        // change under it.
        m_window.Close();
        text::UnloadLanguageResource();
        // Undoes the German setting of a data row; after the other tests it sets what is already
        // there.
        CurrentProductSettings().SetLanguage("English", ".");
    }

    void everySettingsPage_data()
    {
        // The test function runs once for each row, with cleanup after each, so a German row does
        // not colour the one that follows.
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("german");
        QTest::newRow("display") << QStringLiteral("KUD41904") << false;
        QTest::newRow("rotary") << QStringLiteral("KUR51612") << false;
        QTest::newRow("repeater") << QStringLiteral("KUP50270") << false;
        // The longest labels: German, on the display and the repeater model.
        QTest::newRow("display-german") << QStringLiteral("KUD41904") << true;
        QTest::newRow("repeater-german") << QStringLiteral("KUP50270") << true;
    }

    void everySettingsPage()
    {
        QFETCH(QString, model);
        QFETCH(bool, german);
        if (german) {
            // The texts have to be loaded before the profile opens, so that the tree and the pages
            // are built with the German labels.
            QVERIFY(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_de.txt").loaded);
            CurrentProductSettings().SetLanguage("German", ",");
        }
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(model);
        QVERIFY(child);
        // The pages the tree offers for the model (the customized codes only where the
        // model has them).
        std::set<int> offered;
        const pages::CZantTrelkTreeView& tree = child->Model().Tree();
        for (int item : tree.ItemsInOrder())
            offered.insert(pages::ItemPageKind(tree.Get(item).data));
        for (const Shot& shot : kShots) {
            // Asking for a page the tree does not offer is not part of this test, so a model
            // without customized codes simply gives fewer pictures.
            if (offered.count(shot.kind) == 0)
                continue;
            QVERIFY(child->SwitchPage(pages::MakeItemData(static_cast<pages::PageKind>(shot.kind))));
            QApplication::processEvents();
            QCOMPARE(child->CurrentPageKind(), shot.kind);
            // The buttons page of the display model becomes "page-buttons-KUD41904", with "-de"
            // added in German, so the two languages do not overwrite each other's pictures.
            const QString name =
                QStringLiteral("page-%1-%2%3")
                    .arg(QString::fromLatin1(shot.name), model, german ? QStringLiteral("-de") : QString());
            QVERIFY2(!testing::SaveScreenshot(m_window.Frame(), name).isEmpty(), qPrintable(name));
        }
        QVERIFY2(answers.shown.empty(), answers.shown.empty() ? "" : answers.shown.front().text.c_str());
    }

    void passwordFieldsMaskAndRefusePaste()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::GeneralSettings)));
        QApplication::processEvents();
        auto* password = qobject_cast<QLineEdit*>(Widget(child, pages::CSettingView::kPassword));
        QVERIFY(password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->contextMenuPolicy(), Qt::NoContextMenu);
        QCOMPARE(password->maxLength(), 4);
        password->setFocus();
        QTRY_VERIFY(password->hasFocus());
        // Four digits fit the field's limit of four, so an empty field after Ctrl+V means the
        // paste was refused and not merely cut.
        QApplication::clipboard()->setText(QStringLiteral("9876"));
        QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(password->text().isEmpty());
        // The letter is dropped and typing goes on: "12a3" leaves "123", one short of the limit,
        // so the length plays no part in the result.
        QTest::keyClicks(password, "12a3");
        QCOMPARE(password->text(), QStringLiteral("123"));
        QVERIFY(answers.shown.empty());
    }

    void plToneTypedIntoTheWidgetIsCutAndWritten()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::CustomizedPL)));
        QApplication::processEvents();
        auto* field = qobject_cast<QLineEdit*>(Widget(child, pages::CCustomizedPLView::FieldId(0)));
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        // Of the six characters, "67.0" stays; the second decimal and the letter are both dropped
        // while typing.
        QTest::keyClicks(field, "67.05x");
        QCOMPARE(field->text(), QStringLiteral("67.0"));
        // A letter typed in the middle goes, and the cursor stays where the user types.
        field->setCursorPosition(1);
        QTest::keyClicks(field, "y");
        QCOMPARE(field->text(), QStringLiteral("67.0"));
        QCOMPARE(field->cursorPosition(), 1);
        QTest::keyClick(field, Qt::Key_End);
        // Leaving the field is what writes its value, so the document is checked only after Tab.
        QTest::keyClick(field, Qt::Key_Tab);
        // The document holds the tone without its decimal point: "67.0" is stored as "670". The
        // first field belongs to the attribute PLcode124.
        QTRY_COMPARE(child->Document().Root().GetChildByName("setting").GetAttributeText("PLcode124"),
                     std::string("670"));
        QVERIFY(answers.shown.empty());
    }

    // A left click on the page's background gives the title the focus, so the field that
    // had it is left and its text written, as Tab would.
    void backgroundClickWritesTheFieldThatHadTheFocus()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::CustomizedPL)));
        QApplication::processEvents();
        auto* field = qobject_cast<QLineEdit*>(Widget(child, pages::CCustomizedPLView::FieldId(0)));
        QVERIFY(field);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, "71.9");
        auto* canvas = child->findChild<QWidget*>(QStringLiteral("pageCanvas"));
        QVERIFY(canvas);
        // Two pixels inside the lower right corner, where the click meets the bare canvas and not
        // a control. A click on another field would move the focus by itself and prove nothing
        // about the background.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() - 2, canvas->height() - 2));
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(QApplication::focusWidget(), Widget(child, pages::CCustomizedPLView::kTitle));
        // "71.9" arrives as "719", the same form as when the field is left with Tab.
        QTRY_COMPARE(child->Document().Root().GetChildByName("setting").GetAttributeText("PLcode124"),
                     std::string("719"));
        QVERIFY(answers.shown.empty());
    }

    void buttonsPageDrawsTheRadioAndMovesSubSettings()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::Buttons)));
        QApplication::processEvents();
        auto* picture = qobject_cast<QLabel*>(Widget(child, pages::CButtonsView::kPicture));
        QVERIFY(picture);
        QVERIFY(!picture->pixmap().isNull());
        QWidget* buttonA = Widget(child, pages::CButtonsView::kButtonA);
        QWidget* preset1 = Widget(child, pages::CButtonsView::kPreset1);
        QVERIFY(buttonA && preset1 && preset1->isVisible());
        // Equal tops and a left edge beyond the button's right edge put the preset on the same
        // row, to the right of Button A. Geometry is relative to the parent widget, so such
        // comparisons suit controls that share one.
        QCOMPARE(preset1->geometry().top(), buttonA->geometry().top());
        QVERIFY(preset1->geometry().left() > buttonA->geometry().right());
        QVERIFY(answers.shown.empty());
    }
    // A rotary radio: the call tone list beside Button A, the presets beside B and C, and no
    // sub-setting over the radio picture.
    void buttonsPageOfARotaryModelKeepsThePictureClear()
    {
        using C = pages::CButtonsView;
        testing::ScriptedAnswers answers;
        ChildFrame* child = OpenButtons(QStringLiteral("KUR51612"));
        QVERIFY(child);
        auto* picture = qobject_cast<QLabel*>(Widget(child, C::kPicture));
        QVERIFY(picture && !picture->pixmap().isNull());
        QWidget* buttonA = Widget(child, C::kButtonA);
        auto* label = qobject_cast<QLabel*>(Widget(child, C::kCallToneLabel));
        QVERIFY(buttonA && label && label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Call Tone"));
        QVERIFY(label->geometry().left() >= buttonA->geometry().right());
        // The centres are compared because a label and a drop-down can differ in height; four
        // pixels of difference are accepted.
        QVERIFY(qAbs(label->geometry().center().y() - buttonA->geometry().center().y()) <= 4);
        for (pages::ControlId id : {C::kPreset1, C::kPreset2, C::kCallTone, C::kScrambleMode}) {
            QWidget* widget = Widget(child, id);
            QVERIFY(widget);
            // A hidden sub-setting may lie anywhere, even over the picture, so only the visible
            // ones are checked.
            if (widget->isVisible())
                QVERIFY2(!widget->geometry().intersects(picture->geometry()),
                         qPrintable(QString::number(id)));
        }
        QVERIFY(answers.shown.empty());
    }

    // The longest texts of the Buttons page are French: nothing is cut off.
    void buttonsPageInFrench()
    {
        using C = pages::CButtonsView;
        QVERIFY(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
        // Comes after the French texts are loaded and before the window opens: the fresh list is
        // localised with the language in force, and the page then fills its drop-downs from it.
        QVERIFY(ReloadButtonList());
        {
            testing::ScriptedAnswers answers;
            ChildFrame* child = OpenButtons(QStringLiteral("KUD41904"));
            QVERIFY(child);
            auto* side2 = qobject_cast<QComboBox*>(Widget(child, C::kSide2));
            QVERIFY(side2);
            QCOMPARE(side2->currentText(), QStringLiteral("Balayage/Suppression de canal parasite"));
            // Every entry is measured, not just the current one, with 24 pixels kept for the parts
            // of the drop-down beside its text.
            for (int i = 0; i < side2->count(); ++i)
                QVERIFY2(side2->fontMetrics().horizontalAdvance(side2->itemText(i)) + 24 <= side2->width(),
                         qPrintable(side2->itemText(i)));
            for (pages::ControlId id : {C::kKeypadLockLabel, C::kSide1Label, C::kPreset1Label,
                                        C::kPreset2Label, C::kScrambleLabel, C::kCallToneLabel}) {
                auto* label = qobject_cast<QLabel*>(Widget(child, id));
                QVERIFY(label);
                // A label needs no such allowance, so its text may fill the full width.
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            }
            QWidget* reset = Widget(child, C::kReset);
            QVERIFY(reset->sizeHint().width() <= reset->width());
            QVERIFY(!testing::SaveScreenshot(m_window.Frame(), QStringLiteral("page-buttons-KUD41904-french"))
                         .isEmpty());
            QVERIFY(answers.shown.empty());
            // Called by hand so that the window is closed before the button list is replaced
            // below. The test framework calls it again afterwards, when Close finds no window and
            // has nothing to do.
            cleanup();
        }
        text::UnloadLanguageResource();
        // With the French texts unloaded, a second fresh list lets later tests see the button
        // names without the French ones.
        QVERIFY(ReloadButtonList());
    }

    // A feature chosen with the keyboard in a real drop-down reaches the profile and brings its
    // sub-setting beside the button; one another button holds is refused (281) and the
    // drop-down shows the stored feature again.
    void buttonsPageFeatureChosenWithTheKeyboard()
    {
        using C = pages::CButtonsView;
        testing::ScriptedAnswers answers;
        ChildFrame* child = OpenButtons(QStringLiteral("KUD41904"));
        QVERIFY(child);
        auto* buttonC = qobject_cast<QComboBox*>(Widget(child, C::kButtonC));
        QVERIFY(buttonC);
        QCOMPARE(buttonC->accessibleName(), QStringLiteral("Button C"));
        QCOMPARE(buttonC->currentText(), QStringLiteral("Backlight"));
        // Two entries up from Backlight.
        QCOMPARE(buttonC->itemText(buttonC->currentIndex() - 2), QStringLiteral("Scramble"));
        buttonC->setFocus();
        // Up moves a closed drop-down by one entry without opening it, so two presses lead from
        // Backlight to Scramble.
        QTest::keyClick(buttonC, Qt::Key_Up);
        QTest::keyClick(buttonC, Qt::Key_Up);
        QApplication::processEvents();
        // The profile stores the feature as a number in text form; "12" is the value for Scramble
        // on Button C.
        QCOMPARE(child->Document().Root().GetChildByName("setting").GetAttributeText("lower_right_but"),
                 std::string("12"));
        QVERIFY(child->Document().IsModified());
        QWidget* mode = Widget(child, C::kScrambleMode);
        QVERIFY(mode->isVisible());
        QVERIFY(mode->geometry().left() > buttonC->geometry().right());
        QVERIFY(qAbs(mode->geometry().top() - buttonC->geometry().top()) <= 2);
        QVERIFY(!testing::SaveScreenshot(m_window.Frame(), QStringLiteral("page-buttons-scramble-on-c"))
                     .isEmpty());

        // From here on only the messages brought by the Home key are counted.
        answers.shown.clear();
        QCOMPARE(buttonC->itemText(0), QStringLiteral("Monitor"));
        // Home goes straight to the first entry, Monitor, which another button already holds, so
        // the choice is turned down.
        QTest::keyClick(buttonC, Qt::Key_Home);
        QApplication::processEvents();
        QCOMPARE(buttonC->currentText(), QStringLiteral("Scramble"));
        // Checked before front() is used: a failed comparison leaves the test, so an empty list is
        // never read.
        QCOMPARE(answers.shown.size(), std::size_t{1});
        QCOMPARE(answers.shown.front().messageId, 281);
    }
};

QTEST_MAIN(SettingsPagesTest)
#include "SettingsPagesTest.moc"
