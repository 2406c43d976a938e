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

struct Shot {
    int kind;
    const char* name;
};
constexpr Shot kShots[] = {
    {1, "general-settings"}, {2, "audio-settings"}, {3, "buttons"},
    {8, "customized-pl"},    {9, "customized-dpl"},
};

} // namespace

class SettingsPagesTest : public QObject {
    Q_OBJECT

private:
    testing::PictureWindow m_window;

    ChildFrame* Open(const QString& model) { return m_window.Open(model); }
    static QWidget* Widget(ChildFrame* child, pages::ControlId id)
    {
        auto* page = dynamic_cast<binder::PageView*>(child->GetCurrentPage());
        return page ? page->Form().WidgetOf(id) : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::StartCore());
        binder::InstallBinder();
    }

    void cleanup()
    {
        m_window.Close();
        text::UnloadLanguageResource();
        CurrentProductSettings().SetLanguage("English", ".");
    }

    void everySettingsPage_data()
    {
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
            if (offered.count(shot.kind) == 0)
                continue;
            QVERIFY(child->SwitchPage(pages::MakeItemData(static_cast<pages::PageKind>(shot.kind))));
            QApplication::processEvents();
            QCOMPARE(child->CurrentPageKind(), shot.kind);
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
        QApplication::clipboard()->setText(QStringLiteral("9876"));
        QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(password->text().isEmpty());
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
        QTest::keyClicks(field, "67.05x");
        QCOMPARE(field->text(), QStringLiteral("67.0"));
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_COMPARE(child->Document().Root().GetChildByName("setting").GetAttributeText("PLcode124"),
                     std::string("670"));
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
        QCOMPARE(preset1->geometry().top(), buttonA->geometry().top());
        QVERIFY(preset1->geometry().left() > buttonA->geometry().right());
        QVERIFY(answers.shown.empty());
    }
};

QTEST_MAIN(SettingsPagesTest)
#include "SettingsPagesTest.moc"
