#include "app/TrelkApplication.h"

#include "app/DesktopService.h"
#include "app/MainFrame.h"
#include "app/QtPrompt.h"
#include "app/QtText.h"
#include "app/SplashWindow.h"
#include "app/ToolbarArt.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/cable/CableDriver.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace trelk::app {

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Programming tool for business two-way radios.\n\n"
                       "trelk --report --detailed|--handout PROFILE --pdf OUT.pdf prints a report of a "
                       "profile to a PDF file without any window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(
        QCommandLineOption(QStringLiteral("no-splash"), QStringLiteral("Start without the splash picture.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("quit-when-shown"),
                           QStringLiteral("Print the milliseconds until the main window is shown, then quit "
                                          "(measurements; set TRELK_MESSAGES=stderr for runs without a "
                                          "person).")));
    parser.addPositionalArgument(QStringLiteral("profile"), QStringLiteral("Profile files (.ky0) to open."),
                                 QStringLiteral("[profile...]"));
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "trelk: %s\n", qPrintable(parser.errorText()));
        result.ok = false;
        return result;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        result.exitNow = true;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("trelk %s\n", qPrintable(QCoreApplication::applicationVersion()));
        result.exitNow = true;
        return result;
    }
    result.noSplash = parser.isSet(QStringLiteral("no-splash"));
    result.quitWhenShown = parser.isSet(QStringLiteral("quit-when-shown"));
    result.profiles = parser.positionalArguments();
    return result;
}

namespace {

// TRELK_CABLE naming no driver is said once at start; the program then works with the USB
// programming cables, which is what the user gets without the variable.
void WarnOfAnUnknownCableDriver()
{
    const char* choice = std::getenv("TRELK_CABLE");
    if (!choice || cable::CreateCableDriver(choice))
        return;
    const std::string message = text::FormatMessage(kMsgUnknownCableDriver, choice) + ".\n\n" +
                                text::Message(kMsgCableDriverFallback);
    QtPrompt::Instance().Show(message, kPromptOk | kPromptWarning, kMsgUnknownCableDriver);
}

} // namespace

std::unique_ptr<MainFrame> TrelkStartup::Run(const CommandLine& commandLine, bool startMonitor)
{
    SetCurrentPrompt(&QtPrompt::Instance());
    if (!RunStartupCore(CurrentProductSettings()).ok)
        return nullptr;
    WarnOfAnUnknownCableDriver();
    QApplication::setWindowIcon(ApplicationIcon());

    auto frame = std::make_unique<MainFrame>(startMonitor);
    for (const QString& profile : commandLine.profiles) {
        // A named profile that is not opened ends start-up; what refused it has been shown.
        if (!frame->OpenDocumentFile(profile))
            return nullptr;
    }
    if (!commandLine.noSplash)
        SplashWindow::ShowAndWait(QPixmap(ToQt(config::InstallFilePath("artwork/splash.png"))));
    frame->showMaximized();
    return frame;
}

namespace {

// From the kernel's start time of this process, so that loading the libraries counts too.
qint64 MillisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name (which may hold blanks) start behind its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    struct timespec now {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return static_cast<qint64>((nowSeconds - startTicks / ticksPerSecond) * 1000.0);
}

// Prints the time of the main window's first paint and quits once it is through.
class FirstPaintWatcher final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("shown %lld ms\n", static_cast<long long>(MillisecondsSinceProcessStart()));
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// Qt ends the process with a long message when no display can be reached; one line says
// what to do instead.
bool HaveDisplay()
{
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int RunTrelk(int argc, char** argv)
{
    if (!HaveDisplay()) {
        std::fputs("trelk: no display found; run it on a desktop, or without one as "
                   "`xvfb-run -a trelk` (or QT_QPA_PLATFORM=offscreen trelk)\n",
                   stderr);
        return 1;
    }
    // A save under way when the process is told to end leaves no temporary file behind.
    text::RemoveTemporaryFilesOnSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("trelk"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(config::kProductName));
    QApplication::setApplicationVersion(QStringLiteral(TRELK_VERSION));
    QApplication::setDesktopFileName(QString::fromLatin1(DesktopService::kApplicationId));
    const CommandLine commandLine = ParseCommandLine(QApplication::arguments());
    if (commandLine.exitNow)
        return 0;
    if (!commandLine.ok)
        return 2;
    std::unique_ptr<MainFrame> frame = TrelkStartup::Run(commandLine);
    if (!frame)
        return 1;
    DesktopService service(*frame);
    service.Register();
    FirstPaintWatcher watcher;
    if (commandLine.quitWhenShown)
        frame->installEventFilter(&watcher);
    const int code = QApplication::exec();
    frame.reset();
    SetCurrentPrompt(nullptr);
    return code;
}

} // namespace trelk::app
