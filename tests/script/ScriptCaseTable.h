#pragma once

#include "ScriptTestSite.h"

#include <gtest/gtest.h>

#include <vector>

namespace trelk::script::test {

// One row of a table test: the rule it shows, a small script and what it prints.
struct Case {
    const char* rule;
    const char* script;
    const char* expected;
};

inline void RunTable(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(RunScript(c.script), c.expected) << c.script;
    }
}

} // namespace trelk::script::test
