#include "model/ProductSettings.h"

#include "platform/base/CZantTrelkException.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"

#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trelk {
namespace {

const char* kRegion = R"(<?xml version="1.0"?>
<RegionSetting xmlns="urn:trelk:dataprofile">
  <Region name="Europe"/>
  <ProductVersion value="2.1.0"/>
  <Support><Code num="20"/><!-- old --><Code num="04"/><Code num="O'Neil"/></Support>
  <ModelRegions>
    <Entry code="20" name="first"/><!-- c --><Entry code="20" name="second"/>
    <Entry code="4" name="Americas"/><Entry code="x" name="skipped"/>
  </ModelRegions>
  <SupportLanguages>
    <language name="English" displayName="English"/>
    <language name="French" displayName=""/>
    <language name="Ger'man" displayName="Quoted"/>
  </SupportLanguages>
</RegionSetting>)";

const char* kVisibility = R"(<VisibleSetting xmlns="urn:trelk:dataprofile">
  <Europe><Channel><Control ID="1"/><!-- x --><Control ID="2"/></Channel></Europe>
  <Americas><Channel><Control ID="9"/></Channel></Americas>
</VisibleSetting>)";

const char* kHelpMap = R"(<HelpPanMap xmlns="urn:trelk:dataprofile">
  <Channel><map id="1001" pageName="/html/channel.htm"/><map id="1002"/></Channel>
  <Other><map id="1001" pageName="/html/other.htm"/></Other>
</HelpPanMap>)";

xml::Document Parse(const char* text)
{
    xml::Document document;
    document.SetSelectionNamespaces("xmlns:dfns='urn:trelk:dataprofile'");
    EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
    return document;
}

TEST(RegionQueries, AnswerFromTheRegionSettings)
{
    xml::Document region = Parse(kRegion);
    EXPECT_EQ(settings::GetRegionName(region), "Europe");
    EXPECT_EQ(settings::GetProductVersion(region), "2.1.0");

    std::vector<std::string> regions;
    settings::GetSupportedRegions(region, regions);
    EXPECT_EQ(regions, (std::vector<std::string>{"20", "04", "O'Neil"}));
    EXPECT_TRUE(settings::IsRegionSupported(region, "04"));
    EXPECT_FALSE(settings::IsRegionSupported(region, "4")) << "text comparison, no number conversion";
    EXPECT_FALSE(settings::IsRegionSupported(region, "020"));
    EXPECT_EQ(settings::GetMaxCodeplugVersion(region), 1) << "no CPVersion";

    std::map<int, std::string> names;
    ASSERT_TRUE(settings::LoadModelRegions(region, names));
    EXPECT_EQ(names, (std::map<int, std::string>{{20, "second"}, {4, "Americas"}}));

    std::vector<std::string> languages;
    settings::GetSupportedLanguages(region, languages);
    EXPECT_EQ(languages, (std::vector<std::string>{"English", "French", "Ger'man"}));
    const std::pair<const char*, const char*> displayNames[] = {
        {"English", "English"},
        {"French", " "},
        {"Dutch", " "},
        {"Ger'man", "Quoted"},
        // A quote in the key can only ever be matched, never widen the query.
        {"x' or '1'='1", " "},
        {"x\" or \"1\"=\"1", " "},
        {"a'\"b", " "},
    };
    for (auto [key, expected] : displayNames)
        EXPECT_EQ(settings::GetLanguageDisplayName(region, key), expected) << key;

    xml::Document withVersion = Parse("<R xmlns='urn:trelk:dataprofile'><CPVersion> 3 </CPVersion></R>");
    EXPECT_EQ(settings::GetMaxCodeplugVersion(withVersion), 3);
    // Region settings without Region or ProductVersion: the installation is damaged.
    try {
        settings::GetRegionName(withVersion);
        FAIL() << "no exception";
    } catch (const CZantTrelkException& e) {
        EXPECT_EQ(e.MessageId(), 315);
    }
    EXPECT_THROW(settings::GetProductVersion(withVersion), CZantTrelkException);
}

