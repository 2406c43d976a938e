/*
 * Builds help pane addresses, escaping after the parts are joined so that blanks in the file path
 * are covered as well.
 */
#include "pages/PageSite.h"

namespace trelk::pages {

std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic)
{
    if (topic.empty())
        return kBlankHelpUrl;
    std::string url = "help:" + helpFile + "::" + topic;
    std::string escaped;
    for (char c : url) {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace trelk::pages
