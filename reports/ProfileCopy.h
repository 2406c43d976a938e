#pragma once

#include "platform/xml/Document.h"

#include <functional>
#include <optional>
#include <string>

namespace trelk::reports {

// The document a report template transforms: the profile's text with the declaration of the
// profile namespace as default namespace taken out, so that the templates address it with
// plain paths (/ZantProfile/limit/@start_freq). Nothing when the text does not load again.
std::optional<xml::Document> MakeProfileCopy(const xml::Document& profile);

// Writes every channel's receive and transmit squelch code of the copy as its display text:
// a code above 0 becomes format(code), code 0 and text that is no number stay as they are.
void ConvertSquelchCodes(xml::Document& copy, const std::function<std::string(int)>& format);

} // namespace trelk::reports
