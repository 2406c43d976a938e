#include "platform/xml/MarkupEscape.h"

namespace trelk::xml {

std::string EscapeMarkup(std::string_view text, bool apostrophe)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            if (apostrophe)
                out += "&apos;";
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace trelk::xml
