#pragma once

#include "platform/base/Prompt.h"

#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace trelk::testing {

// The program's message boxes for a test: every message the program shows is recorded and
// answered from a script (the first button when the script is empty), through the program's
// own prompt, so the code up to the message box is the real one.
class ScriptedAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    struct Shown {
        std::string text;
        unsigned style;
        int messageId;
    };
    std::vector<Shown> shown;
    std::deque<PromptAnswer> answers;
    // Called for every message before it is answered (tests take pictures or act here).
    std::function<void(const Shown&)> onShown;

    std::vector<int> Ids() const;
    bool Saw(int messageId) const;
    void Clear() { shown.clear(); }
};

// Runs the program's start-up checks once per test program (settings, language) with the
// configuration of the test's environment, and installs the page binder when it is built.
// False when they failed.
bool StartCore();

// The build's template of a model ("KUD41904").
QString TemplatePath(const QString& model);

// Waits with the event loop running until the condition holds; false after timeoutMs.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

} // namespace trelk::testing
