#pragma once

#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <exception>

namespace trelk::binder {

// Runs what a user's action sets off (a page's handler, a tree command). No exception may
// leave a Qt signal or event handler, so one that gets this far is shown as a message: a
// data-layer error with its own message, anything else as an unknown error; the window
// goes on.
template <typename Action> void RunUserAction(Action&& action)
{
    try {
        action();
    } catch (const CZantTrelkException& e) {
        text::ShowMessage(CurrentPrompt(), e.MessageId(), kPromptOk | kPromptError);
    } catch (const std::exception&) {
        text::ShowMessage(CurrentPrompt(), kMsgUnknownError, kPromptOk | kPromptError);
    }
}

} // namespace trelk::binder
