// Both reports made from the installed model templates and written as their window shows them.
#include "reports/ProfileCopy.h"

#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "tests/reports/ReportFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace trelk::testing {
namespace {

namespace fs = std::filesystem;
using reports::ReportKind;

TEST_F(ReportTest, ProfileCopyHasNoDefaultNamespace)
{
    ASSERT_TRUE(store->LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", true));
    std::optional<xml::Document> copy = reports::MakeProfileCopy(store->GetProfileDocument());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->DocumentElement().NamespaceURI(), "");
    // A path without prefixes finds elements that are in no namespace, so this also shows that the
    // elements below the root lost theirs.
    EXPECT_EQ(copy->SelectSingleNode("/ZantProfile/factory_setting/@model").Text(), "KUD41904");
    // The live profile keeps its namespace.
    EXPECT_EQ(store->GetProfileDocument().DocumentElement().NamespaceURI(), "urn:trelk:dataprofile");
}

TEST_F(ReportTest, DetailedReportMarksTwoWattFrequenciesOnlyForPowerClassFour)
{
    // Class 4 appears with and without a display, so the mark is seen to depend on the power class
    // and not on the model kind.
    const struct {
        const char* model;
        int powerClass;
        bool display;
        bool marked;
    } cases[] = {
        {"KUD41904.ky0", 4, true, true},
        {"KUR40800.ky0", 4, false, true},
        {"KUD51912.ky0", 5, true, false},
        {"KUR20400.ky0", 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        reports::CReportGenerator generator = Generator(c.model);
        EXPECT_EQ(generator.PowerClass(), c.powerClass);
        EXPECT_EQ(generator.IsDisplayModel(), c.display);
        std::optional<std::string> html = generator.GenOverviewReport();
        ASSERT_TRUE(html);
        // The first check pins one frequency written with six decimals, the second looks for the
        // mark behind any frequency. For classes 5 and 2 it may appear nowhere.
        EXPECT_EQ(html->find("462.762500 (2W limit)") != std::string::npos, c.marked);
        EXPECT_EQ(html->find("(2W limit)") != std::string::npos, c.marked);
        EXPECT_EQ(html->find("ABCDEFGTRTR"), std::string::npos);
        // The keys that TranslateKeys replaces begin with these two characters, so one left over
        // means an untranslated key.
        EXPECT_EQ(html->find("$#"), std::string::npos);
        EXPECT_NE(html->find("Radio Information"), std::string::npos);
    }
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportTest, DetailedReportUsesTheDecimalSeparator)
{
    reports::ReportSettings settings = Settings();
    settings.decimalSeparator = ",";
    std::optional<std::string> html = Generator("KUD41904.ky0", settings).GenOverviewReport();
    ASSERT_TRUE(html);
    // The separator must reach each place where the frequency is written: the form with the comma
    // is present and the form with the point is gone.
    EXPECT_NE(html->find("462,762500 (2W limit)"), std::string::npos);
    EXPECT_EQ(html->find("462.762500"), std::string::npos);
}

TEST_F(ReportTest, HandoutCarriesTheDealerTextAsText)
{
    // The three texts cover a line break, markup and quotes, each of which has to arrive in the
    // page as text.
    ASSERT_TRUE(config::SetDealerInfo("English", {"Radio & Sons\r\n12 Main St", "<script>alert(1)</script>",
                                                  "Call \"us\""}));
    std::optional<std::string> html = Generator("KUD41904.ky0").GenSpecReport();
    ASSERT_TRUE(html);
    EXPECT_NE(html->find(">Radio &amp; Sons<BR>12 Main St</td>"), std::string::npos);
    // The CR and LF pair must become a single tag. As the count covers the whole page, it also
    // shows that no other part of it uses this spelling.
    EXPECT_EQ(Count(*html, "<BR>"), 1u);
    EXPECT_NE(html->find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(html->find("<script"), std::string::npos);
    EXPECT_NE(html->find("Call &quot;us&quot;"), std::string::npos);
    EXPECT_EQ(html->find("ABCDEFGSDGFH"), std::string::npos);
    EXPECT_EQ(html->find("$#"), std::string::npos);
    EXPECT_NE(html->find("Customer Handout"), std::string::npos);
    EXPECT_NE(html->find("Display.jpg"), std::string::npos);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportTest, HandoutWithoutDealerInformationIsNotMadeAndSaysNothing)
{
    // Start-up seeded the dealer texts; a user hive with two of the three values lacks them.
    config.WriteUserFile("[Software\\Calvaro\\Zant Vu Trelk]\n\"CurrentLanguage\"=string:\"English\"\n"
                         "[Software\\Calvaro\\Zant Vu Trelk\\Language\\English]\n"
                         "\"DealerInfoLeft\"=multi:\"a\"\n\"DealerInfoRight\"=multi:\"c\"\n");
    // A missing dealer text ends the handout quietly: no result, no message and no file, unlike
    // the failures that end in a message.
    EXPECT_FALSE(Generator("KUR40800.ky0").MakeReport(ReportKind::Handout));
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(fs::exists(ReportDir() + "/Customer Handout.htm"));
}

TEST_F(ReportTest, FrenchReportsAreWrittenUnderTheirFrenchNamesInFrench)
{
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_DATA_DIR "/lang/trelk_fr.txt").loaded);
    ASSERT_TRUE(config::SetDealerInfo("French", {"Radio & Fils", "T\xC3\xA9l. : 01 23", "Web"}));
    // Settings() is made for English, so language, separator and file names are all replaced.
    reports::ReportSettings settings = Settings();
    settings.language = "French";
    settings.decimalSeparator = ",";
    // The localized names come from the language texts loaded at this moment, so they are asked
    // for after the French ones are in place.
    settings.fileNames = {reports::ReportFileName(ReportKind::Detailed, true),
                          reports::ReportFileName(ReportKind::Handout, true)};
    reports::CReportGenerator generator = Generator("KUD41904.ky0", settings);

    std::optional<reports::WrittenReport> detailed = generator.MakeReport(ReportKind::Detailed);
    ASSERT_TRUE(detailed);
    EXPECT_EQ(detailed->location.path, ReportDir() + "/Rapport d\xC3\xA9taill\xC3\xA9.htm");
    const std::string html = ReadBytes(detailed->location.path);
    EXPECT_NE(html.find("Informations radio"), std::string::npos);
    EXPECT_NE(html.find("462,762500"), std::string::npos);

    std::optional<reports::WrittenReport> handout = generator.MakeReport(ReportKind::Handout);
    ASSERT_TRUE(handout);
    EXPECT_EQ(handout->location.path, ReportDir() + "/Fiche client.htm");
    const std::string sheet = ReadBytes(handout->location.path);
    EXPECT_NE(sheet.find("Radio &amp; Fils"), std::string::npos);
    // The literal is split because a hexadecimal escape takes in each hex digit that follows, and
    // the "f" and "a" of the next letters are such digits.
    EXPECT_NE(sheet.find("(par d\xC3\xA9" "faut)"), std::string::npos);
    EXPECT_EQ(sheet.find("$#"), std::string::npos);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportTest, ProfileTextIsNeverMarkup)
{
    std::string profile = ReadBytes(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0");
    const std::string from = "name=\"CHAN 1\"";
    ASSERT_NE(profile.find(from), std::string::npos);
    // These entities are read as the name's characters when the profile is parsed, so the name
    // itself holds an i tag, an ampersand and a quote.
    profile.replace(profile.find(from), from.size(), "name=\"&lt;i&gt;&amp;&quot;\"");
    // With false the first argument is the profile text itself; with true it is a path. For that
    // reason the generator is built here by hand and not through Generator(), which loads a
    // template file.
    ASSERT_TRUE(store->LoadProfile(profile, false));
    reports::CReportGenerator generator(store->GetRootDataItem(), store->GetProfileDocument(), Settings(), &prompt);
    ASSERT_TRUE(config::SetDealerInfo("English", {"a", "b", "c"}));
    for (ReportKind kind : {ReportKind::Detailed, ReportKind::Handout}) {
        std::optional<std::string> html = generator.MakeHtml(kind);
        ASSERT_TRUE(html);
        // The quote stands unescaped because in element text it needs no entity. In dealer texts,
        // which take another path, it becomes one.
        EXPECT_NE(html->find("&lt;i&gt;&amp;\""), std::string::npos);
        EXPECT_EQ(html->find("<i>"), std::string::npos);
    }
}

TEST_F(ReportTest, EveryModelTemplateGivesBothReports)
{
    ASSERT_TRUE(config::SetDealerInfo("English", {"a", "b", "c"}));
    int models = 0;
    for (const auto& entry : fs::directory_iterator(TRELK_DATA_DIR "/profiletemplate")) {
        // Files with another extension in the directory are not model templates and are passed
        // over.
        if (entry.path().extension() != ".ky0")
            continue;
        ++models;
        const std::string model = entry.path().filename().string();
        SCOPED_TRACE(model);
        reports::CReportGenerator generator = Generator(model);
        for (ReportKind kind : {ReportKind::Detailed, ReportKind::Handout}) {
            std::optional<std::string> html = generator.MakeHtml(kind);
            ASSERT_TRUE(html);
            // The first eight characters of the file name are the model: "KUD41904.ky0" gives
            // "KUD41904", which both reports must show.
            EXPECT_NE(html->find(model.substr(0, 8)), std::string::npos);
            EXPECT_EQ(html->find("$#"), std::string::npos);
            EXPECT_EQ(html->find("ABCDEFG"), std::string::npos);
        }
    }
    // Without a lower bound an empty directory would pass, since the loop would check nothing.
    EXPECT_GE(models, 9);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportTest, WrittenReportStartsWithTheByteOrderMark)
{
    std::optional<reports::WrittenReport> written = Generator("KUD41904.ky0").MakeReport(ReportKind::Detailed);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->location.directory, ReportDir());
    EXPECT_EQ(written->location.path, ReportDir() + "/Detailed Report.htm");
    EXPECT_TRUE(written->isDisplayModel);
    const std::string bytes = ReadBytes(written->location.path);
    // Searching backwards from position 0 can match at the very start alone, so the result is 0
    // when the text begins this way. The mark has to stand directly before the html tag.
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<html", 0), 0u) << bytes.substr(0, 20);
    // The fallback directory must not even be created while the first one takes the file.
    EXPECT_FALSE(fs::exists(FallbackDir()));
}

TEST_F(ReportTest, UnwritableReportDirectoryFallsBackWithThePictures)
{
    // A directory in the file's place refuses the file even to root; the mode refuses it
    // to everyone else.
    fs::create_directory(ReportDir() + "/Detailed Report.htm");
    // Read and execute permission stay, so the pictures can still be listed and copied out while
    // new files are refused.
    fs::permissions(ReportDir(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);

    std::optional<reports::WrittenReport> written = Generator("KUR40800.ky0").MakeReport(ReportKind::Detailed);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->location.directory, FallbackDir());
    // The report written to the fallback must carry the same byte order mark as one in the usual
    // place.
    EXPECT_EQ(ReadBytes(written->location.path).rfind("\xEF\xBB\xBF", 0), 0u);
    size_t pictures = 0;
    for (const auto& entry : fs::directory_iterator(ReportDir())) {
        if (entry.path().extension() != ".jpg")
            continue;
        ++pictures;
        // Comparing the bytes catches a picture that was created but copied short or empty.
        EXPECT_EQ(ReadBytes(FallbackDir() + "/" + entry.path().filename().string()), ReadBytes(entry.path()))
            << entry.path();
    }
    // The exact count shows that the loop above compared pictures at all.
    EXPECT_EQ(pictures, 15u);
    // The pictures go along because the page refers to them; the templates are not needed beside a
    // finished report and stay behind.
    EXPECT_FALSE(fs::exists(FallbackDir() + "/Detailed.xsl"));
    // The fallback directory is open to its owner alone. The mask limits the comparison to the
    // permission bits for owner, group and others.
    EXPECT_EQ(fs::status(FallbackDir()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportTest, FailuresEndInTheirMessages)
{
    // Neither directory takes the file: 420.
    fs::create_directory(ReportDir() + "/Detailed Report.htm");
    // FallbackDir() lies below this path, so with a file standing there it cannot be created, and
    // the second place fails like the first.
    ASSERT_TRUE(text::WriteFileAtomically(dir + "/cache", "a file where the cache directory would be"));
    EXPECT_FALSE(Generator("KUD41904.ky0").MakeReport(ReportKind::Detailed));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{420});

    // A template that is missing or damaged: 315, nothing written.
    prompt.shown.clear();
    fs::remove(ReportDir() + "/Detailed.xsl");
    // The text breaks off inside the opening tag, so it cannot be parsed. The other template is
    // removed, which gives one missing and one damaged template.
    ASSERT_TRUE(text::WriteFileAtomically(ReportDir() + "/Handout.xsl", "<?xml version=\"1.0\"?><xsl:stylesheet"));
    ASSERT_TRUE(config::SetDealerInfo("English", {"a", "b", "c"}));
    reports::CReportGenerator generator = Generator("KUD41904.ky0");
    EXPECT_FALSE(generator.MakeReport(ReportKind::Detailed));
    EXPECT_FALSE(generator.MakeReport(ReportKind::Handout));
    // Each failed report shows its own message, so two calls give two entries.
    EXPECT_EQ(prompt.Ids(), (std::vector<int>{315, 315}));

    // A template that is XML but no stylesheet: the XML service's failure is 315 too.
    prompt.shown.clear();
    ASSERT_TRUE(text::WriteFileAtomically(ReportDir() + "/Handout.xsl", "<?xml version=\"1.0\"?><html/>"));
    EXPECT_FALSE(generator.MakeReport(ReportKind::Handout));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{315});
    // The check comes after two failed handouts: neither may leave a file behind.
    EXPECT_FALSE(fs::exists(ReportDir() + "/Customer Handout.htm"));
}

TEST_F(ReportTest, DetailedReportShowsSquelchCodesAsTheChannelPagesDo)
{
    reports::CReportGenerator generator = Generator("KUD41904.ky0");
    // The live profile keeps its namespace, so its elements are reached through the dfns prefix,
    // unlike those of a copy.
    xml::Node first = store->GetProfileDocument().SelectSingleNode("//dfns:channel");
    // The codes are set after the generator was built and still reach the report, so the profile
    // is read when the report is made.
    first.SetAttribute("rx_code", "1");
    first.SetAttribute("tx_code", "124");
    // The customized code is stored in tenths of a hertz: 1035 is shown as 103.5 Hz.
    store->GetProfileDocument().SelectSingleNode("//dfns:setting").SetAttribute("PLcode124", "1035");
    std::optional<std::string> html = generator.GenOverviewReport();
    ASSERT_TRUE(html);
    EXPECT_NE(html->find(">1 - 67.0 Hz<"), std::string::npos);
    EXPECT_NE(html->find(">124 - Customized PL (103.5 Hz)<"), std::string::npos);
    // The second channel keeps code 0, which the template shows as having no code.
    EXPECT_EQ(html->find(" - No PL/DPL code"), std::string::npos);
    // The live profile keeps its numbers.
    EXPECT_EQ(first.GetAttribute("rx_code"), "1");
}

TEST_F(ReportTest, SquelchCodesAboveZeroBecomeTheirTexts)
{
    ASSERT_TRUE(store->LoadProfile(TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0", true));
    std::optional<xml::Document> copy = reports::MakeProfileCopy(store->GetProfileDocument());
    ASSERT_TRUE(copy);
    xml::NodeList channels = copy->SelectNodes("/ZantProfile/channels/channel");
    // The lines below use items 0 to 2, so at least three channels have to be there.
    ASSERT_GE(channels.Length(), 3u);
    // The values cover both ends and two exceptions: 1 and 219 are converted, 0 stays because just
    // codes above zero are, and "x" stays because it is not a number.
    channels.Item(0).SetAttribute("rx_code", "1");
    channels.Item(0).SetAttribute("tx_code", "0");
    channels.Item(1).SetAttribute("rx_code", "219");
    channels.Item(2).SetAttribute("tx_code", "x");
    // Wrapping the number in brackets makes a converted value differ from its source, so 219 left
    // alone could not pass for a converted one.
    reports::ConvertSquelchCodes(*copy, [](int code) { return "<" + std::to_string(code) + ">"; });
    EXPECT_EQ(channels.Item(0).GetAttribute("rx_code"), "<1>");
    EXPECT_EQ(channels.Item(0).GetAttribute("tx_code"), "0");
    EXPECT_EQ(channels.Item(1).GetAttribute("rx_code"), "<219>");
    EXPECT_EQ(channels.Item(2).GetAttribute("tx_code"), "x");
}

} // namespace
} // namespace trelk::testing
