// The Buttons page in the real profile window (binder views, offscreen platform) for a
// display and a rotary model: pictures of the page, the radio picture drawn in its frame,
// and a feature chosen in a real drop-down that reaches the profile and brings its
// sub-setting beside the button.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PageSeam.h"
#include "app/binder/BinderViews.h"
#include "app/binder/InstallBinder.h"
#include "document/ProfileDocument.h"
#include "pages/CButtonsView.h"
#include "model/ProductSettings.h"
#include "pages/PageKind.h"
#include "platform/text/StringTable.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QtTest>

using namespace trelk;
using namespace trelk::app;
using C = pages::CButtonsView;

// Each test opens a model's template in a real main window, switches to the Buttons page, and then
// looks at the widgets found by control id or works them with keys. Starting the core and
// installing the binder views happens once, before any window is made. The tests share one window
// slot, which is emptied after each test and each data row. The French test also changes two
// things that outlive a window, the loaded language and the installed button list, and puts both
// back at its end.
class ButtonsPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainFrame> m_frame;

    // Gives null when the template does not open. Every later step is guarded for that, so the
    // caller's own check of the result reports the failure.
    ChildFrame* Open(const QString& model)
    {
        m_frame = std::make_unique<MainFrame>(false);
        m_frame->resize(1180, 820);
        m_frame->show();
        ChildFrame* child = m_frame->OpenDocumentFile(testing::TemplatePath(model));
        // The pictures show the page without the help pane below it.
        if (child && child->IsHelpPaneShown())
            child->ToggleHelpPane();
        // The two sizes add up to more than the window's width, so QSplitter shares out the
        // missing space by their weight. They act as a proportion that favours the page, not as
        // exact pixels.
        if (auto* splitter = child ? child->findChild<QSplitter*>(QStringLiteral("mainSplitter")) : nullptr)
            splitter->setSizes({ChildFrame::kTreeWidth, m_frame->width()});
        if (child) {
            child->SwitchPage(pages::MakeItemData(pages::PageKind::Buttons));
            // Runs the pending events, so that callers read widget positions after the page switch
            // has been worked through.
            QApplication::processEvents();
        }
        return child;
    }
    // Null when the current page is not a binder view. WidgetOf uses the result unchecked, so a
    // binder page must be current before it is called.
    static binder::PageView* PageOf(ChildFrame* child)
    {
        return dynamic_cast<binder::PageView*>(child->GetCurrentPage());
    }
    static QWidget* WidgetOf(ChildFrame* child, pages::ControlId id)
    {
        return PageOf(child)->Form().WidgetOf(id);
    }
    // The installed button list read afresh: the pages localise a newly loaded list again
    // (once per program run otherwise, in the language the program started with).
    static bool ReloadButtonList()
    {
        ProductSettings& settings = CurrentProductSettings();
        std::optional<xml::Document> list = LoadSettingDoc("ButtonList.stv", true);
        if (!list)
            return false;
        // SetDocuments takes all five documents at once, so the other four are handed back as they
        // are and only the button list is replaced. When loading fails the settings stay
        // untouched.
        settings.SetDocuments(settings.VisibilitySettings(), *list, settings.RegionSettings(),
                              settings.HelpMapSettings(), settings.ConversionSettings());
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::StartCore());
        binder::InstallBinder();
    }

    // Qt Test calls this after every test function and data row, also after a failed one. The
    // modified flags are cleared first, so no changed profile is still marked as modified when its
    // window goes. With no window it does nothing, which lets a test call it early itself.
    void cleanup()
    {
        if (m_frame) {
            for (ChildFrame* child : m_frame->Children())
                child->Document().SetModified(false);
        }
        m_frame.reset();
    }

    // The second column is the caption expected beside button A. It must match the label the test
    // picks from the model's prefix: KUD41904 leads to the preset 1 label, KUR51612 to the call
    // tone label.
    void theButtonsPageOfADisplayAndARotaryModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("beside");
        QTest::newRow("display") << QStringLiteral("KUD41904") << QStringLiteral("Preset 1 Channel");
        QTest::newRow("rotary") << QStringLiteral("KUR51612") << QStringLiteral("Call Tone");
    }

    void theButtonsPageOfADisplayAndARotaryModel()
    {
        QFETCH(QString, model);
        QFETCH(QString, beside);
        // Stands before Open, so messages raised while the profile opens count too; the last check
        // wants none.
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(model);
        QVERIFY(child);
        QCOMPARE(child->CurrentPageKind(), static_cast<int>(pages::PageKind::Buttons));
        QVERIFY(PageOf(child));

        // The radio picture is drawn in its frame.
        auto* picture = qobject_cast<QLabel*>(WidgetOf(child, C::kPicture));
        QVERIFY(picture);
        QVERIFY(picture->isVisible());
        QVERIFY(!picture->pixmap().isNull());

        // Button A's sub-setting stands right of its list, on the same line.
        QWidget* buttonA = WidgetOf(child, C::kButtonA);
        auto* label = qobject_cast<QLabel*>(WidgetOf(child, model.startsWith(QStringLiteral("KUD"))
                                                                ? C::kPreset1Label
                                                                : C::kCallToneLabel));
        QVERIFY(buttonA && label);
        QCOMPARE(label->text(), beside);
        QVERIFY(label->isVisible());
        // QRect::right() is left + width - 1, so a label may start right at the list's edge.
        QVERIFY(label->geometry().left() >= buttonA->geometry().right());
        // The centres are compared because the label and the list may differ in height. Centres at
        // 111 and 115 pass, 111 and 116 do not.
        QVERIFY(qAbs(label->geometry().center().y() - buttonA->geometry().center().y()) <= 4);
        // Nothing overlaps the picture.
        for (pages::ControlId id : {C::kPreset1, C::kPreset2, C::kCallTone, C::kScrambleMode}) {
            // Sub-settings that are not on screen are skipped, since their stored position says
            // nothing about what the user sees.
            QWidget* widget = WidgetOf(child, id);
            if (widget && widget->isVisible())
                QVERIFY2(!widget->geometry().intersects(picture->geometry()), qPrintable(QString::number(id)));
        }

        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("page-buttons-%1").arg(model)).isEmpty());
        // The message text is built from the first prompt only if there is one, because front() on
        // an empty list is undefined.
        QVERIFY2(answers.shown.empty(), answers.shown.empty() ? "" : answers.shown.front().text.c_str());
    }

    // The longest texts of the page are French: nothing is cut off.
    void theButtonsPageInFrench()
    {
        // The language must be in place before the list is reloaded and the page opened, as the
        // page translates the fresh list with the texts loaded at that time.
        QVERIFY(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
        QVERIFY(ReloadButtonList());
        {
            testing::ScriptedAnswers answers;
            ChildFrame* child = Open(QStringLiteral("KUD41904"));
            QVERIFY(child);
            auto* side2 = qobject_cast<QComboBox*>(WidgetOf(child, C::kSide2));
            QVERIFY(side2);
            // Proves that the list really is in French; the shorter English texts could pass the
            // width checks below without showing anything.
            QCOMPARE(side2->currentText(), QStringLiteral("Balayage/Suppression de canal parasite"));
            // The widest entry and the labels fit their controls.
            for (int i = 0; i < side2->count(); ++i)
                QVERIFY2(side2->fontMetrics().horizontalAdvance(side2->itemText(i)) + 24 <= side2->width(),
                         qPrintable(side2->itemText(i)));
            for (pages::ControlId id : {C::kKeypadLockLabel, C::kSide1Label, C::kPreset1Label, C::kPreset2Label,
                                        C::kScrambleLabel, C::kCallToneLabel}) {
                auto* label = qobject_cast<QLabel*>(WidgetOf(child, id));
                QVERIFY(label);
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->text()));
            }
            auto* reset = WidgetOf(child, C::kReset);
            // A button needs room for its frame as well as its text, so its whole size hint is
            // compared.
            QVERIFY(reset->sizeHint().width() <= reset->width());
            QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("page-buttons-KUD41904-french")).isEmpty());
            QVERIFY2(answers.shown.empty(), answers.shown.empty() ? "" : answers.shown.front().text.c_str());
            // Closes the window while French is still loaded, so no open page is left when the
            // language and the button list change below. Qt's own call afterwards finds no window.
            cleanup();
        }
        text::UnloadLanguageResource();
        // Without a second reload the list would keep its French names, and the next test looks
        // for "Backlight" and "Scramble".
        QVERIFY(ReloadButtonList());
    }

    void aFeatureChosenInTheDropDownReachesTheProfile()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        QVERIFY(child);
        auto* buttonC = qobject_cast<QComboBox*>(WidgetOf(child, C::kButtonC));
        QVERIFY(buttonC);
        QCOMPARE(buttonC->accessibleName(), QStringLiteral("Button C"));
        QCOMPARE(buttonC->currentText(), QStringLiteral("Backlight"));
        const int scramble = buttonC->findText(QStringLiteral("Scramble"));
        QVERIFY(scramble >= 0);
        // Two entries up from Backlight, with the keyboard.
        QCOMPARE(buttonC->currentIndex() - 2, scramble);
        buttonC->setFocus();
        // The first key press chooses the entry in between, so the page handles two choices; the
        // checks below look at the result of the second.
        QTest::keyClick(buttonC, Qt::Key_Up);
        QTest::keyClick(buttonC, Qt::Key_Up);
        QApplication::processEvents();
        // The profile stores the feature of button C as a number in text form, not as the caption
        // shown in the list.
        QCOMPARE(child->Document().Root().GetChildByName("setting").GetAttributeText("lower_right_but"),
                 std::string("12"));
        QVERIFY(child->Document().IsModified());
        QWidget* mode = WidgetOf(child, C::kScrambleMode);
        QVERIFY(mode->isVisible());
        QVERIFY(mode->geometry().left() > buttonC->geometry().right());
        QVERIFY(qAbs(mode->geometry().top() - buttonC->geometry().top()) <= 2);
        QVERIFY(!testing::SaveScreenshot(m_frame.get(), QStringLiteral("page-buttons-scramble-on-c")).isEmpty());

        // A feature another button holds is refused and the drop-down shows the stored one.
        answers.shown.clear();
        // Home jumps to entry 0, Monitor. The page must put Scramble back and show exactly one
        // message, 281; the list of messages was emptied above so that only this choice counts.
        QTest::keyClick(buttonC, Qt::Key_Home);
        QApplication::processEvents();
        QCOMPARE(buttonC->itemText(0), QStringLiteral("Monitor"));
        QCOMPARE(buttonC->currentText(), QStringLiteral("Scramble"));
        QCOMPARE(answers.shown.size(), std::size_t{1});
        QCOMPARE(answers.shown.front().messageId, 281);
    }
};

QTEST_MAIN(ButtonsPageTest)
#include "ButtonsPageTest.moc"
