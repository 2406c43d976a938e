/*
 * Loads report templates and adapts them before a transformation. The stylesheet is handled as
 * plain text: it is parsed once to check it, then each rewrite replaces an exact piece of text. A
 * template whose wording or spacing differs from the searched text is therefore left as it is,
 * without an error.
 */
#include "reports/ReportTemplate.h"

#include "platform/text/MessageIds.h"
#include "reports/ReportText.h"

#include "model/ModelRules.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "platform/xml/Document.h"

namespace trelk::reports {

namespace {

const char* const kEndUserOff = "<xsl:variable name=\"isEndUserVersion\" select=\"0\"/>";
const char* const kEndUserOn = "<xsl:variable name=\"isEndUserVersion\" select=\"1\"/>";
const char* const kEmptyPowerFrequency =
    "<xsl:template name=\"powerfrequency\"><xsl:param name=\"frequency\"/></xsl:template>";

// The templates were written for profiles with separate receive and transmit ranges; a
// profile has one range (limit/@start_freq .. @end_freq) for both.
void UseTheOneFrequencyRange(std::string& xsl)
{
    for (const char* side : {"rx", "tx"}) {
        for (const char* end : {"start", "end"}) {
            // For "rx" and "start" the variable rx_freq_start changes from @rx_start_freq to
            // @start_freq; the "tx" variable ends up at the same attribute.
            const std::string head = std::string("<xsl:variable name=\"") + side + "_freq_" + end +
                                     "\" select=\"/ZantProfile/limit/@";
            ReplaceAll(xsl, head + side + "_" + end + "_freq\"/>", head + end + "_freq\"/>");
        }
    }
}

} // namespace

std::string InstalledReportDirectory()
{
    return config::InstallFilePath("Report");
}

std::optional<std::string> ReadReportTemplate(const std::string& directory, const std::string& fileName)
{
    if (directory.empty())
        return std::nullopt;
    text::TextFileResult file;
    try {
        file = text::ReadTextFile(directory + "/" + fileName);
    } catch (const CZantTrelkException&) {
        return std::nullopt; // a read error: the same as a missing file
    }
    if (file.failed)
        return std::nullopt;
    // The parsed document serves only as a test and is dropped, since the rewrites below work on
    // the text.
    xml::Document check;
    check.SetPreserveWhiteSpace(true);
    if (!check.LoadXml(file.text))
        return std::nullopt;
    return std::move(file.text);
}

void SetEndUserVersion(std::string& xsl)
{
    ReplaceAll(xsl, kEndUserOff, kEndUserOn);
}

void PrepareDetailedTemplate(std::string& xsl, const std::string& decimalSeparator, int powerClass)
{
    ReplaceAll(xsl, "$#SPLITTER", decimalSeparator);
    // With "," a pattern "#.00" becomes "#,00"; with "." the text stays the same.
    ReplaceAll(xsl, "#.", "#" + decimalSeparator);
    UseTheOneFrequencyRange(xsl);
    SetEndUserVersion(xsl);
    // Done last, so the inserted message text is not touched by the replacements above.
    if (powerClass == 4)
        ReplaceAll(xsl, kEmptyPowerFrequency, FillPowerFrequencyTemplate());
}

std::string FillPowerFrequencyTemplate()
{
    std::string filled =
        "<xsl:template name=\"powerfrequency\"><xsl:param name=\"frequency\"/><xsl:choose><xsl:when test=\" ";
    bool first = true;
    for (std::uint64_t hertz : TwoWattFrequencies()) {
        // Joins the tests into one condition, as in "$frequency = 1 or $frequency = 2", with no
        // "or" before the first.
        if (!first)
            filled += " or ";
        filled += "$frequency = " + std::to_string(hertz);
        first = false;
    }
    // The limit text is character data of the stylesheet: a translation with markup
    // characters must not break it.
    filled += "\">(" + EscapeHtml(text::Message(kMsgTwoWattLimit)) + ")</xsl:when></xsl:choose></xsl:template>";
    return filled;
}

} // namespace trelk::reports
