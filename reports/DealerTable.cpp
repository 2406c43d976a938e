/*
 * Builds the markup of the dealer block: each text is escaped, its line breaks become tags, and
 * the three results go into equal cells of one row.
 */
#include "reports/DealerTable.h"

#include "reports/ReportText.h"

namespace trelk::reports {

std::string DealerTextHtml(const std::string& text)
{
    std::string html = EscapeHtml(text);
    // The pair goes first, or "\r\n" would give two breaks; escaping comes earlier still, or the
    // inserted tags would show as text.
    ReplaceAll(html, "\r\n", "<BR>");
    ReplaceAll(html, "\n", "<BR>");
    ReplaceAll(html, "\r", "<BR>");
    return html;
}

std::string DealerTableHtml(const std::string& left, const std::string& middle, const std::string& right)
{
    auto cell = [](const char* align, const std::string& text) {
        return std::string("<td class=\"ItemVal\" width=\"33%\" valign=\"top\" align=\"") + align + "\">" +
               DealerTextHtml(text) + "</td>";
    };
    return "<table class=\"std\"><tr><td>"
           "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>" +
           cell("left", left) + cell("center", middle) + cell("right", right) + "</tr></table></td></tr></table>";
}

} // namespace trelk::reports
