#pragma once

#include "model/CDataItem.h"

#include <cstdint>
#include <string>

namespace trelk {
class EditSession;
class IPrompt;
class ProductSettings;
} // namespace trelk

namespace trelk::pages {

class CBaseView;

// The help pane below a page: an HTML view the pages point at the topic of the focused
// control. URLs are "about:blank" or HelpTopicUrl's form.
class IHelpPane {
public:
    virtual ~IHelpPane() = default;
    virtual std::string CurrentUrl() const = 0;
    virtual void Navigate(const std::string& url) = 0;
};

// The availability of the Edit menu's Add, Delete and Rename commands, computed by the
// navigation tree for its selection, cleared by pages and when the tree loses the focus.
struct EditCommandFlags {
    bool add = false;
    bool remove = false;
    bool rename = false;
    void Clear() noexcept { add = remove = rename = false; }
    bool operator==(const EditCommandFlags&) const = default;
};

// What the RF frequency page remembers of a document between two visits: the selected row
// (-1: none) and the first row shown.
struct FrequencyPageMemory {
    int row = -1;
    int topRow = 0;
};

// What a page and the navigation tree reach outside themselves: the open profile, the edit
// session every write goes through, the prompt, the product settings, the help pane and the
// profile window's page switcher. The profile window implements it; tests give their own.
class IPageSite {
public:
    virtual ~IPageSite() = default;

    // The document's root data item.
    virtual const CDataItem& RootItem() const = 0;
    virtual EditSession& Session() = 0;
    virtual IPrompt& Prompt() = 0;
    virtual const ProductSettings& Settings() const = 0;

    // The help pane while the profile window shows it, otherwise null; the help file of the
    // current language (a path).
    virtual IHelpPane* HelpPane() = 0;
    virtual std::string HelpFilePath() const = 0;

    // Marks the document modified (pages and the tree call it after an accepted change the
    // edit session did not already report).
    virtual void SetModified() = 0;
    // The document update broadcast to the other views (the tree, the shown page) with the
    // sender and a hint made by MakeUpdateHint.
    virtual void NotifyPageUpdate(const void* sender, std::uint32_t hint) = 0;

    // The page switch: shows the page of the item data (page kind | channel << 16); false
    // for a kind outside 0-9.
    virtual bool SwitchPage(std::uint32_t itemData) = 0;
    // The page shown now (null when none), its ValidatePage (true when none).
    virtual CBaseView* CurrentPage() = 0;
    virtual bool ValidateCurrentPage() = 0;
    // The channel position of the last page switch.
    virtual int ChannelIndex() const = 0;

    virtual EditCommandFlags& EditCommands() = 0;
    // The tree redraws its channel icons from the profile's disable_channel values.
    virtual void RefreshChannelIcons() = 0;
    // Delivers message (kMsgPageFocusRequest / kMsgTreeFocusRequest) with its argument to the
    // shown page's OnFocusRequest once the current event has been handled.
    virtual void PostFocusRequest(int message, int argument) = 0;

    // The RF frequency page's place in this document's list (kept by the site; a site that
    // lives as long as its document needs nothing more).
    virtual FrequencyPageMemory& FrequencyPosition() { return m_frequencyPosition; }

private:
    FrequencyPageMemory m_frequencyPosition;
};

// The help pane URL of a topic in a help file: "help:<file>::<topic>", every blank written
// "%20". An empty topic gives "about:blank".
std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic);
inline constexpr const char* kBlankHelpUrl = "about:blank";

} // namespace trelk::pages
