/*
 * Puts a message to the user in a modal box and turns the chosen button into a PromptAnswer. The
 * style number carries an icon part and a button part, which separate helpers mask out and map.
 * Before a box is built, an installed answerer takes the call; failing that, the TRELK_MESSAGES
 * variable can pass it to the default prompt.
 */
#include "app/QtPrompt.h"

#include "app/QtText.h"
#include "platform/config/ProductConfig.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>

namespace trelk::app {

namespace {

QMessageBox::Icon IconOf(unsigned style)
{
    switch (style & kPromptIconMask) {
    case kPromptError:
        return QMessageBox::Critical;
    case kPromptQuestion:
        return QMessageBox::Question;
    case kPromptWarning:
        return QMessageBox::Warning;
    case kPromptInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    QMessageBox::StandardButton escapeButton;
};

// The first button of each set is the default that Enter presses: kPromptYesNo | kPromptWarning
// gives Yes and No with Yes preselected, the icon bits being masked out. kPromptOk has no case of
// its own and, like any unlisted value, gets a lone OK button.
ButtonSet ButtonsOf(unsigned style)
{
    switch (style & kPromptButtonMask) {
    case kPromptOkCancel:
        return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel};
    case kPromptAbortRetryIgnore:
        return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort,
                QMessageBox::Ignore};
    case kPromptYesNoCancel:
        return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes,
                QMessageBox::Cancel};
    case kPromptYesNo:
        return {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No};
    case kPromptRetryCancel:
        return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Cancel};
    default:
        return {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    }
}

// Takes the StandardButton value that exec() returns. Ok and anything unlisted become
// PromptAnswer::Ok, so a button newly offered by ButtonsOf needs a case here too.
PromptAnswer AnswerOf(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Abort:
        return PromptAnswer::Abort;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Ignore:
        return PromptAnswer::Ignore;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Ok;
    }
}

} // namespace

PromptAnswer QtPrompt::Show(const std::string& text, unsigned style, int messageId)
{
    if (m_answerer)
        return m_answerer(text, style, messageId);
    // Scripted runs without a person: the message goes to stderr and its first button answers.
    if (const char* mode = std::getenv("TRELK_MESSAGES"); mode && std::string(mode) == "stderr")
        return DefaultPrompt().Show(text, style, messageId);
    const ButtonSet set = ButtonsOf(style);
    QMessageBox box(IconOf(style), QString::fromUtf8(config::kProductName), ToQt(text), set.buttons,
                    QApplication::activeWindow());
    box.setDefaultButton(set.defaultButton);
    box.setEscapeButton(set.escapeButton);
    return AnswerOf(box.exec());
}

QtPrompt& QtPrompt::Instance()
{
    // Built on the first call and kept until the process ends, since SetCurrentPrompt is given its
    // address.
    static QtPrompt prompt;
    return prompt;
}

} // namespace trelk::app
