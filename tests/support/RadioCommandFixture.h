#pragma once

// A test fixture that runs the real trelkctl against real trelk-radio-sim processes, each test
// in a directory of its own. Every process is waited for with a deadline and killed when it
// overruns, so a hang fails the test instead of stalling the suite. The source file is built
// into each test program that uses it, with that program's TRELKCTL_PATH and
// TRELK_RADIO_SIM_PATH.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace trelk {

using Environment = std::map<std::string, std::string>;

struct Result {
    int code = -1;  // exit status; -1 when killed at the deadline or ended by a signal
    int signal = 0; // the signal that ended the process, 0 when it exited
    std::string out;
    std::string err;
    double seconds = 0;
};

// The programs under test: from TRELK_BUILD_DIR when it is set (a test run against another
// build), else from this build.
const std::string& Trelkctl();
const std::string& RadioSim();

std::string ReadAll(const std::string& path);
std::string TemplateImage(const std::string& model);
std::string TemplateProfile(const std::string& model);
// The profile text of a profile file (any of its text forms).
std::string ProfileText(const std::string& path);
// The value of attribute `name` of the first `element` in text; empty when there is none.
std::string Attribute(const std::string& text, const std::string& element, const std::string& name);

class RadioCommand : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Starts a simulator on cable `name` and waits until it listens. saveTo: its --save file.
    pid_t StartRadio(const std::string& image, std::vector<std::string> options = {},
                     const std::string& name = "cable0", const std::string& saveTo = "");
    // Ends a simulator with SIGTERM (it saves its memory then) and waits for it.
    void StopRadio(pid_t pid);

    // Runs trelkctl with the test's cables (m_cableEnvironment) and runtime directory plus
    // `env`, stdin from /dev/null.
    Result Trelk(const std::vector<std::string>& args, const Environment& env = {}, int deadlineSeconds = 60);

    // Trelk in two halves, for a test that acts while trelkctl runs. `tag` keeps the output
    // files of processes that run at once apart.
    pid_t StartTrelk(const std::vector<std::string>& args, const Environment& env = {},
                     const std::string& tag = "trelkctl");
    Result FinishTrelk(pid_t pid, int deadlineSeconds = 60, const std::string& tag = "trelkctl");

    // Waits until the file at path holds `text`; false at the deadline.
    bool WaitForText(const std::string& path, const std::string& text, int deadlineSeconds = 20);

    std::string m_dir;
    // How trelkctl reaches the cables: TRELK_CABLE=sim:<test directory>/cables unless a test
    // changes it.
    Environment m_cableEnvironment;

private:
    std::vector<pid_t> m_radios;
};

} // namespace trelk
