#pragma once

#include <string>

namespace trelk::reports {

// A dealer text as HTML: "&", "<", ">" and the double quotation mark as entities, every line
// break (CR LF, or a lone LF or CR) as one "<BR>".
std::string DealerTextHtml(const std::string& text);

// The dealer information block of the Customer Handout: a table of class "std" whose one cell
// holds a full-width table of one row with the three texts, left, centred and right, each in
// a top-aligned "ItemVal" cell a third wide.
std::string DealerTableHtml(const std::string& left, const std::string& middle, const std::string& right);

} // namespace trelk::reports
