#pragma once

// From pages to a radio and back: a profile window without widgets on a new profile from a
// model's template, over the installation data, the real rule script and a recording prompt;
// then the profile saved, written by trelkctl to a trelk-radio-sim process and read back.

#include "document/ProfileDocument.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "pages/ProfileWindowModel.h"
#include "tests/pages/WindowDocument.h"
#include "tests/support/RadioCommandFixture.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace trelk::testing {

class PageRadioTest : public RadioCommand {
protected:
    void SetUp() override
    {
        RadioCommand::SetUp();
        m_config.emplace(TRELK_DATA_DIR);
        m_scopedPrompt.emplace(prompt);
        ASSERT_TRUE(RunStartupCore(CurrentProductSettings()).ok);
    }
    void TearDown() override
    {
        window.reset();
        m_windowDocument.reset();
        document.reset();
        m_scopedPrompt.reset();
        m_config.reset();
        RadioCommand::TearDown();
    }

    // A window on a new profile from the model's template, its tree built.
    pages::ProfileWindowModel& OpenWindow(const std::string& model)
    {
        document = std::make_unique<ProfileDocument>(&prompt);
        EXPECT_TRUE(document->NewFromTemplate(TemplateProfile(model)));
        m_windowDocument = std::make_unique<WindowDocument>(*document);
        window = std::make_unique<pages::ProfileWindowModel>(*m_windowDocument, prompt,
                                                             CurrentProductSettings(), "help");
        window->SetPageSize(700, 500);
        window->Open();
        return *window;
    }

    // Closes the window (nothing may have been shown), saves the edited profile, writes it
    // to a simulated radio of the model and reads the radio back: the profile read, null
    // when a step failed.
    std::unique_ptr<ProfileDocument> WriteAndReadBack(const std::string& model)
    {
        window.reset();
        EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
        EXPECT_TRUE(document->IsModified());
        if (!document->Save(Path("edited.ky0")))
            return nullptr;
        const pid_t radio = StartRadio(TemplateImage(model));
        const Result write = Trelk({"write", Path("edited.ky0")});
        EXPECT_EQ(write.code, 0) << write.err;
        const Result read = Trelk({"read", "-o", Path("back.ky0")});
        EXPECT_EQ(read.code, 0) << read.err;
        StopRadio(radio);
        auto back = std::make_unique<ProfileDocument>(&prompt);
        if (write.code != 0 || read.code != 0 || !back->Open(Path("back.ky0")))
            return nullptr;
        return back;
    }

    RecordingPrompt prompt;
    std::unique_ptr<ProfileDocument> document;
    std::unique_ptr<pages::ProfileWindowModel> window;

private:
    std::optional<ScopedConfig> m_config;
    std::optional<ScopedPrompt> m_scopedPrompt;
    std::unique_ptr<WindowDocument> m_windowDocument;
};

} // namespace trelk::testing
