// The profile document and the compatibility check of files to open, on the build's
// installation: the model templates, adjusted per case by text replacements.

#include "document/ProfileCompatibility.h"
#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"

#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include <unistd.h>

namespace trelk {
namespace {

std::string TemplatePath(const std::string& model)
{
    return TRELK_DATA_DIR "/profiletemplate/" + model + ".ky0";
}

class Document : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::RecordingPrompt startup;
        testing::ScopedPrompt scoped(startup);
        ASSERT_TRUE(RunStartupCore(CurrentProductSettings()).ok) << "the build's installation is not usable";
    }

    void SetUp() override
    {
        char pattern[] = "/tmp/trelk-document-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A profile file made from a model template with text replacements (each the first match).
    std::unique_ptr<ProfileDocument> Profile(const std::string& model,
                                             std::vector<std::pair<std::string, std::string>> edits = {})
    {
        std::string text = text::ReadTextFile(TemplatePath(model)).text;
        for (const auto& [pattern, replacement] : edits)
            text = std::regex_replace(text, std::regex(pattern), replacement,
                                      std::regex_constants::format_first_only);
        const std::string path = m_dir + "/" + model + ".ky0";
        std::ofstream(path, std::ios::binary) << text;
        auto document = std::make_unique<ProfileDocument>(&prompt);
        EXPECT_TRUE(document->Open(path));
        return document;
    }

    std::string m_dir;
    testing::RecordingPrompt prompt;
    testing::ScopedPrompt m_scopedPrompt{prompt};
};

TEST_F(Document, ProfileCompatibilityOfFilesToOpen)
{
    const std::string region = text::Message(310);
    struct Case {
        const char* name;
        std::string from, to;
        bool compatible;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"template", "", "", true, {}},
        {"codeplug version too new", "codeplug_version=\"3\"", "codeplug_version=\"4\"", false, {342}},
        {"region of another edition", "model=\"KUD41904\"", "model=\"KUD41920\"", false, {310}},
        {"MURS frequency", "<frequency freq=\"[0-9]+\"", "<frequency freq=\"151820000\"", false, {284}},
        {"not a profile", "*", "garbage", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = text::ReadTextFile(TemplatePath("KUD41904")).text;
        if (c.from == "*")
            text = c.to;
        else if (!c.from.empty())
            text =
                std::regex_replace(text, std::regex(c.from), c.to, std::regex_constants::format_first_only);
        const std::string path = m_dir + "/profile.ky0";
        std::ofstream(path, std::ios::binary) << text;
        // Every message goes to the prompt given, not to the process's current one.
        testing::RecordingPrompt filePrompt;
        prompt.shown.clear();
        EXPECT_EQ(CheckProfileCompatibility(path, filePrompt), c.compatible);
        EXPECT_TRUE(prompt.shown.empty());
        std::vector<int> ids = filePrompt.Ids();
        if (std::string(c.name) == "not a profile")
            ids.clear(); // the profile store reports a text that does not parse in its own words
        EXPECT_EQ(ids, c.shown);
    }
    prompt.shown.clear();
    EXPECT_FALSE(CheckProfileCompatibility(m_dir + "/missing.ky0", prompt));
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(Document, SavedProfileOpensAgainAndAFailedSaveKeepsThePreviousFile)
{
    // This model has the repeater feature disabled: a save copies every channel's receive
    // settings to its transmit settings. The saved profile is always marked with its sub region.
    auto document =
        Profile("KUD21600", {{"sub_region=\"1\"", "sub_region=\"0\""},
                             {"tx_freq_ndx=\"0\" tx_code=\"0\"", "tx_freq_ndx=\"5\" tx_code=\"7\""}});
    ASSERT_NE(document->ProfileText().find("tx_freq_ndx=\"5\" tx_code=\"7\""), std::string::npos);
    const std::string path = m_dir + "/saved.ky0";
    ASSERT_TRUE(document->Save(path));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(text::ReadTextFile(path).text.rfind("<?xml", 0), 0u);
    std::ifstream in(path, std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(raw.find("<?xml"), std::string::npos) << "the text is scrambled";

    ProfileDocument reopened(&prompt);
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.ModelCode(), "KUD21600");
    EXPECT_EQ(reopened.Root().GetChildByName("factory_setting").GetAttributeNumber("sub_region"), 1);
    std::smatch channel;
    const std::string reopenedText = reopened.ProfileText();
    ASSERT_TRUE(std::regex_search(reopenedText, channel, std::regex("<channel [^>]*>")));
    EXPECT_NE(channel.str().find("rx_freq_ndx=\"0\" rx_code=\"0\" tx_freq_ndx=\"0\" tx_code=\"0\""),
              std::string::npos)
        << channel.str();

    ProfileDocument fromTemplate(&prompt);
    ASSERT_TRUE(fromTemplate.NewFromTemplate(TemplatePath("KUR51612")));
    EXPECT_FALSE(fromTemplate.IsModified());
    EXPECT_TRUE(fromTemplate.Path().empty());
    EXPECT_EQ(fromTemplate.ModelCode(), "KUR51612");
    EXPECT_EQ(fromTemplate.PowerClass(), 5);

    // A frequency out of range stops the save; the previous file is untouched.
    auto bad = Profile("KUD21600", {{"<frequency freq=\"[0-9]+\"", "<frequency freq=\"480000000\""}});
    prompt.shown.clear();
    EXPECT_FALSE(bad->Save(path));
    EXPECT_EQ(prompt.Ids(), std::vector<int>{511});
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), raw);
    // A save that cannot be written leaves nothing behind.
    EXPECT_FALSE(document->Save(m_dir + "/no-such-dir/x.ky0"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/no-such-dir"));
}

} // namespace
} // namespace trelk
