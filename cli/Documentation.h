#pragma once

#include <iosfwd>
#include <string>

namespace trelk::cli {

// The manual page of trelkctl (roff, section 1), made from the general usage and every
// registered command's help, so that it never falls behind the program.
void WriteManPage(std::ostream& out, const std::string& generalUsage);

// A bash completion script: the registered commands, and for each its options as its help
// names them, and file names for the operands.
void WriteBashCompletion(std::ostream& out);

} // namespace trelk::cli
