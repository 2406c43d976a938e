// The trelk program as a process: start-up and its failures, two instances sharing one
// simulated cable, and the session bus's open request reaching a running instance.

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/DesktopService.h"
#include "app/MainFrame.h"
#include "link/CableMonitor.h"
#include "platform/cable/CableDriver.h"
#include "platform/cable/SimCableDriver.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "tests/app/support/AppTestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace trelk;
using namespace trelk::app;

namespace {

// The result of one finished child process. A run that could not start or had to be killed keeps
// code -1 and empty texts, which matches no expected exit code here.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

} // namespace

// The program runs as a separate process in each test. The polling test also creates a MainFrame
// in the test process, so that this window and a separate program compete for the same poller
// lock.
class ProgramProcessTest : public QObject {
    Q_OBJECT

private:
    // Configurations, home directories, profiles and the cable directory of the tests lie in here
    // and go away with the test object. The tests share it, so a file or home that must start
    // fresh needs a name of its own.
    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Starts from the environment of the test run and overrides what the tests depend on: messages
    // go to stderr, where they can be searched, and the offscreen platform needs no display. With
    // an empty machineConfig, TRELK_MACHINE_CONFIG stays as it was inherited.
    QProcessEnvironment Environment(const QString& machineConfig = QString()) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TRELK_MESSAGES"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!machineConfig.isEmpty())
            env.insert(QStringLiteral("TRELK_MACHINE_CONFIG"), machineConfig);
        return env;
    }

    // Blocks until the program ends, then collects its output. QProcess buffers both channels
    // during the wait, so reading them afterwards loses nothing.
    Run Trelk(const QStringList& args, const QProcessEnvironment& env)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TRELK_PROGRAM_PATH), args);
        Run run;
        // False means a timeout as well as a failed start. The second wait lets the killed process
        // end before the QProcess object is destroyed.
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.code = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // A machine hive like the build's, with lines changed.
    QString MachineConfig(const QString& name, const std::function<QString(QString)>& change)
    {
        // An empty path is the failure signal of this method; startUp checks for it before it
        // launches anything.
        QFile in(QStringLiteral(TRELK_BUILD_DIR "/machine.conf"));
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        const QString text = change(QString::fromUtf8(in.readAll()));
        const QString path = Path(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        // The file is closed and flushed when out leaves scope on return, so the text is on disk
        // before a caller hands the path to the program.
        out.write(text.toUtf8());
        return path;
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the tests, which would otherwise
        // work with unusable paths.
        QVERIFY(m_dir.isValid());
        QVERIFY(testing::StartCore());
    }

    // Qt Test calls this first and then runs startUp once per row. Two values are markers, not
    // literal input: DAMAGED-USER in machineLine leaves the machine hive whole and spoils the user
    // hive, and NOT-A-PROFILE in profile is replaced by the path of a file written for that row.
    void startUp_data()
    {
        QTest::addColumn<QString>("machineLine");  // a line of the machine hive to take out
        QTest::addColumn<QString>("profile");      // the profile of the command line
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("messageId");        // the message it shows, 0 for none
        QTest::addColumn<bool>("shown");           // whether the main window came up

        const QString good = QStringLiteral(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0");
        QTest::newRow("plain start") << QString() << QString() << 0 << 0 << true;
        QTest::newRow("profile on the command line") << QString() << good << 0 << 0 << true;
        // Message 0 means no particular text is looked for; the row still requires something on
        // stderr.
        QTest::newRow("refused profile") << QString() << QStringLiteral("NOT-A-PROFILE") << 1 << 0 << false;
        // The quotation marks belong to the value, because lines are matched from their first
        // character.
        QTest::newRow("no default language") << QStringLiteral("\"DefaultLanguage\"") << QString() << 1 << 130 << false;
        QTest::newRow("no installation") << QStringLiteral("\"InstallPath\"") << QString() << 1 << 315 << false;
        // The user's configuration is damaged: the program says which file and line, and
        // leaves the file as it is.
        QTest::newRow("damaged user hive") << QStringLiteral("DAMAGED-USER") << QString() << 1 << 130 << false;
    }

    // Builds a machine hive and a home for the row, adds the damaged file or the broken profile if
    // the row asks for it, runs the program once and compares exit code, stdout and stderr.
    void startUp()
    {
        QFETCH(QString, machineLine);
        QFETCH(QString, profile);
        QFETCH(int, exitCode);
        QFETCH(int, messageId);
        QFETCH(bool, shown);
        // Spaces in the row name become hyphens, so "no installation" writes
        // machine-no-installation.conf and each row has its own hive.
        const QString config = MachineConfig(QStringLiteral("machine-%1.conf").arg(QTest::currentDataTag()).replace(' ', '-'),
                                             [&](QString text) {
                                                 if (machineLine.isEmpty() || machineLine == QLatin1String("DAMAGED-USER"))
                                                     return text;
                                                 QStringList lines = text.split('\n');
                                                 // Drops each line that begins with the given text.
                                                 // For "InstallPath" in its quotes, that entry goes
                                                 // and the remaining lines keep their order.
                                                 lines.removeIf([&](const QString& l) { return l.startsWith(machineLine); });
                                                 return lines.join('\n');
                                             });
        QVERIFY(!config.isEmpty());
        QProcessEnvironment env = Environment(config);
        // A first start of its own: the user hive is seeded from this machine hive.
        const QString home = Path(QStringLiteral("home-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        // Kept in a variable because the same bytes are compared with the file after the run.
        const QByteArray damaged = "garbage [[[\n";
        if (machineLine == QLatin1String("DAMAGED-USER")) {
            // QFile creates a file but not its directories, and on this first start nothing has
            // made them yet.
            QDir().mkpath(home + QStringLiteral("/trelk"));
            QFile user(home + QStringLiteral("/trelk/user.conf"));
            QVERIFY(user.open(QIODevice::WriteOnly));
            user.write(damaged);
        }
        QString argument = profile;
        if (profile == QLatin1String("NOT-A-PROFILE")) {
            argument = Path(QStringLiteral("broken.ky0"));
            QFile broken(argument);
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("<?xml version=\"1.0\"?><nothing/>");
        }
        QStringList args = {QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown")};
        // Without this check a row with no profile would pass an empty string as a real argument.
        if (!argument.isEmpty())
            args << argument;
        const Run run = Trelk(args, env);
        QCOMPARE(run.code, exitCode);
        // Checks both directions: a row that must fail may not have printed the line either.
        QCOMPARE(run.out.startsWith(QStringLiteral("shown ")), shown);
        // Only the first 20 characters are compared, so whatever follows them in the message does
        // not matter.
        if (messageId)
            QVERIFY2(run.err.contains(QString::fromStdString(text::Message(messageId)).left(20)), qPrintable(run.err));
        // Three outcomes: the damaged hive is named and stays byte for byte the same, a shown
        // window comes without "Error" on stderr, and any other failed start must have written
        // something.
        if (machineLine == QLatin1String("DAMAGED-USER")) {
            QVERIFY2(run.err.contains(QStringLiteral("user.conf")), qPrintable(run.err));
            QFile user(home + QStringLiteral("/trelk/user.conf"));
            QVERIFY(user.open(QIODevice::ReadOnly));
            QCOMPARE(user.readAll(), damaged);
        }
        else if (shown)
            QVERIFY2(!run.err.contains(QStringLiteral("Error")), qPrintable(run.err));
        else
            QVERIFY2(!run.err.trimmed().isEmpty(), "a refused profile says why");
    }

    // An unknown TRELK_CABLE is named once at start, with the accepted values; the program
    // comes up and works with the USB cables.
    void unknownCableDriverIsSaidAndTheUsbCablesAreUsed()
    {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("home-bogus-cable")));
        env.insert(QStringLiteral("TRELK_CABLE"), QStringLiteral("bogus"));
        const Run run = Trelk({QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown")}, env);
        QCOMPARE(run.code, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("shown ")), qPrintable(run.err));
        // The complete message with "bogus" filled in is counted, so both a missing and a repeated
        // message fail.
        QCOMPARE(run.err.count(QString::fromStdString(text::FormatMessage(kMsgUnknownCableDriver, "bogus"))),
                 1);
        QVERIFY2(run.err.contains(QString::fromStdString(text::Message(kMsgCableDriverFallback))),
                 qPrintable(run.err));
    }

    // The order matters: the simulator is up first, then the other program takes the poller lock,
    // and only then is the window created here. Later steps reuse this window, which polls by
    // then, to watch transfers of other processes.
    void pollingMovesToTheOtherInstanceWhenThePollerIsKilled()
    {
        // One simulated cable; the other program starts first and polls.
        const QString cables = Path(QStringLiteral("cables"));
        QDir().mkpath(cables);
        QProcess radio;
        radio.start(QStringLiteral(TRELK_RADIO_SIM_PATH),
                    {QStringLiteral("--image"), QStringLiteral(TRELK_SOURCE_DIR "/data/sim/templates/KUR20400.img"),
                     QStringLiteral("--socket"), cables + QStringLiteral("/cable0")});
        QVERIFY(radio.waitForStarted());
        QVERIFY(testing::WaitFor([&] { return QFile::exists(cables + QStringLiteral("/cable0.desc")); }, 10000));
        // Set before the MainFrame exists, so its monitor looks at the simulated cables. The other
        // program gets the same directory through TRELK_CABLE.
        cable::SetDefaultCableDriver(std::make_shared<cable::SimCableDriver>(cables.toStdString()));

        QProcess other;
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("TRELK_CABLE"), QStringLiteral("sim:") + cables);
        other.setProcessEnvironment(env);
        other.start(QStringLiteral(TRELK_PROGRAM_PATH), {QStringLiteral("--no-splash")});
        QVERIFY(other.waitForStarted());
        // The other program's poller holds the poller lock: this window's monitor may not
        // start one of its own.
        QVERIFY(testing::WaitFor([] { return !ipc::NamedMutex(CableMonitor::PollerLockName()).TryAcquire().Held(); }, 10000));
        MainFrame frame(true);
        // The action is only as current as the last UpdateCommandUi, so each round refreshes it
        // first. Read becoming enabled shows that this window learns of the cable without polling
        // itself.
        QVERIFY(testing::WaitFor([&] {
            frame.UpdateCommandUi();
            return frame.Action(kCmdRead)->isEnabled();
        }, 10000));
        // Events keep running during this wait, which gives the monitor time to start a poller if
        // it wrongly could.
        QTest::qWait(1500);
        QVERIFY(!frame.Monitor()->RunsPoller());

        // Killed without a chance to hand over: this one polls within 3 seconds.
        ::kill(static_cast<pid_t>(other.processId()), SIGKILL);
        QVERIFY(other.waitForFinished());
        QVERIFY(testing::WaitFor([&] { return frame.Monitor()->RunsPoller(); }, 3000));
        QVERIFY(testing::WaitFor([&] {
            frame.UpdateCommandUi();
            return frame.Action(kCmdRead)->isEnabled();
        }, 3000));

        // A transfer of another instance (trelkctl here) disables Read in this one.
        QProcess transfer;
        QProcessEnvironment ctlEnv = env;
        transfer.setProcessEnvironment(ctlEnv);
        transfer.start(QStringLiteral(TRELK_BUILD_DIR "/cli/trelkctl"),
                       {QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("by-ctl.ky0"))});
        QVERIFY(transfer.waitForStarted());
        // Has to be seen while trelkctl is still reading, hence before the wait for its end.
        QVERIFY(testing::WaitFor([&] {
            frame.UpdateCommandUi();
            return !frame.Action(kCmdRead)->isEnabled();
        }, 10000));
        QVERIFY(transfer.waitForFinished(60000));
        QCOMPARE(transfer.exitCode(), 0);
        QVERIFY(testing::WaitFor([&] {
            frame.UpdateCommandUi();
            return frame.Action(kCmdRead)->isEnabled();
        }, 5000));
        radio.terminate();
        radio.waitForFinished();

        // An instance killed in the middle of its transfer leaves the "transfer runs" mark
        // behind; without a live holder it is cleared and this window can read again.
        QFile::remove(cables + QStringLiteral("/cable0.desc"));
        // The old description file is removed before this start; a leftover would satisfy the wait
        // below before the new simulator is ready.
        radio.start(QStringLiteral(TRELK_RADIO_SIM_PATH),
                    {QStringLiteral("--image"), QStringLiteral(TRELK_SOURCE_DIR "/data/sim/templates/KUD41904.img"),
                     QStringLiteral("--socket"), cables + QStringLiteral("/cable0"), QStringLiteral("--pace")});
        QVERIFY(radio.waitForStarted());
        QVERIFY(testing::WaitFor([&] { return QFile::exists(cables + QStringLiteral("/cable0.desc")); }, 10000));
        QProcess killed;
        killed.setProcessEnvironment(ctlEnv);
        killed.start(QStringLiteral(TRELK_BUILD_DIR "/cli/trelkctl"),
                     {QStringLiteral("read"), QStringLiteral("-o"), Path(QStringLiteral("never.ky0"))});
        QVERIFY(killed.waitForStarted());
        // The kill comes only after Read is seen disabled, so it falls within the transfer and not
        // before it.
        QVERIFY(testing::WaitFor([&] {
            frame.UpdateCommandUi();
            return !frame.Action(kCmdRead)->isEnabled();
        }, 10000));
        ::kill(static_cast<pid_t>(killed.processId()), SIGKILL);
        QVERIFY(killed.waitForFinished());
        QVERIFY(testing::WaitFor([&] {
            frame.UpdateCommandUi();
            return frame.Action(kCmdRead)->isEnabled();
        }, 5000));
        radio.terminate();
        radio.waitForFinished();
    }

    void openRequestOnTheSessionBusReachesTheRunningInstance()
    {
        // A private session bus for this test.
        QProcess bus;
        // With --nofork the daemon stays the child of this QProcess and can be terminated at the
        // end. --print-address makes it write its address to stdout, which is read below.
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(bus.waitForReadyRead(5000));
        const QString address = QString::fromUtf8(bus.readLine()).trimmed();
        QVERIFY(!address.isEmpty());

        QProcess running;
        QProcessEnvironment env = Environment();
        // Only the child processes get this address, and the client connects to it explicitly, so
        // the user's own session bus is not involved.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        running.setProcessEnvironment(env);
        // The messages go to stderr; merging the channels lets the search further down find them
        // in standard output.
        running.setProcessChannelMode(QProcess::MergedChannels);
        running.start(QStringLiteral(TRELK_PROGRAM_PATH), {QStringLiteral("--no-splash")});
        QVERIFY(running.waitForStarted());

        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("test-client"));
        QVERIFY(client.isConnected());
        const QString name = QString::fromLatin1(DesktopService::kApplicationId);
        QVERIFY(testing::WaitFor([&] { return client.interface()->isServiceRegistered(name).value(); }, 10000));

        // A second program on the same bus keeps out of the name and runs on its own.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(TRELK_PROGRAM_PATH), {QStringLiteral("--no-splash"), QStringLiteral("--quit-when-shown")});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 0);
        // The second program has ended by now, so the name still being registered shows that the
        // first one holds it.
        QVERIFY(client.interface()->isServiceRegistered(name).value());

        // The file manager's request: the running instance opens the profile. A profile that
        // does not load shows its message there (stderr here) and leaves the program running.
        const QString broken = Path(QStringLiteral("not-a-profile.ky0"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><nothing/>");
        // Closed by hand because the object lives until the end of the test, while the running
        // program needs the contents as soon as the request arrives.
        file.close();
        QDBusMessage open = QDBusMessage::createMethodCall(name, QString::fromLatin1(DesktopService::kObjectPath),
                                                           QStringLiteral("org.freedesktop.Application"),
                                                           QStringLiteral("Open"));
        // Open takes a list of URIs, not plain paths, followed by a map of platform data, which is
        // empty here.
        open << QStringList{QUrl::fromLocalFile(broken).toString()} << QVariantMap();
        const QDBusMessage reply = client.call(open, QDBus::Block, 10000);
        // An error or a timeout would come back as another message type. The reply alone does not
        // show that the profile was tried, so the message is awaited separately.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY(testing::WaitFor([&] {
            return running.readAllStandardOutput().contains(QByteArray(text::Message(135).c_str()).left(15));
        }, 10000));
        QCOMPARE(running.state(), QProcess::Running);

        // The program ends before its bus does, and the named client connection is closed in
        // between.
        running.terminate();
        running.waitForFinished(10000);
        QDBusConnection::disconnectFromBus(QStringLiteral("test-client"));
        bus.terminate();
        bus.waitForFinished();
    }
};

QTEST_MAIN(ProgramProcessTest)
#include "ProgramProcessTest.moc"
