// The radio commands through the desktop program's windows against real trelk-radio-sim
// processes: Read into a new profile window, Save, Write back, Read over the open profile,
// and a cable pulled in the middle of a write. The cable monitor of the window finds the
// simulated cable as it would a real one.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/PasswordDialog.h"
#include "app/QtText.h"
#include "app/ReadWriteDialog.h"
#include "document/ProfileDocument.h"
#include "platform/cable/CableDriver.h"
#include "platform/cable/SimCableDriver.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "sim/RadioImageFile.h"
#include "tests/app/support/AppTestEnvironment.h"
#include "tests/app/support/Screenshots.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace trelk;
using namespace trelk::app;
using Outcome = TransferOrchestrator::Outcome;

class RadioCommandsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_radios;
    std::unique_ptr<MainFrame> m_frame;
    bool m_progressPictured = false;
    int m_dialogs = 0;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // A simulator on cable0 serving a template's radio image; its memory is saved to saveTo
    // when it ends.
    QProcess* StartRadio(const QString& model, const QStringList& options = {},
                         const QString& saveTo = QString())
    {
        QDir().mkpath(Path(QStringLiteral("cables")));
        const QString socket = Path(QStringLiteral("cables/cable0"));
        QStringList args = {QStringLiteral("--image"),
                            QStringLiteral(TRELK_SOURCE_DIR "/data/sim/templates/") + model +
                                QStringLiteral(".img"),
                            QStringLiteral("--socket"), socket};
        if (!saveTo.isEmpty())
            args << QStringLiteral("--save") << saveTo;
        args << options;
        auto radio = std::make_unique<QProcess>();
        radio->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        radio->start(QStringLiteral(TRELK_RADIO_SIM_PATH), args);
        if (!radio->waitForStarted(5000))
            return nullptr;
        if (!testing::WaitFor([&] { return QFile::exists(socket + QStringLiteral(".desc")); }, 10000))
            return nullptr;
        m_radios.push_back(std::move(radio));
        return m_radios.back().get();
    }

    void StopRadios()
    {
        for (auto& radio : m_radios) {
            radio->terminate();
            radio->waitForFinished(5000);
        }
        m_radios.clear();
    }

    // Runs a radio command to its end: the progress dialog is confirmed as soon as it allows.
    Outcome RunCommand(int command, int timeoutMs = 60000)
    {
        m_frame->Trigger(command);
        testing::WaitFor([&] { return m_frame->Orchestrator().LastOutcome() != Outcome::Running; },
                         timeoutMs);
        return m_frame->Orchestrator().LastOutcome();
    }

    bool WaitForCable()
    {
        return testing::WaitFor(
            [&] {
                m_frame->UpdateCommandUi();
                return m_frame->Action(kCmdRead)->isEnabled();
            },
            15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testing::StartCore());
        QVERIFY(m_dir.isValid());
        cable::SetDefaultCableDriver(
            std::make_shared<cable::SimCableDriver>(Path(QStringLiteral("cables")).toStdString()));
        ReadWriteDialog::SetObserver([this](ReadWriteDialog& dialog) {
            ++m_dialogs;
            if (!m_progressPictured && dialog.Bar()->value() > 0 && dialog.Bar()->value() < 100) {
                m_progressPictured = true;
                testing::SaveScreenshot(&dialog, QStringLiteral("progress-dialog"), false);
            }
            if (dialog.OkButton()->isEnabled())
                testing::SaveScreenshot(&dialog, QStringLiteral("progress-dialog-done"), false);
            // Escape and the close button do nothing while the transfer runs.
            if (!dialog.OkButton()->isEnabled()) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
                QVERIFY(dialog.isVisible());
            }
            if (dialog.OkButton()->isEnabled())
                QTimer::singleShot(0, dialog.OkButton(), &QPushButton::click);
        });
    }

    void init()
    {
        m_frame = std::make_unique<MainFrame>(true);
        m_frame->Orchestrator().SetResetWait(std::chrono::milliseconds(100));
        m_frame->resize(1024, 700);
        m_frame->show();
    }

    void cleanup()
    {
        for (ChildFrame* child : m_frame->Children())
            child->Document().SetModified(false);
        m_frame.reset();
        StopRadios();
        MainFrame::SetFileChooser(nullptr);
    }

    void cleanupTestCase() { ReadWriteDialog::SetObserver(nullptr); }

    void readSaveWriteRead()
    {
        QVERIFY(StartRadio(QStringLiteral("KUD41904"), {}, Path(QStringLiteral("after.img"))));
        QVERIFY(WaitForCable());
        QCOMPARE(m_frame->CablePane()->text(), Msg(kMsgCableConnected));
        // Write needs a profile window even with a cable.
        QVERIFY(!m_frame->Action(kCmdWrite)->isEnabled());

        testing::ScriptedAnswers answers;
        QCOMPARE(RunCommand(kCmdRead), Outcome::Succeeded);
        QVERIFY(answers.shown.empty());
        QCOMPARE(m_frame->CountOpenDocuments(), 1);
        ChildFrame* child = m_frame->ActiveChild();
        QCOMPARE(child->Document().ModelCode(), std::string("KUD41904"));
        QVERIFY(child->Document().IsModified());
        QVERIFY(m_progressPictured);

        const QString saved = Path(QStringLiteral("read.ky0"));
        MainFrame::SetFileChooser([&](bool, const QString&) { return saved; });
        QVERIFY(m_frame->SaveDocument(*child, false));
        QVERIFY(!child->Document().IsModified());

        QVERIFY(WaitForCable());
        QCOMPARE(RunCommand(kCmdWrite), Outcome::Succeeded);
        // The write went through the dialog: the only messages were informative ones.
        for (const auto& shown : answers.shown)
            QVERIFY2((shown.style & kPromptIconMask) == kPromptInformation, shown.text.c_str());

        // Reading with a profile window open asks where the radio's profile goes: No
        // overwrites the open one, which is then modified and rebuilt.
        QVERIFY(WaitForCable());
        answers.Clear();
        answers.answers = {PromptAnswer::No};
        QCOMPARE(RunCommand(kCmdRead), Outcome::Succeeded);
        QCOMPARE(answers.Ids(), std::vector<int>{kMsgNewOrOverwrite});
        QCOMPARE(m_frame->CountOpenDocuments(), 1);
        QVERIFY(m_frame->ActiveChild()->Document().IsModified());
        QCOMPARE(m_frame->ActiveChild()->CurrentPageKind(), 0);
    }

    void resetAndAFactoryResetAnsweredNo()
    {
        QVERIFY(StartRadio(QStringLiteral("KUP50273")));
        QVERIFY(WaitForCable());
        testing::ScriptedAnswers answers;
        QCOMPARE(RunCommand(kCmdReset), Outcome::Succeeded);
        QVERIFY(answers.shown.empty());
        // Factory Reset asks first; No starts nothing and leaves the commands as they were.
        QVERIFY(WaitForCable());
        answers.answers = {PromptAnswer::No};
        m_frame->Trigger(kCmdFactoryReset);
        QCOMPARE(answers.Ids(), std::vector<int>{kMsgFactoryResetQuestion});
        QVERIFY(!m_frame->Orchestrator().IsTransferRunning());
        m_frame->UpdateCommandUi();
        QVERIFY(m_frame->Action(kCmdRead)->isEnabled());
        QVERIFY(m_frame->Action(kCmdFactoryReset)->isEnabled());
    }

    void cablePulledInTheMiddleOfAWrite()
    {
        // The cable goes after 900 answer bytes: within the frequency records.
        QVERIFY(
            StartRadio(QStringLiteral("KUD41904"), {QStringLiteral("--fault"), QStringLiteral("pull:900")}));
        QVERIFY(WaitForCable());
        ChildFrame* child = m_frame->OpenDocumentFile(testing::TemplatePath(QStringLiteral("KUD41904")));
        QVERIFY(child);
        child->SetModified();
        testing::ScriptedAnswers answers;
        QCOMPARE(RunCommand(kCmdWrite), Outcome::Failed);
        // One failure, one message: the radio holds part of the profile.
        int failures = 0;
        for (const auto& shown : answers.shown)
            if ((shown.style & kPromptIconMask) != kPromptInformation)
                ++failures;
        QCOMPARE(failures, 1);
        QVERIFY(answers.Saw(800));
        // The profile and its unsaved edits are kept; the window goes on.
        QCOMPARE(m_frame->CountOpenDocuments(), 1);
        QVERIFY(m_frame->ActiveChild()->Document().IsModified());
        // The worker ends the transfer once its reset attempt on the pulled cable is over.
        QTRY_VERIFY_WITH_TIMEOUT(!m_frame->Orchestrator().IsTransferRunning(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->CablePane()->text() != Msg(kMsgTransferring), 5000);
    }

    void passwordIsAskedAndAWrongOneRefused()
    {
        // A radio with a codeplug password: the wrong one is refused with 279, then Cancel.
        sim::RadioMemory memory =
            sim::RadioImageFile::Load(TRELK_SOURCE_DIR "/data/sim/templates/KUD41904.img");
        for (std::uint32_t i = 0; i < 4; ++i)
            memory.Set(0x10009 + i, static_cast<std::uint8_t>("1234"[i]));
        const QString image = Path(QStringLiteral("locked.img"));
        sim::RadioImageFile::Save(memory, image.toStdString());
        QDir().mkpath(Path(QStringLiteral("cables")));
        auto radio = std::make_unique<QProcess>();
        radio->start(QStringLiteral(TRELK_RADIO_SIM_PATH),
                     {QStringLiteral("--image"), image, QStringLiteral("--socket"),
                      Path(QStringLiteral("cables/cable0"))});
        QVERIFY(radio->waitForStarted(5000));
        QVERIFY(testing::WaitFor([&] { return QFile::exists(Path(QStringLiteral("cables/cable0.desc"))); },
                                 10000));
        m_radios.push_back(std::move(radio));
        QVERIFY(WaitForCable());

        // The password dialog is answered when it comes up: first a wrong password, then the
        // right one (typed with letters and extra digits, which the field does not take).
        QStringList typed = {QStringLiteral("9999"), QStringLiteral("1234")};
        int asked = 0;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<PasswordDialog*>(QApplication::activeModalWidget());
            if (!dialog || typed.isEmpty() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++asked;
            QTest::keyClicks(dialog->Field(), typed.takeFirst() + QStringLiteral("x99"));
            QCOMPARE(dialog->Field()->text().size(), 4);
            testing::SaveScreenshot(dialog, QStringLiteral("password-dialog"));
            dialog->accept();
        });
        poll.start();
        testing::ScriptedAnswers answers;
        QCOMPARE(RunCommand(kCmdRead), Outcome::Succeeded);
        QCOMPARE(asked, 2);
        QCOMPARE(answers.Ids(), std::vector<int>{kMsgWrongPassword});
        QCOMPARE(m_frame->Orchestrator().EnteredPassword(), std::string("1234"));
    }
};

QTEST_MAIN(RadioCommandsTest)
#include "RadioCommandsTest.moc"
