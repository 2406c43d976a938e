#pragma once

#include "platform/base/Prompt.h"

#include <functional>

class QWidget;

namespace trelk::app {

// The desktop program's prompt: a modal message box titled with the product name, over the
// active window. With TRELK_MESSAGES=stderr (scripted runs) the message goes to stderr and is
// answered with its first button instead. Tests replace the box by a scripted answerer (SetAnswerer), so the
// real prompt code runs up to the point where a person would click.
class QtPrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string& text, unsigned style, int messageId) override;

    // Called instead of the message box when set (tests).
    using Answerer = std::function<PromptAnswer(const std::string& text, unsigned style, int messageId)>;
    void SetAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }

    // The one prompt of the process.
    static QtPrompt& Instance();

private:
    Answerer m_answerer;
};

} // namespace trelk::app
