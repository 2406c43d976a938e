#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace trelk::app {

class MainFrame;

// What the command line asks for.
struct CommandLine {
    QStringList profiles;  // profiles to open
    bool noSplash = false; // start without the splash (automation)
    // Print the milliseconds from process start to the main window (and the profiles of the
    // command line) shown and painted, then quit: start-up measurements and scripted checks.
    bool quitWhenShown = false;
    bool ok = true;       // false: the command line was wrong (the reason was printed)
    bool exitNow = false; // --help or --version was answered
};
CommandLine ParseCommandLine(const QStringList& arguments);

// The start-up of the desktop program, in order: the prompt, the core start-up checks
// (script engine, configuration, settings, installed files, language), the main window, the
// profiles of the command line (a profile that is refused ends start-up without a window),
// the splash, and the main window shown maximised. Needs a QApplication.
class TrelkStartup {
public:
    // Null when start-up ended (its messages have been shown).
    static std::unique_ptr<MainFrame> Run(const CommandLine& commandLine, bool startMonitor = true);
};

// main(): the whole program.
int RunTrelk(int argc, char** argv);

} // namespace trelk::app
