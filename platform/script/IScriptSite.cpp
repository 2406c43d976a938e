#include "platform/script/IScriptSite.h"

#include "platform/base/Prompt.h"

namespace trelk::script {

int IScriptSite::OnMsgBox(const std::string& text, unsigned style, const std::string& title)
{
    (void)title;
    return static_cast<int>(CurrentPrompt().Show(text, style, 0));
}

} // namespace trelk::script
