#pragma once

#include "platform/base/Prompt.h"

#include <iosfwd>

namespace trelk::cli {

// trelkctl's prompt: every text goes to stderr as "trelkctl: <text>" (line breaks kept,
// indented). Questions are never asked interactively, so scripts never hang: with --yes the
// answer is Yes (OK, Retry), otherwise No (Cancel, Abort), and the line says which answer was
// taken.
class StderrPrompt : public IPrompt {
public:
    // quiet: information that asks nothing is not shown (--quiet).
    StderrPrompt(std::ostream& err, bool answerYes, bool quiet = false)
        : m_err(err), m_yes(answerYes), m_quiet(quiet)
    {
    }
    PromptAnswer Show(const std::string& text, unsigned style, int messageId) override;

    // Whether some question was answered No because --yes was not given.
    bool Declined() const { return m_declined; }

private:
    std::ostream& m_err;
    bool m_yes;
    bool m_quiet;
    bool m_declined = false;
};

} // namespace trelk::cli
