// The channel, RF frequency, Channels folder and scan list pages in the real profile window
// (binder views, offscreen platform) for a display and a rotary model: pictures of every
// page, and what only the widgets show: the lists are real drop-downs whose choice reaches
// the profile, and the hidden controls have no widget on screen.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PageSeam.h"
#include "app/binder/InstallBinder.h"
#include "document/ProfileDocument.h"
#include "pages/PageKind.h"
#include "tests/app/binder/PictureWindow.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QSplitter>
#include <QtTest>

using namespace trelk;
using namespace trelk::app;

namespace {

struct Shot {
    int kind;
    int channel;
    const char* name;
};
// Channel 1 of the display template is set to repeater operation first, so both columns
// show in use.
constexpr Shot kShots[] = {
    {4, 0, "rf-frequency"},       {5, 0, "channels"},  {6, 0, "channel-1"},
    {6, 1, "channel-2-repeater"}, {7, 0, "scan-list"},
};

CDataItem Channel(ChildFrame* child, int position)
{
    return child->Document().Root().GetChildByName("channels").GetChildByIndex(position);
}

} // namespace

class ChannelPagesTest : public QObject {
    Q_OBJECT

private:
    testing::PictureWindow m_window;

    ChildFrame* Open(const QString& model) { return m_window.Open(model); }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::StartCore());
        binder::InstallBinder();
    }

    void cleanup() { m_window.Close(); }

    void everyPageOfADisplayAndARotaryModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("display") << QStringLiteral("KUD41904");
        QTest::newRow("rotary") << QStringLiteral("KUR51612");
        QTest::newRow("single-column") << QStringLiteral("KUD21600"); // no repeater operation
    }

    void everyPageOfADisplayAndARotaryModel()
    {
        QFETCH(QString, model);
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(model);
        QVERIFY(child);
        child->Document()
            .Root()
            .GetChildByName("channels")
            .GetChildByIndex(1)
            .Element()
            .SetAttribute("repeater", "1");
        child->Document()
            .Root()
            .GetChildByName("channels")
            .GetChildByIndex(1)
            .Element()
            .SetAttribute("tx_freq_ndx", "2");
        for (const Shot& shot : kShots) {
            QVERIFY(child->SwitchPage(
                pages::MakeItemData(static_cast<pages::PageKind>(shot.kind), shot.channel)));
            QApplication::processEvents();
            QCOMPARE(child->CurrentPageKind(), shot.kind);
            const QString name = QStringLiteral("page-%1-%2").arg(QString::fromLatin1(shot.name), model);
            QVERIFY2(!testing::SaveScreenshot(m_window.Frame(), name).isEmpty(), qPrintable(name));
        }
        QVERIFY2(answers.shown.empty(), answers.shown.empty() ? "" : answers.shown.front().text.c_str());
    }

    void aCodeChosenInTheDropDownReachesTheProfile()
    {
        testing::ScriptedAnswers answers;
        ChildFrame* child = Open(QStringLiteral("KUD41904"));
        QVERIFY(child);
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::Channel, 2)));
        QApplication::processEvents();
        IPageView* page = child->GetCurrentPage();
        QVERIFY(page);
        // The receive code list by its label, as a screen reader finds it.
        QComboBox* rxCode = nullptr;
        for (QComboBox* box : page->Widget()->findChildren<QComboBox*>()) {
            if (box->accessibleName() == QStringLiteral("PL/DPL Code") && box->isEnabled())
                rxCode = box;
        }
        QVERIFY(rxCode);
        QCOMPARE(rxCode->count(), 220);
        QCOMPARE(rxCode->itemText(12), QStringLiteral("12 - 100.0 Hz"));
        rxCode->setFocus();
        QTest::keyClick(rxCode, Qt::Key_Down);
        QApplication::processEvents();
        QCOMPARE(child->Document()
                     .Root()
                     .GetChildByName("channels")
                     .GetChildByIndex(2)
                     .GetAttributeText("rx_code"),
                 std::string("1"));
        QVERIFY(child->Document().IsModified());

        // Opening the drop-down of a receive frequency outside the channel range picks the
        // first listed frequency.
        Channel(child, 4).Element().SetAttribute("rx_freq_ndx", "0");
        Channel(child, 4).Element().SetAttribute("tx_freq_ndx", "1");
        child->Document()
            .Root()
            .GetChildByName("frequencies")
            .GetChildByIndex(0)
            .Element()
            .SetAttribute("freq", "470500000");
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::Channel, 4)));
        QApplication::processEvents();
        QComboBox* rxFrequency = nullptr;
        for (QComboBox* box : child->GetCurrentPage()->Widget()->findChildren<QComboBox*>()) {
            if (box->accessibleName() == QStringLiteral("Frequency (MHz)") && box->isEnabled())
                rxFrequency = box;
        }
        QVERIFY(rxFrequency);
        QCOMPARE(rxFrequency->currentText(), QStringLiteral("Out of range"));
        rxFrequency->showPopup();
        QApplication::processEvents();
        rxFrequency->hidePopup();
        QCOMPARE(Channel(child, 4).GetAttributeText("rx_freq_ndx"), std::string("2"));
        QCOMPARE(rxFrequency->currentText(), QStringLiteral("3 - 469.500000"));

        // The RF frequency page keeps its hidden inputs off the screen.
        QVERIFY(child->SwitchPage(pages::MakeItemData(pages::PageKind::RfFrequency, 0)));
        QApplication::processEvents();
        page = child->GetCurrentPage();
        int shownCombos = 0;
        for (QComboBox* box : page->Widget()->findChildren<QComboBox*>())
            shownCombos += box->isVisibleTo(page->Widget()) ? 1 : 0;
        QCOMPARE(shownCombos, 1); // the compander list only
        QVERIFY(answers.shown.empty());
    }
};

QTEST_MAIN(ChannelPagesTest)
#include "ChannelPagesTest.moc"
