#pragma once

#include "pages/PageKind.h"
#include "pages/PageSite.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trelk::pages {

class CZantTrelkTreeView;

// Watches the tree: the binder mirrors it onto a tree widget.
class ITreeObserver {
public:
    virtual ~ITreeObserver() = default;
    // All items changed (built anew).
    virtual void OnTreeReset(const CZantTrelkTreeView& tree) = 0;
    virtual void OnItemAdded(const CZantTrelkTreeView& tree, int item) = 0;
    // Text, image or data of an item changed.
    virtual void OnItemChanged(const CZantTrelkTreeView& tree, int item) = 0;
    virtual void OnItemRemoved(const CZantTrelkTreeView& tree, int item) = 0;
    virtual void OnSelectionChanged(const CZantTrelkTreeView& tree, int item) = 0;
    // The channel icons were drawn again.
    virtual void OnImagesChanged(const CZantTrelkTreeView& tree) = 0;
    // Rename: the user is to edit this item's label now.
    virtual void OnLabelEditRequested(const CZantTrelkTreeView& tree, int item) = 0;
};

// The navigation tree of a profile window, without a toolkit: its items (the pages of the
// profile and one item per channel), their icons, the selection and its veto, and the
// channel commands Add, Delete and Rename with the Edit menu's availability flags.
//
// Items are numbered (ids stay valid until the item goes; 0 is no item). Selecting an item
// asks the shown page's ValidatePage first and then switches to the item's page. Every
// change of the profile goes through the site's edit session. UI thread only.
class CZantTrelkTreeView {
public:
    static constexpr int kMaxLabelLength = 8;
    static constexpr int kFirstChannelImage = 6;
    // Channel numbers with an icon of their own (more channels get more icons).
    static constexpr int kPreparedChannelIcons = 19;

    struct Item {
        int id = 0;
        int parent = 0;
        std::string text;
        std::uint32_t data = 0; // page kind | channel position << 16
        int image = 0;
        std::vector<int> children;
    };

    // One entry of the image list: an icon of the tree strip (25 x 20 pixels, magenta
    // transparent), with a channel number drawn on it when number > 0.
    struct Image {
        int stripIcon = 0;
        int number = 0;
        bool operator==(const Image&) const = default;
    };
    static constexpr int kStripChannelEnabled = 6;
    static constexpr int kStripChannelDisabled = 10;

    // One entry of the item's context menu.
    struct MenuEntry {
        int textId;
        bool enabled;
        enum class Command { Add, Delete, Rename } command;
    };

    explicit CZantTrelkTreeView(IPageSite& site);

    // Builds the tree (BuildTree), which ends on the Radio Information page and the model
    // fix-ups.
    void OnInitialUpdate();
    void BuildTree();
    // Builds the items again for a profile put back by undo or redo (no fix-ups) and shows
    // the page of the item with that data, or of the nearest one still there.
    void Rebuild(std::uint32_t itemData);

    // Reads.
    int Root() const noexcept { return m_root; }
    int ChannelsFolder() const noexcept { return m_folder; }
    int Selected() const noexcept { return m_selected; }
    bool IsReady() const noexcept { return m_ready; }
    const Item& Get(int item) const;
    bool Has(int item) const noexcept { return m_items.count(item) != 0; }
    const std::vector<Image>& Images() const noexcept { return m_images; }
    // Every item in display order (depth first).
    std::vector<int> ItemsInOrder() const;
    // The channel item at a position (0 when none).
    int ChannelItem(int position) const;

    // The user's actions (from the binder or a test).
    // Selects an item. While the tree is ready the shown page may veto (false, the
    // selection stays); then the item's page is shown. Errors are shown with their message.
    bool SelectItem(int item);
    void OnFocusChanged(bool gained);
    // Right click: the item becomes the selection and its menu entries are answered.
    std::vector<MenuEntry> ContextMenu(int item);
    // The Edit commands (menu, context menu, Ctrl+A, Del, F2) on the selected item.
    void OnAdd();
    void OnDelete();
    void OnRename();

    // Label editing: only channel items may be edited; the binder calls LabelTyped as the
    // text changes and EndLabelEdit when the edit ends (accept false: Escape).
    bool CanEditLabel(int item) const;
    bool BeginLabelEdit(int item);
    void LabelTyped(const std::string& text);
    // True when the new label was taken.
    bool EndLabelEdit(int item, const std::string& text, bool accept = true);
    int EditingItem() const noexcept { return m_editing; }
    // Before Save, Write and Report: commits a label being edited and ends the edit. False
    // when the rename was refused (the caller goes on; the old label stays).
    bool CommitPendingLabel();

    // The document update broadcast: a channel added elsewhere adds its item, a channel
    // renamed on its page shows its new name.
    void OnUpdate(const void* sender, std::uint32_t hint);

    // The operations behind the commands.
    void AddNewItem(int pageKind);
    void DelItem(std::uint32_t itemData);
    void RefreshTreeNode(int folder, const CDataItem& channels, int count);
    bool CommitLabel(int item, const std::string& text, bool fromEndOfEdit);
    void RefreshChannelIcons();
    void UpdateEditCommands(int item = 0);

    void AddObserver(ITreeObserver* observer);
    void RemoveObserver(ITreeObserver* observer);

private:
    void BuildItems();
    int Insert(int parent, std::string text, std::uint32_t data, int image);
    void Remove(int item);
    void SetText(int item, const std::string& text);
    void BuildImages(bool useLimitFlag);
    int ChannelImage(int position) const;
    int ChannelCount() const;
    bool IsChannel(int item) const;
    template <typename Notify> void Tell(Notify&& notify);

    IPageSite& m_site;
    std::map<int, Item> m_items;
    int m_nextId = 1;
    int m_root = 0;
    int m_folder = 0;
    int m_selected = 0;
    bool m_ready = false;
    int m_editing = 0;
    std::string m_editText;
    std::vector<Image> m_images;
    std::vector<ITreeObserver*> m_observers;
};

} // namespace trelk::pages
