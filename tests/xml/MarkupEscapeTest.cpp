#include "platform/xml/MarkupEscape.h"

#include <gtest/gtest.h>

namespace trelk::xml {
namespace {

TEST(MarkupEscape, MarkupCharactersBecomeEntitiesAndNothingElseChanges)
{
    const struct {
        const char* text;
        bool apostrophe;
        const char* escaped;
    } cases[] = {
        {"", false, ""},
        {"CHAN 1", false, "CHAN 1"},
        {"a&b<c>d\"e'f", false, "a&amp;b&lt;c&gt;d&quot;e'f"},
        {"a&b<c>d\"e'f", true, "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
        // Already escaped text is escaped again: the caller's text is taken as it stands.
        {"&amp;", false, "&amp;amp;"},
        // UTF-8 passes unchanged.
        {"Kan\xC3\xA4le \xE2\x86\x92", false, "Kan\xC3\xA4le \xE2\x86\x92"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeMarkup(c.text, c.apostrophe), c.escaped) << c.text;
}

} // namespace
} // namespace trelk::xml
