// The pieces the reports are made of: file names, key tables, dealer text, template rewrites.
#include "reports/DealerTable.h"
#include "reports/HandoutPictures.h"
#include "reports/PrintMargins.h"
#include "reports/ReportKeys.h"
#include "reports/ReportNames.h"
#include "reports/ReportTemplate.h"
#include "reports/ReportText.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"
#include "tests/reports/ReportFixture.h"

#include <gtest/gtest.h>

namespace trelk::testing {
namespace {

using reports::ReportKind;

TEST(ReportNames, LocalizedOnlyWhereTheCharacterSetHoldsTheLanguage)
{
    // English passes on any character set listed here, while other languages need one holding
    // their letters: Polish fits ISO-8859-2 but not ISO-8859-1. "utf8" counts like "UTF-8". An
    // empty or unknown language is refused even on UTF-8. ANSI_X3.4-1968 is the name glibc reports
    // for the plain C locale, and it is accepted.
    const struct {
        const char* language;
        const char* codeset;
        bool localized;
    } cases[] = {
        {"English", "ISO-8859-5", true},  {"French", "ISO-8859-1", true},   {"French", "CP1252", true},
        {"French", "ISO-8859-2", false},  {"Polish", "ISO-8859-2", true},   {"Polish", "ISO-8859-1", false},
        {"Russian", "KOI8-R", true},      {"Russian", "CP1252", false},     {"Chinese", "ISO-8859-1", false},
        {"Chinese", "UTF-8", true},       {"German", "utf8", true},         {"Russian", "ANSI_X3.4-1968", true},
        {"", "UTF-8", false},             {"Klingon", "UTF-8", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reports::CanUseLocalizedFileNames(c.language, c.codeset), c.localized)
            << c.language << " on " << c.codeset;
}

TEST(ReportNames, FileNamesComeFromTheLanguageWithRefusedCharactersBlanked)
{
    // Each refused character, the tab included, becomes one space, so the length stays the same.
    EXPECT_EQ(reports::SafeFileName("a\\b/c:d*e?f\"g<h>i|j\tk"), "a b c d e f g h i j k");
    EXPECT_EQ(reports::ReportFileName(ReportKind::Detailed, false), "Detailed Report.htm");
    EXPECT_EQ(reports::ReportFileName(ReportKind::Handout, true), "Customer Handout.htm");

    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
    EXPECT_EQ(reports::ReportFileName(ReportKind::Detailed, true), "Rapport d\xC3\xA9taill\xC3\xA9.htm");
    // With false the English name is given even while another language is loaded.
    EXPECT_EQ(reports::ReportFileName(ReportKind::Detailed, false), "Detailed Report.htm");

    const std::string dir = MakeTempDir("trelk-names");
    // A language file holds one message per line: the id, a tab and the text.
    ASSERT_TRUE(text::WriteFileAtomically(dir + "/colon.txt", "322\tRapport : d\xC3\xA9taill\xC3\xA9\n"));
    ASSERT_TRUE(text::LoadLanguageResource(dir + "/colon.txt").loaded);
    // Just the colon is blanked. The spaces on both sides of it remain, which makes three in a
    // row.
    EXPECT_EQ(reports::ReportFileName(ReportKind::Detailed, true), "Rapport   d\xC3\xA9taill\xC3\xA9.htm");
    // The loaded language is shared by the whole process, and these tests have no fixture to
    // unload it, so leaving it would change the texts of later tests.
    text::UnloadLanguageResource();
    std::filesystem::remove_all(dir);
}

std::string Translate(const std::string& html, ReportKind kind, const std::string& separator = ".")
{
    return reports::TranslateKeys(html, kind, separator);
}

TEST(ReportKeys, LongerKeysFirstAndTheMessagesTheirRowsName)
{
    // Longer keys have to be replaced first. "$#15" becomes "15 min" by itself, so taken before
    // "$#15 min" it would leave "15 min min". In the same way "$#ON" would break up "$#ON/OFF".
    const struct {
        ReportKind kind;
        const char* html;
        const char* separator;
        const char* expected;
    } cases[] = {
        {ReportKind::Detailed, "<td>$#Disable Channel</td><td>$#Disable</td>", ".",
         "<td>Disable Channel</td><td>Disable</td>"},
        {ReportKind::Detailed, "$#Prog 1 (URB)|$#Prog 3 (LRB)|$#Side Button 2", ".", "Button A|Button C|Side Button 2 (SB2)"},
        {ReportKind::Detailed, "$#15 min/$#15/$#30", ".", "15 min/15 min/30 min"},
        {ReportKind::Detailed, "$#PL Code 214 $#PL Code 129 (Hz)", ".", "PL Code 214 (OCT) PL Code 129 (Hz)"},
        {ReportKind::Detailed, "$#12.5KHz $#25KHz $#12.5 KHz only", ",", "12,5 KHz 25 KHz 12,5 KHz only"},
        {ReportKind::Detailed, "$#User selectable with 12.5 KHz as default", ",",
         "User selectable with 12,5 KHz as default"},
        {ReportKind::Detailed, "$#Voice Language, $#Talkaround Scan", ".",
         "Channel Announcement Language, Dynamic Talkaround Scan"},
        {ReportKind::Detailed, "$#Bogus $# $#ON/OFF $#ON $#OFF", ".", "$#Bogus $# ON/OFF ON OFF"},
        {ReportKind::Handout, "$#Monitor (default)|$#Monitor|$#Prog 2 (LLB)|$#Vuno", ".",
         "Monitor (default)|Monitor|Button B|Vuno Dozara"},
        {ReportKind::Handout, "$#Disable Channel", ".", "$#Disable Channel"},
    };
    // Keys that are not in the table stay in the text, as "$#Bogus" does. The tables differ by
    // report: "$#Disable Channel" is replaced in the detailed report and left alone in the
    // handout.
    for (const auto& c : cases)
        EXPECT_EQ(Translate(c.html, c.kind, c.separator), c.expected) << c.html;
}

TEST(ReportKeys, TablesHoldEveryRowAndTranslationsStayText)
{
    // The exact sizes catch a row lost or added by mistake; whoever changes a table has to change
    // them too.
    EXPECT_EQ(reports::ReportKeyTable(ReportKind::Detailed, ".").size(), 127u);
    EXPECT_EQ(reports::ReportKeyTable(ReportKind::Handout, ".").size(), 45u);

    const std::string dir = MakeTempDir("trelk-keys");
    ASSERT_TRUE(text::WriteFileAtomically(dir + "/fr.txt", "416\tMoniteur <b>&</b>\n459\t(d\xC3\xA9" "faut)\n"));
    ASSERT_TRUE(text::LoadLanguageResource(dir + "/fr.txt").loaded);
    // One key can be put together from two messages, here 416 and 459 with a space between. Markup
    // in a translation is escaped, so a language file cannot add tags to the page.
    EXPECT_EQ(Translate("$#Monitor (default)", ReportKind::Handout),
              "Moniteur &lt;b&gt;&amp;&lt;/b&gt; (d\xC3\xA9" "faut)");
    text::UnloadLanguageResource();
    std::filesystem::remove_all(dir);
}

TEST(DealerTable, TextIsEscapedAndLineBreaksBecomeOneTag)
{
    // A CR and LF pair, a lone LF and a lone CR each give one tag. The tags themselves stay
    // unescaped while the typed angle brackets do not, so the two must be kept apart.
    EXPECT_EQ(reports::DealerTextHtml("Radio & Co\r\n<Main> \"St\"\nLast\rOne"),
              "Radio &amp; Co<BR>&lt;Main&gt; &quot;St&quot;<BR>Last<BR>One");
    // Text that looks like an entity is escaped again, so the reader sees exactly what was typed.
    EXPECT_EQ(reports::DealerTextHtml("&lt;"), "&amp;lt;");
    const std::string table = reports::DealerTableHtml("L", "M\r\nN", "R");
    EXPECT_EQ(table.rfind("<table class=\"std\">", 0), 0u);
    EXPECT_NE(table.find("<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"),
              std::string::npos);
    EXPECT_NE(table.find("<td class=\"ItemVal\" width=\"33%\" valign=\"top\" align=\"left\">L</td>"),
              std::string::npos);
    EXPECT_NE(table.find("align=\"center\">M<BR>N</td>"), std::string::npos);
    EXPECT_NE(table.find("align=\"right\">R</td>"), std::string::npos);
}

TEST(ReportTemplateText, PowerFrequencyTemplateListsTheTwoWattFrequenciesInOrder)
{
    const std::string filled = reports::FillPowerFrequencyTemplate();
    // Matching at position 0 fixes the opening of the template together with the order of the
    // first two frequencies.
    EXPECT_EQ(filled.rfind("<xsl:template name=\"powerfrequency\"><xsl:param name=\"frequency\"/><xsl:choose>"
                           "<xsl:when test=\" $frequency = 467762500 or $frequency = 467812500 or ",
                           0),
              0u);
    // Eighteen comparisons need seventeen joins between them. One more would leave a dangling "or"
    // and make the XPath condition invalid.
    EXPECT_EQ(Count(filled, "$frequency = "), 18u);
    EXPECT_EQ(Count(filled, " or "), 17u);
    const std::string tail = "$frequency = 467912500\">(2W limit)</xsl:when></xsl:choose></xsl:template>";
    // The end of the text is compared as well, so the last frequency is followed directly by the
    // closing quote.
    EXPECT_EQ(filled.substr(filled.size() - tail.size()), tail);
}

TEST(ReportTemplateText, DetailedRewritesAndOnlyClassFourGetsTheLimits)
{
    // Reading gives an optional, which is used unchecked here because the template belongs to the
    // installed data. Each class gets its own copy, since the preparation changes the text in
    // place.
    const std::string original = *reports::ReadReportTemplate(TRELK_DATA_DIR "/Report", "Detailed.xsl");
    std::string five = original;
    reports::PrepareDetailedTemplate(five, ",", 5);
    std::string four = original;
    reports::PrepareDetailedTemplate(four, ",", 4);
    // These rewrites do not depend on the power class, so both texts must show them; the limits
    // are checked separately below.
    for (const std::string* xsl : {&five, &four}) {
        EXPECT_EQ(xsl->find("$#SPLITTER"), std::string::npos);
        EXPECT_EQ(xsl->find("#."), std::string::npos);
        EXPECT_EQ(xsl->find("@rx_start_freq"), std::string::npos);
        EXPECT_EQ(xsl->find("@tx_end_freq"), std::string::npos);
        EXPECT_NE(xsl->find("<xsl:variable name=\"tx_freq_end\" select=\"/ZantProfile/limit/@end_freq\"/>"),
                  std::string::npos);
        EXPECT_NE(xsl->find("<xsl:variable name=\"isEndUserVersion\" select=\"1\"/>"), std::string::npos);
        EXPECT_NE(xsl->find("decimal-separator=\",\""), std::string::npos);
    }
    EXPECT_EQ(five.find("(2W limit)"), std::string::npos);
    // Class 4 gets the complete filled template, not just its label.
    EXPECT_NE(four.find(reports::FillPowerFrequencyTemplate()), std::string::npos);

    EXPECT_FALSE(reports::ReadReportTemplate(TRELK_DATA_DIR "/Report", "Missing.xsl"));
    EXPECT_FALSE(reports::ReadReportTemplate(TRELK_DATA_DIR "/Report", "1.jpg")) << "not XML";
    EXPECT_FALSE(reports::ReadReportTemplate("", "Detailed.xsl"));
}

TEST(HandoutPictures, TheModelKindChoosesTheListAndMissingOnesAreLeftOut)
{
    const std::vector<std::string> display = reports::HandoutPictureNames(true);
    const std::vector<std::string> rotary = reports::HandoutPictureNames(false);
    // The sizes are fatal checks because the lines below index into both lists.
    ASSERT_EQ(display.size(), 13u);
    ASSERT_EQ(rotary.size(), 14u);
    EXPECT_EQ(display[2], "Display.jpg");
    EXPECT_EQ(display.back(), "10.jpg");
    EXPECT_EQ(rotary[2], "Rotary.jpg");
    EXPECT_EQ(rotary.back(), "11.jpg");

    const std::string dir = MakeTempDir("trelk-pictures");
    std::filesystem::copy(TRELK_DATA_DIR "/Report", dir, std::filesystem::copy_options::recursive);
    EXPECT_TRUE(reports::FindHandoutPictures(dir, true).complete);
    std::filesystem::remove(dir + "/7.jpg");
    std::filesystem::remove(dir + "/11.jpg");
    // A directory with the picture's name exists but is no picture file, so it has to count as
    // missing.
    std::filesystem::create_directory(dir + "/11.jpg");
    // "11.jpg" is in the rotary list alone. The display list therefore loses just "7.jpg", 13 - 1
    // = 12, and the rotary list loses both, 14 - 2 = 12.
    const reports::FoundPictures found = reports::FindHandoutPictures(dir, true);
    EXPECT_FALSE(found.complete);
    ASSERT_EQ(found.found.size(), 12u);
    EXPECT_EQ(found.found[9], "8.jpg") << "the list keeps its order";
    EXPECT_EQ(reports::FindHandoutPictures(dir, false).found.size(), 12u) << "7.jpg and 11.jpg missing";
    std::filesystem::remove_all(dir);
    // With the directory gone the result is an empty list, not an exception.
    EXPECT_TRUE(reports::FindHandoutPictures(dir, false).found.empty());
}

TEST(PrintMargins, ReportMarginsHoldWhileTheWindowIsOpenAndTheUsersComeBack)
{
    ScopedConfig config(TRELK_DATA_DIR);
    // One margin is a usable number and the other is not, so that both are seen coming back after
    // the window closes.
    ASSERT_TRUE(config.Store().SetUserString(reports::kPageSetupKey, "margin_left", "1.25"));
    ASSERT_TRUE(config.Store().SetUserString(reports::kPageSetupKey, "margin_top", "wide"));
    {
        // The report margins hold for the life of this object; the end of the block puts the
        // user's values back.
        reports::ScopedReportMargins margins;
        const reports::PageMargins now = reports::CurrentPageMargins();
        EXPECT_DOUBLE_EQ(now.left, 0.23667);
        EXPECT_DOUBLE_EQ(now.right, 0.23667);
        EXPECT_DOUBLE_EQ(now.top, 0.16667);
        EXPECT_DOUBLE_EQ(now.bottom, 0.16667);
    }
    const reports::PageMargins after = reports::CurrentPageMargins();
    EXPECT_DOUBLE_EQ(after.left, 1.25);
    EXPECT_DOUBLE_EQ(after.top, 0.75) << "not a number: the default";
    EXPECT_DOUBLE_EQ(after.bottom, 0.75);
    // The text comes back unchanged, though it is no number: what is kept is the stored string,
    // not the 0.75 read from it.
    EXPECT_EQ(config.Store().GetString(config::HiveKind::User, reports::kPageSetupKey, "margin_top"), "wide");
    EXPECT_EQ(config.Store().GetString(config::HiveKind::User, reports::kPageSetupKey, "margin_right"), "")
        << "a missing value comes back as the empty text";
}

} // namespace
} // namespace trelk::testing
