#pragma once

#include "model/EditSession.h"
#include "model/ProductSettings.h"
#include "pages/CBaseView.h"
#include "pages/PageSite.h"
#include "tests/pages/InstalledProfile.h"

#include <memory>
#include <utility>
#include <vector>

namespace trelk::testing {

// The profile window as a page sees it, over an installed profile: writes go through a real
// edit session (questions and refusals through the recording prompt), and what the page asks
// of the window (page updates, icon refreshes, focus requests) is recorded. Focus requests
// are delivered to the shown page by DeliverFocusRequests, as the window's message loop
// would after the current event.
class TestPageSite : public pages::IPageSite {
public:
    TestPageSite(const CDataItem& root, IPrompt& prompt) : m_root(root), m_session(prompt), m_prompt(prompt)
    {
        m_session.SetChangeListener([this] { ++changes; });
    }

    const CDataItem& RootItem() const override { return m_root; }
    EditSession& Session() override { return m_session; }
    IPrompt& Prompt() override { return m_prompt; }
    const ProductSettings& Settings() const override { return CurrentProductSettings(); }
    pages::IHelpPane* HelpPane() override { return nullptr; }
    std::string HelpFilePath() const override { return "help.chm"; }
    void SetModified() override { ++changes; }
    void NotifyPageUpdate(const void* sender, std::uint32_t hint) override { updates.push_back({sender, hint}); }
    bool SwitchPage(std::uint32_t itemData) override
    {
        switches.push_back(itemData);
        return true;
    }
    pages::CBaseView* CurrentPage() override { return page; }
    bool ValidateCurrentPage() override { return page == nullptr || page->ValidatePage(); }
    int ChannelIndex() const override { return channel; }
    pages::EditCommandFlags& EditCommands() override { return editCommands; }
    void RefreshChannelIcons() override { ++iconRefreshes; }
    void PostFocusRequest(int message, int argument) override { focusRequests.push_back({message, argument}); }
    pages::FrequencyPageMemory& FrequencyPosition() override { return frequencyPosition; }

    void DeliverFocusRequests()
    {
        auto pending = std::move(focusRequests);
        focusRequests.clear();
        for (const auto& [message, argument] : pending)
            if (page != nullptr)
                page->OnFocusRequest(message, argument);
    }

    int channel = 0;
    int changes = 0;
    int iconRefreshes = 0;
    pages::CBaseView* page = nullptr;
    pages::EditCommandFlags editCommands;
    pages::FrequencyPageMemory frequencyPosition;
    std::vector<std::pair<const void*, std::uint32_t>> updates;
    std::vector<std::uint32_t> switches;
    std::vector<std::pair<int, int>> focusRequests;

private:
    const CDataItem& m_root;
    EditSession m_session;
    IPrompt& m_prompt;
};

// A page of type View shown for one of the installed templates.
template <typename View> class InstalledPageTest : public InstalledProfileTest {
protected:
    // Opens the template and shows the page (for channel position `channel`) at 700 x 500.
    void Show(const std::string& templateName, int channel = 0)
    {
        Open(templateName);
        ShowAgain(channel);
    }
    // A fresh page on the profile already open, as after a page switch.
    void ShowAgain(int channel = 0)
    {
        page.reset();
        site = std::make_unique<TestPageSite>(store->GetRootDataItem(), prompt);
        site->channel = channel;
        page = std::make_unique<View>();
        site->page = page.get();
        page->OnInitialUpdate(*site);
        page->OnSize(700, 500);
    }

    pages::Form& form() { return page->GetForm(); }

    std::unique_ptr<TestPageSite> site;
    std::unique_ptr<View> page;
};

} // namespace trelk::testing
