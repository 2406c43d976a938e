#pragma once

#include "platform/script/Variant.h"

namespace trelk::script {

// A new RegExp object, as `New RegExp` gives it: Pattern, Global, IgnoreCase, Multiline,
// Test, Replace and Execute (a Matches collection of Match objects with Value, FirstIndex,
// Length and SubMatches). Patterns are matched by PCRE2 with limits on the work and memory
// one match may take, so that no pattern can hang the host or exhaust its stack.
Variant NewRegExp();

} // namespace trelk::script
