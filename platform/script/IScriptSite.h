#pragma once

#include <string>

namespace trelk::script {

// What the engine tells its host. Errors arrive here before the failing call returns.
class IScriptSite {
public:
    virtual ~IScriptSite() = default;

    // A syntax or runtime error: the line counts from 0; the description is the error text,
    // followed by ": 'name'" when the error concerns a name.
    virtual void OnScriptError(int line, const std::string& description) = 0;

    // MsgBox: text, buttons | icon (the vb… constants) and title; the answer is what MsgBox
    // returns (vbOK = 1 … vbNo = 7). By default the process's prompt answers.
    virtual int OnMsgBox(const std::string& text, unsigned style, const std::string& title);

    // A line the script writes with Print (the runner also routes WScript.Echo here). By
    // default it is dropped.
    virtual void OnPrint(const std::string& line) { (void)line; }
};

} // namespace trelk::script