TEST(VisibilityAndHelpQueries, SelectByKeyAndNeverByInjectedText)
{
    xml::Document visibility = Parse(kVisibility);
    xml::NodeList nodes = settings::GetVisibleSettingNodes(visibility, "Europe", "Channel");
    ASSERT_EQ(nodes.Length(), 2u) << "comments are not element children";
    EXPECT_EQ(nodes.Item(1).GetAttribute("ID"), "2");
    for (auto [region, key] : {std::pair{"Europe", "Nothing"},
                               {"Europe", "*"},
                               {"*", "Channel"},
                               {"Europe", "Channel/.."},
                               {"Europe/../dfns:Americas", "Channel"},
                               {"", "Channel"}})
        EXPECT_TRUE(settings::GetVisibleSettingNodes(visibility, region, key).Empty())
            << region << " " << key;

    xml::Document help = Parse(kHelpMap);
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Channel", "1001", "/html/channel.htm"},
        {"Other", "1001", "/html/other.htm"},
        {"Channel", "1002", ""},
        {"Channel", "9999", ""},
        {"Channel", "1' or '1'='1", ""},
        {"*", "1001", ""},
        {"Channel/..", "1001", ""},
    };
    for (auto [key, id, page] : cases)
        EXPECT_EQ(settings::GetHelpPageName(help, key, id), page) << key << " " << id;
}

TEST(XPathLiteral, QuotesAnyValueExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "'abc'"},
        {"", "''"},
        {"it's", "\"it's\""},
        {"a'b\"c", "concat('a',\"'\",'b\"c')"},
        {"'\"", "concat(\"'\",'\"')"},
        {"\"''", "concat('\"',\"'\",\"'\")"},
    };
    for (auto [value, literal] : cases)
        EXPECT_EQ(settings::XPathLiteral(value), literal) << value;

    // Each literal selects exactly the attribute whose value it quotes.
    xml::Document doc =
        Parse("<r xmlns='urn:trelk:dataprofile'><e v=\"a'b&quot;c\"/><e v=\"'&quot;\"/><e v=\"x\"/></r>");
    for (const char* value : {"a'b\"c", "'\"", "x"}) {
        xml::NodeList found = doc.SelectNodes("//dfns:e[@v=" + settings::XPathLiteral(value) + "]");
        ASSERT_EQ(found.Length(), 1u) << value;
        EXPECT_EQ(found.Item(0).GetAttribute("v"), value);
    }
}

class LoadSettingDocTest : public ::testing::Test {
protected:
    std::string install = testing::MakeTempDir("trelk-install");
    testing::ScopedConfig config{install};
    testing::RecordingPrompt prompt;
    testing::ScopedPrompt scoped{prompt};

    void TearDown() override { std::filesystem::remove_all(install); }
    void Write(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(install + "/" + relative).parent_path());
        ASSERT_TRUE(text::WriteFileAtomically(install + "/" + relative, bytes));
    }
};

std::string Utf16Plain(const std::string& utf8)
{
    std::string out = "\xFF\xFE";
    for (char16_t unit : text::Utf8ToUtf16(utf8)) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

TEST_F(LoadSettingDocTest, ReadsEveryFileFormAndShows315ForBadFiles)
{
    const std::string xml = "<R xmlns='urn:trelk:dataprofile'><Region name='r\xC3\xA9'/></R>";
    const std::tuple<const char*, std::string, bool> cases[] = {
        {"plain utf16", Utf16Plain("<?xml version=\"1.0\"?>" + xml), true},
        {"plain utf16, no declaration: read as scrambled", Utf16Plain(xml), false},
        {"scrambled utf16", text::EncodeScrambledUtf16(xml), true},
        {"8-bit plain", "<?xml version='1.0' encoding='utf-8'?>" + xml, true},
        {"empty after the mark", "\xFF\xFE", false},
        {"empty file", "", false},
        {"not xml", "<?xml version='1.0'?><R><unclosed></R>", false},
        {"binary", std::string("\x00\x01\x02\xFF\x00", 5), false},
        {"odd length utf16", Utf16Plain(xml).substr(0, 21), false},
    };
    for (const auto& [name, bytes, parses] : cases) {
        prompt.shown.clear();
        Write("lib/Region.stv", bytes);
        auto document = LoadSettingDoc("Region.stv", true);
        EXPECT_EQ(document.has_value(), parses) << name;
        if (document) {
            EXPECT_EQ(settings::GetRegionName(*document), "r\xC3\xA9") << name;
        }
        EXPECT_EQ(prompt.Ids(), parses ? std::vector<int>{} : std::vector<int>{315}) << name;
    }

    prompt.shown.clear();
    EXPECT_FALSE(LoadSettingDoc("Missing.stv", true));
    Write("Report/Handout.xsl", "<?xml version='1.0'?>" + xml);
    EXPECT_TRUE(LoadSettingDoc("Handout.xsl", false)) << "report templates come from Report";
    EXPECT_FALSE(LoadSettingDoc("Handout.xsl", true));
    EXPECT_EQ(prompt.Ids(), (std::vector<int>{315, 315}));
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown[0].text, text::Message(315));
}

} // namespace
} // namespace trelk
