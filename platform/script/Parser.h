#pragma once

#include "platform/script/Ast.h"
#include "platform/script/Lexer.h"

#include <string>
#include <string_view>
#include <vector>

namespace trelk::script {

// Parses a whole script into a Program and binds every name to its slot. `predefined` are
// global names the host supplies (named objects); they get the first global slots in order.
// Throws ScriptError (a compilation error with line and column) on the first syntax error.
std::unique_ptr<Program> ParseProgram(std::string_view text, const std::vector<std::string>& predefined);

// Script text that a running script hands to Execute, ExecuteGlobal or Eval, parsed into the
// running `program`: its procedures, classes and new variables join the program's globals.
// Its names resolve first in the scope of `proc` and `cls` (the running procedure and its
// class; both null for the global scope), then as any global name does.
struct Fragment {
    Block code;   // the statements (Execute, ExecuteGlobal)
    ExprPtr expr; // the expression (Eval)
};
Fragment ParseFragment(std::string_view text, Program& program, const ProcDef* proc, const ClassDef* cls, bool expression);

} // namespace trelk::script
