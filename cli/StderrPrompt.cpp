#include "cli/StderrPrompt.h"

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

PromptAnswer StderrPrompt::Show(const std::string& text, unsigned style, int messageId)
{
    (void)messageId;
    const unsigned buttons = style & kPromptButtonMask;
    if (m_quiet && (style & kPromptIconMask) == kPromptInformation && buttons == kPromptOk)
        return PromptAnswer::Ok;
    m_err << "trelkctl: " << Indented(text);
    PromptAnswer answer = PromptAnswer::Ok;
    const char* taken = nullptr;
    switch (style & kPromptButtonMask) {
    case kPromptOkCancel:
        answer = m_yes ? PromptAnswer::Ok : PromptAnswer::Cancel;
        taken = m_yes ? "OK" : "Cancel";
        break;
    case kPromptYesNo:
    case kPromptYesNoCancel:
        answer = m_yes ? PromptAnswer::Yes : PromptAnswer::No;
        taken = m_yes ? "Yes" : "No";
        break;
    case kPromptAbortRetryIgnore:
        answer = m_yes ? PromptAnswer::Retry : PromptAnswer::Abort;
        taken = m_yes ? "Retry" : "Abort";
        break;
    case kPromptRetryCancel:
        answer = m_yes ? PromptAnswer::Retry : PromptAnswer::Cancel;
        taken = m_yes ? "Retry" : "Cancel";
        break;
    default:
        break;
    }
    if (taken) {
        m_err << " [answered " << taken << (m_yes ? " (--yes)" : "; --yes answers Yes") << "]";
        if (!m_yes)
            m_declined = true;
    }
    m_err << "\n";
    return answer;
}

} // namespace trelk::cli
