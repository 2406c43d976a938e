#pragma once

// A profile window without widgets over the installed data set: the real schema, rule script,
// templates and product settings, a recording prompt and a help pane that records where it
// was sent. Page and tree tests drive it as a user would.

#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "pages/ProfileWindowModel.h"
#include "pages/StoreDocument.h"
#include "platform/text/StringTable.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace trelk::testing {

inline std::string TemplatePath(const std::string& name)
{
    return TRELK_DATA_DIR "/profiletemplate/" + name;
}

inline std::string TemplateText(const std::string& name)
{
    std::ifstream in(TemplatePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the first `from` (which must be there) by `to`.
inline std::string Edited(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "template lacks " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The help pane of the profile window, as the help viewer would behave: it shows what it
// was last sent to.
class RecordingHelpPane : public pages::IHelpPane {
public:
    std::string CurrentUrl() const override { return current; }
    void Navigate(const std::string& url) override
    {
        visited.push_back(url);
        current = url;
    }
    std::string current = "about:blank";
    std::vector<std::string> visited;
};

class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupOutcome outcome = RunStartupCore(CurrentProductSettings());
        ASSERT_TRUE(outcome.ok) << outcome.step;
    }
    void TearDown() override
    {
        window.reset();
        text::UnloadLanguageResource();
        CurrentProductSettings().SetLanguage("English", ".");
    }

    // Opens a profile text in a new window (the tree built, Radio Information shown).
    void OpenText(const std::string& text)
    {
        window.reset();
        document = std::make_unique<pages::StoreDocument>(&prompt);
        ASSERT_TRUE(document->store.LoadProfile(text, false));
        window = std::make_unique<pages::ProfileWindowModel>(*document, prompt, CurrentProductSettings(),
                                                             "help/trelk_en.qch");
        window->SetPageSize(600, 400);
        window->Open();
    }
    void OpenTemplate(const std::string& name) { OpenText(TemplateText(name)); }

    pages::CZantTrelkTreeView& Tree() { return window->Tree(); }
    pages::CBaseView& Page()
    {
        EXPECT_NE(window->CurrentPage(), nullptr);
        return *window->CurrentPage();
    }
    pages::Form& Form() { return Page().GetForm(); }
    const CDataItem& Root() const { return document->Root(); }
    CDataItem Channel(int position) const
    {
        return Root().GetChildByName("channels").GetChildByIndex(position);
    }

    ScopedConfig config{TRELK_DATA_DIR};
    RecordingPrompt prompt;
    ScopedPrompt scopedPrompt{prompt};
    std::unique_ptr<pages::StoreDocument> document;
    std::unique_ptr<pages::ProfileWindowModel> window;
};

} // namespace trelk::testing
