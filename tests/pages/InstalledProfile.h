#pragma once

#include "model/CDataItem.h"
#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/CZantTrelkException.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace trelk::testing {

// A test over the product's own installation: start-up has run on the build tree's data
// directory (settings, language, region), and one of the installed templates is open in a
// profile store with the real schema and rule script. Messages go to a recording prompt.
class InstalledProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupOutcome outcome = RunStartupCore(CurrentProductSettings());
        ASSERT_TRUE(outcome.ok) << outcome.step;
        prompt.shown.clear();
    }

    // Opens the installed template of that name ("KUD41904" for a 4 W display model).
    void Open(const std::string& templateName)
    {
        store = std::make_unique<CRadioDataModel>(&prompt);
        try {
            ASSERT_TRUE(store->LoadProfile(TemplatePath(templateName), true));
        } catch (const CZantTrelkException& e) {
            FAIL() << e.MessageId() << e.Trail();
        }
    }

    static std::string TemplatePath(const std::string& templateName)
    {
        return std::string(TRELK_DATA_DIR) + "/profiletemplate/" + templateName + ".ky0";
    }

    CDataItem Root() const { return store->GetRootDataItem(); }
    CDataItem Child(const std::string& name) const { return Root().GetChildByName(name); }
    CDataItem Channel(int index) const { return Child("channels").GetChildByIndex(index); }

    // Sets an attribute behind the rule script's back (to shape a fixture).
    void Poke(const std::string& element, const std::string& attribute, const std::string& value)
    {
        Child(element).Element().SetAttribute(attribute, value);
    }

    ScopedConfig config{TRELK_DATA_DIR};
    RecordingPrompt prompt;
    ScopedPrompt scopedPrompt{prompt};
    std::unique_ptr<CRadioDataModel> store;
};

} // namespace trelk::testing
