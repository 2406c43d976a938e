// The machine hive the installer writes must give start-up everything it needs for every
// language the region settings offer.

#include "XmlFixture.h"

#include "platform/config/Hive.h"
#include "platform/text/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace trelk::datatest;

namespace {
const std::string kProductKey = "Software\\Calvaro\\Zant Vu Trelk";
}

TEST(MachineHive, HoldsTheInstallerDefaultsForEveryOfferedLanguage)
{
    std::string error;
    // The build tree's hive is made from the installation's template.
    auto hive = trelk::config::Hive::Load(std::string(TRELK_BUILD_DIR) + "/machine.conf", false, &error);
    ASSERT_TRUE(hive) << error;

    const auto installPath = hive->GetString(kProductKey, "InstallPath");
    ASSERT_TRUE(installPath);
    EXPECT_TRUE(std::filesystem::is_directory(*installPath)) << *installPath;
    EXPECT_TRUE(hive->GetNumber(kProductKey, "ShowContextHelp"));

    DocPtr region = ParseFile(DataPath("lib/Region.stv"));
    ASSERT_TRUE(region);
    Query query(region.get());
    std::vector<std::string> languages;
    for (xmlNode* language : query.Nodes("//dfns:SupportLanguages/dfns:*"))
        languages.push_back(Attr(language, "name"));
    const auto defaultLanguage = hive->GetString(kProductKey, "DefaultLanguage");
    ASSERT_TRUE(defaultLanguage);
    EXPECT_NE(std::find(languages.begin(), languages.end(), *defaultLanguage), languages.end());

    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        const std::string key = kProductKey + "\\Language\\" + language;
        const auto helpFile = hive->GetString(key, "HelpFileName");
        ASSERT_TRUE(helpFile);
        EXPECT_TRUE(std::filesystem::is_regular_file(DataPath(*helpFile))) << *helpFile;
        for (const char* dealer : {"DealerInfoLeft", "DealerInfoMiddle", "DealerInfoRight"})
            EXPECT_TRUE(hive->GetMultiString(key, dealer)) << dealer;
        // English is built in; every other language names its resource file, which exists.
        const auto resource = hive->GetString(key, "GUIResource");
        if (language == "English")
            continue;
        ASSERT_TRUE(resource);
        EXPECT_TRUE(std::filesystem::is_regular_file(DataPath(*resource))) << *resource;
    }
}

TEST(Translations, CoverEveryEnglishMessageWithMatchingConversions)
{
    const std::vector<int> english = trelk::text::EnglishMessageIds();
    ASSERT_FALSE(english.empty());
    for (const char* file : {"lang/trelk_fr.txt", "lang/trelk_de.txt"}) {
        SCOPED_TRACE(file);
        std::vector<std::pair<int, std::string>> entries;
        const auto load = trelk::text::ParseLanguageResource(ReadFile(DataPath(file)), &entries);
        ASSERT_TRUE(load.loaded) << load.error;
        // Problems are duplicates, unknown ids and texts whose printf conversions differ.
        for (const std::string& problem : load.problems)
            ADD_FAILURE() << problem;
        std::vector<int> ids;
        for (const auto& [id, text] : entries) {
            ids.push_back(id);
            EXPECT_FALSE(text.empty()) << id;
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, english);
    }
}

// Numbers shown as texts follow the language's decimal separator (French and German: comma).
TEST(Translations, WriteNumbersWithTheLanguagesDecimalSeparator)
{
    for (const char* file : {"lang/trelk_fr.txt", "lang/trelk_de.txt"}) {
        SCOPED_TRACE(file);
        std::vector<std::pair<int, std::string>> entries;
        ASSERT_TRUE(trelk::text::ParseLanguageResource(ReadFile(DataPath(file)), &entries).loaded);
        auto entry = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == 189; });
        ASSERT_NE(entry, entries.end());
        EXPECT_EQ(entry->second, "12,5");
    }
}

TEST(Translations, KeepTheButtonListReadableOnceItsFeatureNamesAreTranslated)
{
    // The Buttons page replaces these English names in the whole button list text by the
    // current language's texts and parses the result again.
    const std::vector<std::pair<std::string, int>> names = {
        {"Monitor", 416}, {"Scan/Nuisance Channel Delete", 417}, {"Call Tone", 207}, {"Tx Power Selection", 419},
        {"Scramble", 237}, {"Repeater/Talkaround", 421}, {"No Operation", 422}, {"Backlight", 423},
        {"Preset 1", 424}, {"Preset 2", 425}};
    for (const char* file : {"lang/trelk_fr.txt", "lang/trelk_de.txt"}) {
        SCOPED_TRACE(file);
        std::vector<std::pair<int, std::string>> entries;
        ASSERT_TRUE(trelk::text::ParseLanguageResource(ReadFile(DataPath(file)), &entries).loaded);
        std::string text = ReadFile(DataPath("lib/ButtonList.stv"));
        for (const auto& [english, id] : names) {
            auto entry = std::find_if(entries.begin(), entries.end(), [id = id](const auto& e) { return e.first == id; });
            ASSERT_NE(entry, entries.end());
            for (size_t at = text.find(english); at != std::string::npos; at = text.find(english, at + entry->second.size()))
                text.replace(at, english.size(), entry->second);
        }
        DocPtr doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "ButtonList.stv", nullptr, XML_PARSE_NONET));
        ASSERT_TRUE(doc);
        Query query(doc.get());
        std::set<std::string> translated;
        for (xmlNode* feature : query.Nodes("//dfns:Americas/dfns:*/dfns:Feature"))
            translated.insert(Attr(feature, "Name"));
        EXPECT_EQ(translated.size(), names.size()) << "the ten features keep ten distinct names";
    }
}

TEST(HelpTopics, EveryMappedTopicExistsInEveryLanguage)
{
    DocPtr map = ParseFile(DataPath("lib/HelpPanMap.stv"));
    ASSERT_TRUE(map);
    Query query(map.get());
    const auto entries = query.Nodes("//dfns:map");
    ASSERT_FALSE(entries.empty());
    for (const char* language : {"en", "fr", "de"}) {
        for (xmlNode* entry : entries) {
            const std::string topic = Attr(entry, "pageName");
            const size_t hash = topic.find('#');
            const std::string file = DataPath(std::string("help/") + language + topic.substr(0, hash));
            ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
            if (hash != std::string::npos) {
                EXPECT_NE(ReadFile(file).find("id=\"" + topic.substr(hash + 1) + "\""), std::string::npos)
                    << language << " " << topic;
            }
        }
    }
}
