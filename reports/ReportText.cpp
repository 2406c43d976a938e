/*
 * Gives the report code its text replacement and its escaping, the latter passed on to the XML
 * helper.
 */
#include "reports/ReportText.h"

#include "platform/xml/MarkupEscape.h"

namespace trelk::reports {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    // A match moves start past at least one character, so 0 means none was found and the text
    // stays untouched.
    if (start == 0)
        return;
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

std::string EscapeHtml(std::string_view text)
{
    return xml::EscapeMarkup(text);
}

} // namespace trelk::reports
