#pragma once

#include <string>
#include <string_view>

namespace trelk::xml {

// Text made safe as markup character data or as an attribute value in double quotation
// marks: "&", "<", ">" and '"' become entity references, and with `apostrophe` the
// apostrophe too (for values that may stand in single quotation marks).
std::string EscapeMarkup(std::string_view text, bool apostrophe = false);

} // namespace trelk::xml
