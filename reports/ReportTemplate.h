#pragma once

#include <optional>
#include <string>

namespace trelk::reports {

// The installation's report directory (<install>/Report): the two templates and the
// pictures of the Customer Handout. Empty when there is no install path.
std::string InstalledReportDirectory();

// The text of a template in the report directory, by the reading rule of every installed
// file (plain or scrambled, UTF-16 or 8-bit). Nothing when it cannot be read or is not
// well-formed XML.
std::optional<std::string> ReadReportTemplate(const std::string& directory, const std::string& fileName);

// The template text rewrites made before a transformation.
// Both reports: the isEndUserVersion variable set to 1.
void SetEndUserVersion(std::string& xsl);
// The Detailed Report: end-user version, "$#SPLITTER" and the "#." of number patterns
// written with the language's decimal separator, the four frequency-range variables read
// from the one range a profile holds, and for power class 4 the powerfrequency template
// filled.
void PrepareDetailedTemplate(std::string& xsl, const std::string& decimalSeparator, int powerClass);

// The powerfrequency template that marks the 2 W frequencies: called with a frequency in
// hertz it gives "(" message 457 ")" for those frequencies and nothing for any other.
std::string FillPowerFrequencyTemplate();

} // namespace trelk::reports
