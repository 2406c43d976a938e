#pragma once

#include "reports/ReportNames.h"

#include <string>
#include <utility>
#include <vector>

namespace trelk::reports {

// One translation key of a report ("$#" and a text) and the text of the current language
// it becomes.
using KeyRow = std::pair<std::string, std::string>;

// The key table of a report in the order its keys are applied: a key that is the beginning
// of another key comes after it. The texts are those of the current language now; numbers
// inside them ("12.5 KHz") use the decimal separator given.
std::vector<KeyRow> ReportKeyTable(ReportKind kind, const std::string& decimalSeparator);

// Replaces every key of the report's table in the HTML text by its translation, written as
// HTML character data. Text that starts with "$#" but is no key of the table stays.
std::string TranslateKeys(const std::string& html, ReportKind kind, const std::string& decimalSeparator);
std::string TranslateKeys(const std::string& html, const std::vector<KeyRow>& table);

} // namespace trelk::reports
