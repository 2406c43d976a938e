/*
 * Gives the report tests a running program core, a private report directory and a loaded profile.
 * SetUp runs start-up first, then copies the installed reports into a temporary directory and
 * creates the store; Settings() points at that copy and at a fallback below the same directory.
 * Generator() loads a model template into the store and builds a generator over it, so a later
 * call loads another profile into the same store.
 */
#pragma once

#include "reports/CReportGenerator.h"

#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/text/StringTable.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace trelk::testing {

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Matches do not overlap: "aa" is counted once in "aaa". The text searched for must not be
    // empty, or the search would never move on.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The build tree's installation with the program started on it (English), a report
// directory of the test's own holding a copy of the installed one, and a profile store.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunStartupCore(CurrentProductSettings()).ok);
        std::filesystem::copy(TRELK_DATA_DIR "/Report", ReportDir());
        store = std::make_unique<CRadioDataModel>(&prompt);
    }
    void TearDown() override
    {
        text::UnloadLanguageResource();
        // A test may have taken away write permission, without which the copied files could not be
        // removed.
        std::filesystem::permissions(ReportDir(), std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }

    std::string ReportDir() const { return dir + "/Report"; }
    std::string FallbackDir() const { return dir + "/cache/trelk/Report"; }

    reports::ReportSettings Settings() const
    {
        reports::ReportSettings settings;
        settings.language = "English";
        settings.reportDirectory = ReportDir();
        settings.fallbackDirectory = FallbackDir();
        settings.fileNames = reports::FixReportFileNames("English");
        return settings;
    }

    // A generator over one of the installed model templates.
    reports::CReportGenerator Generator(const std::string& modelTemplate)
    {
        return Generator(modelTemplate, Settings());
    }
    reports::CReportGenerator Generator(const std::string& modelTemplate, reports::ReportSettings settings)
    {
        EXPECT_TRUE(store->LoadProfile(TRELK_DATA_DIR "/profiletemplate/" + modelTemplate, true));
        return reports::CReportGenerator(store->GetRootDataItem(), store->GetProfileDocument(),
                                         std::move(settings), &prompt);
    }

    // The order matters: scopedPrompt and store both refer to prompt, so it is built before them
    // and destroyed after them.
    ScopedConfig config{TRELK_DATA_DIR};
    RecordingPrompt prompt;
    ScopedPrompt scopedPrompt{prompt};
    std::string dir = MakeTempDir("trelk-reports");
    std::unique_ptr<CRadioDataModel> store;
};

} // namespace trelk::testing
