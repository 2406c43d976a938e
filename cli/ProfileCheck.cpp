/*
 * Finds out why a profile cannot be used and puts the reason into words. CheckProfileFile loads
 * the file into the caller's store, then checks the channel frequencies, then the compatibility,
 * and stops at the first problem; an empty result means none was found. Exceptions become text in
 * FailureText, which commands also call directly. The compatibility check reports through a
 * prompt, so a local one is passed in that records the message.
 */
#include "cli/ProfileCheck.h"

#include "document/ProfileCompatibility.h"
#include "model/CRadioDataModel.h"
#include "model/ModelRules.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <sstream>

namespace trelk::cli {

namespace {

// A longer source excerpt is left out altogether, not cut short.
constexpr std::size_t kShortSource = 80;

// Keeps the first message shown and answers every question No: a check must not change
// anything or wait for anyone.
class FirstMessagePrompt final : public IPrompt {
public:
    PromptAnswer Show(const std::string& text, unsigned style, int /*messageId*/) override
    {
        if (first.empty())
            first = text;
        // The mask leaves only the button part of the style. A question with a Cancel button is
        // still answered No, and an unknown set of buttons gets Cancel.
        switch (style & kPromptButtonMask) {
        case kPromptYesNo:
        case kPromptYesNoCancel:
            return PromptAnswer::No;
        case kPromptOk:
            return PromptAnswer::Ok;
        default:
            return PromptAnswer::Cancel;
        }
    }
    // Empty until a message with text is shown; later messages do not replace it.
    std::string first;
};

std::string WithoutNamespaces(std::string text)
{
    // The search resumes where the text was cut, since what followed has moved there:
    // "{urn:a}{urn:b}x" loses both parts and leaves "x". An opening without its closing brace ends
    // the loop and stays.
    for (size_t open = text.find("{urn:"); open != std::string::npos; open = text.find("{urn:", open)) {
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        text.erase(open, close - open + 1);
    }
    return text;
}

std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text)
        line += (c == '\r' || c == '\n') ? ' ' : c;
    return line;
}

} // namespace

// Starts from the message for the exception's id, then adds details from the trail lines whose
// prefixes it knows, in trail order. Other trail lines appear only in verbose mode.
std::string FailureText(const CZantTrelkException& failure, bool verbose)
{
    std::string text = text::Message(failure.MessageId());
    if (text.empty())
        text = text::Message(kMsgUnknownError);
    std::string detail;
    std::istringstream lines(failure.Trail());
    for (std::string line; std::getline(lines, line);) {
        // Trailing spaces and carriage returns go first, or the comparison with "Line: 0, Pos: 0",
        // which carries no position, would fail.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.rfind("Desc: ", 0) == 0) {
            detail += (detail.empty() ? "" : "; ") + WithoutNamespaces(line.substr(6));
        } else if (line.rfind("Line: ", 0) == 0 && line != "Line: 0, Pos: 0") {
            // "Line: 3, Pos: 2016"
            const std::string where = line.substr(6);
            // For "3, Pos: 2016" the separator is found at 1, so the line is "3" and the position
            // starts 7 characters later, at "2016". Without a separator the whole rest counts as
            // the line number.
            const size_t pos = where.find(", Pos: ");
            const std::string lineNumber = where.substr(0, pos);
            detail += " " + (pos == std::string::npos
                                 ? text::FormatMessage(kMsgCliFailureLine, lineNumber.c_str())
                                 : text::FormatMessage(kMsgCliFailureLineAndPosition, lineNumber.c_str(),
                                                       where.substr(pos + 7).c_str()));
        } else if (line.rfind("SRC: ", 0) == 0 && line.size() > 5 && line.size() - 5 <= kShortSource) {
            detail += " " + text::FormatMessage(kMsgCliFailureSource, line.substr(5).c_str());
        }
    }
    // The closing full stop goes so that details can follow a colon: "Cannot open." becomes
    // "Cannot open: " and the detail.
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
    if (!detail.empty())
        text += ": " + detail;
    if (verbose)
        text += " [" + OneLine(failure.Trail()) + "]";
    return text;
}

// The caller owns the store and may pass it again: validate uses one for its whole list, write a
// fresh one.
std::string CheckProfileFile(const std::string& path, CRadioDataModel& store, bool verbose)
{
    try {
        // A missing installed file has been reported already.
        if (!store.LoadProfile(path, true))
            return text::Message(kMsgFilesMissing);
        if (!AreChannelFrequenciesInRange(store.GetRootDataItem()))
            return text::Message(kMsgFrequencyOutOfRange);
    } catch (const CZantTrelkException& e) {
        return FailureText(e, verbose);
    }
    // A local prompt, not the current one, so that --yes cannot agree to anything during a check.
    FirstMessagePrompt prompt;
    // A refusal without any message still needs a reason, because an empty result would mean the
    // profile passed.
    if (!CheckProfileCompatibility(path, prompt))
        return prompt.first.empty() ? text::Message(kMsgCliInstallationCannotWrite) : OneLine(prompt.first);
    return {};
}

} // namespace trelk::cli
