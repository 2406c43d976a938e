/*
 * Prepares the copy of a profile that a template works on: the namespace is cut out of the
 * serialised text, which is then parsed anew, and squelch codes can be rewritten in that copy.
 */
#include "reports/ProfileCopy.h"

#include "reports/ReportText.h"

#include "model/ProfileFormat.h"

#include <charconv>

namespace trelk::reports {

std::optional<xml::Document> MakeProfileCopy(const xml::Document& profile)
{
    std::string text = profile.Xml();
    const std::string uri = format::kProfileNamespace;
    // Both quoting styles are covered. A prefixed declaration stays, as the match needs "xmlns"
    // followed directly by the equals sign.
    ReplaceAll(text, " xmlns=\"" + uri + "\"", "");
    ReplaceAll(text, " xmlns='" + uri + "'", "");
    xml::Document copy;
    copy.SetPreserveWhiteSpace(true);
    if (!copy.LoadXml(text))
        return std::nullopt;
    return copy;
}

void ConvertSquelchCodes(xml::Document& copy, const std::function<std::string(int)>& format)
{
    for (xml::Node channel : copy.SelectNodes("/ZantProfile/channels/channel")) {
        for (const char* name : {"rx_code", "tx_code"}) {
            const std::optional<std::string> value = channel.GetAttribute(name);
            if (!value)
                continue;
            int code = 0;
            const char* end = value->data() + value->size();
            auto [stop, error] = std::from_chars(value->data(), end, code);
            // The whole value must be a positive number, so "12" is formatted, while "12a", "0"
            // and an overflowing value stay.
            if (error != std::errc() || stop != end || code <= 0)
                continue;
            channel.SetAttribute(name, format(code));
        }
    }
}

} // namespace trelk::reports
