#pragma once

#include <string>
#include <string_view>

namespace trelk::reports {

// Replaces every occurrence of `from` by `to`, scanning left to right; replaced text is not
// searched again. An empty `from` changes nothing.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// Text as HTML character data: "&", "<", ">" and the double quotation mark as entities.
std::string EscapeHtml(std::string_view text);

} // namespace trelk::reports
