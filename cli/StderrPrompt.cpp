#include "cli/StderrPrompt.h"

#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <ostream>

namespace trelk::cli {

namespace {

std::string Indented(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
        bool lineEnds = text[i] == '\n' || text[i] == '\r';
        bool nextIsText = i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r';
        if (lineEnds && nextIsText)
            out += "  ";
    }
    return out;
}

} // namespace

PromptAnswer StderrPrompt::Show(const std::string& shown, unsigned style, int messageId)
{
    (void)messageId;
    const unsigned buttons = style & kPromptButtonMask;
    if (m_quiet && (style & kPromptIconMask) == kPromptInformation && buttons == kPromptOk)
        return PromptAnswer::Ok;
    m_err << "trelkctl: " << Indented(shown);
    PromptAnswer answer = PromptAnswer::Ok;
    int taken = 0; // the message id of the button taken
    switch (style & kPromptButtonMask) {
    case kPromptOkCancel:
        answer = m_yes ? PromptAnswer::Ok : PromptAnswer::Cancel;
        taken = m_yes ? kMsgCliButtonOk : kMsgCliButtonCancel;
        break;
    case kPromptYesNo:
    case kPromptYesNoCancel:
        answer = m_yes ? PromptAnswer::Yes : PromptAnswer::No;
        taken = m_yes ? kMsgCliButtonYes : kMsgCliButtonNo;
        break;
    case kPromptAbortRetryIgnore:
        answer = m_yes ? PromptAnswer::Retry : PromptAnswer::Abort;
        taken = m_yes ? kMsgCliButtonRetry : kMsgCliButtonAbort;
        break;
    case kPromptRetryCancel:
        answer = m_yes ? PromptAnswer::Retry : PromptAnswer::Cancel;
        taken = m_yes ? kMsgCliButtonRetry : kMsgCliButtonCancel;
        break;
    default:
        break;
    }
    if (taken) {
        const std::string button = text::Message(taken);
        m_err << " "
              << text::FormatMessage(m_yes ? kMsgCliAnsweredByYes : kMsgCliAnsweredWithoutYes,
                                     button.c_str());
        if (!m_yes)
            m_declined = true;
    }
    m_err << "\n";
    return answer;
}

} // namespace trelk::cli
