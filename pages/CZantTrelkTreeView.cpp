/*
 * Keeps a tree of numbered items in step with the profile's pages and channels, and tells the
 * registered observers of each step. BuildItems makes all items from the profile; afterwards the
 * commands change the profile through the edit session first and patch the tree only once that was
 * accepted. A channel item's data holds its position, which is also its index among the folder's
 * children and in the profile's channel list, so these three must stay aligned. m_ready is false
 * while items are built or refreshed, and SelectItem then neither validates nor switches pages.
 * Commands work on m_selected and leave the availability flags to UpdateEditCommands.
 */
#include "pages/CZantTrelkTreeView.h"

#include "model/CDataItem.h"
#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "pages/CBaseView.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <stdexcept>

namespace trelk::pages {

namespace {

constexpr const char* kRootText = "Kyt Dozara";

// Customized code pages exist for radios with more codes than the standard tables hold.
constexpr std::int64_t kStandardPLCodes = 122;
constexpr std::int64_t kStandardDPLCodes = 213;

// The Channels folder page's add button, enabled while another channel fits.
constexpr ControlId kChannelsAddButton = 1041;

// Strips spaces and tabs from both ends; text made only of these comes back empty, which
// CommitLabel treats as no name.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

CZantTrelkTreeView::CZantTrelkTreeView(IPageSite& site) : m_site(site) {}

template <typename Notify> void CZantTrelkTreeView::Tell(Notify&& notify)
{
    // The round runs over a copy, so an observer may add or remove observers while it is told. One
    // removed in mid-round is still called in that round and has to live until it ends.
    const std::vector<ITreeObserver*> observers = m_observers;
    for (ITreeObserver* observer : observers)
        notify(*observer);
}

// Null and repeated registrations are ignored, so an observer is told once per event. The tree
// keeps a bare pointer and does not own it: the observer must be removed before it is destroyed.
void CZantTrelkTreeView::AddObserver(ITreeObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CZantTrelkTreeView::RemoveObserver(ITreeObserver* observer)
{
    std::erase(m_observers, observer);
}

// Throws for an unknown id, including 0, so callers that may hold an old id ask Has first. The
// reference stays good while other items are added, but not after this item is removed.
const CZantTrelkTreeView::Item& CZantTrelkTreeView::Get(int item) const
{
    auto it = m_items.find(item);
    if (it == m_items.end())
        throw std::out_of_range("the tree has no item " + std::to_string(item));
    return it->second;
}

std::vector<int> CZantTrelkTreeView::ItemsInOrder() const
{
    std::vector<int> order;
    std::vector<int> stack;
    if (m_root)
        stack.push_back(m_root);
    while (!stack.empty()) {
        const int item = stack.back();
        stack.pop_back();
        order.push_back(item);
        const auto& children = Get(item).children;
        // Children are pushed last to first because the stack hands back the newest entry first.
        // With children 2, 3 and 4, item 2 is popped next and its whole subtree is listed before
        // 3.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

int CZantTrelkTreeView::ChannelItem(int position) const
{
    if (!m_folder)
        return 0;
    // The folder's children stand in channel order, so the position serves directly as an index;
    // one out of range gives 0.
    const auto& children = Get(m_folder).children;
    return position >= 0 && position < static_cast<int>(children.size())
               ? children[static_cast<std::size_t>(position)]
               : 0;
}

bool CZantTrelkTreeView::IsChannel(int item) const
{
    return Has(item) && ItemPageKind(Get(item).data) == static_cast<int>(PageKind::Channel);
}

int CZantTrelkTreeView::Insert(int parent, std::string text, std::uint32_t data, int image)
{
    // Ids only count up and are not restarted by BuildItems, so an id kept from before a rebuild
    // fails Has instead of naming a different item.
    const int id = m_nextId++;
    m_items[id] = Item{id, parent, std::move(text), data, image, {}};
    // The parent must be 0 or an existing item, since operator[] would create an empty one for an
    // unknown id. The link is made before the observers hear of the item, so they can already find
    // it under its parent.
    if (parent)
        m_items[parent].children.push_back(id);
    Tell([&](ITreeObserver& o) { o.OnItemAdded(*this, id); });
    return id;
}

void CZantTrelkTreeView::Remove(int item)
{
    // A copy is needed: each recursive call erases its child from this item's stored children,
    // which would upset a loop over the original list. Children are removed, and reported, before
    // their parent.
    const Item removed = Get(item);
    for (int child : removed.children)
        Remove(child);
    if (removed.parent)
        std::erase(m_items[removed.parent].children, item);
    // Observers see the item while they are told, then it goes.
    Tell([&](ITreeObserver& o) { o.OnItemRemoved(*this, item); });
    m_items.erase(item);
    if (m_editing == item)
        m_editing = 0;
    // No selection change is reported here; the caller has to choose the next item, as DelItem
    // does.
    if (m_selected == item)
        m_selected = 0;
}

void CZantTrelkTreeView::SetText(int item, const std::string& text)
{
    Item& target = m_items.at(item);
    if (target.text == text)
        return;
    target.text = text;
    Tell([&](ITreeObserver& o) { o.OnItemChanged(*this, item); });
}

int CZantTrelkTreeView::ChannelCount() const
{
    const CDataItem& root = m_site.RootItem();
    const CDataItem channels = root.GetChildByName("channels");
    // The channel list can hold more entries than are in use, so the smaller number counts: 16
    // entries with numberChannels at 4 give 4 items.
    const auto number = root.GetChildByName("setting").GetAttributeNumber("numberChannels");
    return static_cast<int>(std::min<std::int64_t>(channels.GetChildCount(), number));
}

int CZantTrelkTreeView::ChannelImage(int position) const
{
    return kFirstChannelImage + position;
}

// Lays the image list out as strip icons 0 to 5, then one icon per channel slot, then strip icons
// 7 to 9. With 16 channel entries there are still 19 slots, so channels take indexes 6 to 24 and
// the last three 25 to 27. With useLimitFlag set, a disabled channel gets the disabled icon only
// if the limit element allows disabling; without it the channel's own flag decides.
void CZantTrelkTreeView::BuildImages(bool useLimitFlag)
{
    const CDataItem& root = m_site.RootItem();
    const CDataItem channels = root.GetChildByName("channels");
    const int slots = std::max(kPreparedChannelIcons, channels.GetChildCount());
    const bool limitAllows =
        !useLimitFlag || root.GetChildByName("limit").GetAttributeNumber("disable_channel_enable") != 0;

    std::vector<Image> images;
    for (int strip = 0; strip < kFirstChannelImage; ++strip)
        images.push_back({strip, 0});
    for (int position = 0; position < slots; ++position) {
        const CDataItem channel = channels.GetChildByIndex(position);
        // Slots beyond the channel list yield an unbound item, which must not be asked for
        // attributes; such a slot gets the enabled icon.
        const bool disabled =
            channel.IsBound() && limitAllows && channel.GetAttributeNumber("disable_channel") != 0;
        images.push_back({disabled ? kStripChannelDisabled : kStripChannelEnabled, position + 1});
    }
    // Scan list, customized PL, customized DPL and any further strip icons.
    for (int strip = 7; strip <= 9; ++strip)
        images.push_back({strip, 0});
    m_images = std::move(images);
}

void CZantTrelkTreeView::OnInitialUpdate()
{
    BuildTree();
}

void CZantTrelkTreeView::BuildTree()
{
    // The selection is set directly and not through SelectItem, which would do no page switch
    // while m_ready is still false.
    BuildItems();
    // The root's page (Radio Information) is the first a profile shows.
    m_selected = m_root;
    Tell([&](ITreeObserver& o) { o.OnSelectionChanged(*this, m_root); });
    m_site.SwitchPage(Get(m_root).data);
    m_ready = true;

    // The fix-ups come last, when the tree and its first page already stand.
    ApplyModelFixups(m_site.RootItem(), m_site.Prompt());
}

void CZantTrelkTreeView::Rebuild(std::uint32_t itemData)
{
    BuildItems();
    // Ids differ after the rebuild, so the old place is found by its data. If channel position 5
    // was selected and only positions 0 to 4 remain, the Channels folder is taken; any other page
    // that is gone leads to the root.
    int target = m_root;
    for (int item : ItemsInOrder()) {
        if (Get(item).data == itemData)
            target = item;
    }
    if (target == m_root && ItemPageKind(itemData) == static_cast<int>(PageKind::Channel))
        target = m_folder;
    m_selected = target;
    Tell([&](ITreeObserver& o) { o.OnSelectionChanged(*this, target); });
    m_site.SwitchPage(Get(target).data);
    m_ready = true;
    UpdateEditCommands();
}

// Empties the tree and fills it again, leaving m_ready false; the caller picks the selection,
// shows the page and then sets m_ready.
void CZantTrelkTreeView::BuildItems()
{
    m_ready = false;
    m_items.clear();
    m_root = m_folder = m_selected = m_editing = 0;
    // Told after the ids are cleared, so observers see an empty tree here and then receive each
    // new item through OnItemAdded.
    Tell([&](ITreeObserver& o) { o.OnTreeReset(*this); });

    const CDataItem& root = m_site.RootItem();
    const CDataItem limit = root.GetChildByName("limit");
    const CDataItem channels = root.GetChildByName("channels");
    // The images come before the items, because observers are given image indexes as soon as an
    // item is inserted.
    BuildImages(true);
    // Takes off the 6 leading and 3 trailing icons that BuildImages adds, so both must change
    // together. A list of 28 leaves 19 channel icons and puts the scan list icon at 6 + 19 = 25.
    const int channelIcons = static_cast<int>(m_images.size()) - kFirstChannelImage - 3;

    m_root = Insert(0, kRootText, MakeItemData(PageKind::RadioInfo), 0);
    Insert(m_root, text::Message(kMsgTreeGeneralSettings), MakeItemData(PageKind::GeneralSettings), 1);
    Insert(m_root, text::Message(kMsgTreeAudioSettings), MakeItemData(PageKind::AudioSettings), 2);
    Insert(m_root, text::Message(kMsgTreeButtons), MakeItemData(PageKind::Buttons), 3);
    Insert(m_root, text::Message(kMsgTreeRfFrequency), MakeItemData(PageKind::RfFrequency), 4);
    m_folder = Insert(m_root, text::Message(kMsgTreeChannels), MakeItemData(PageKind::ChannelsFolder), 5);
    const int count = ChannelCount();
    for (int position = 0; position < count; ++position)
        Insert(m_folder, channels.GetChildByIndex(position).GetAttributeText("name"),
               MakeItemData(PageKind::Channel, position), ChannelImage(position));
    const int afterChannels = kFirstChannelImage + channelIcons;
    if (limit.GetAttributeNumber("disable_scan_mode") == 0)
        Insert(m_root, text::Message(kMsgTreeScanList), MakeItemData(PageKind::ScanList), afterChannels);
    // The two limits are tested separately: a maxCodes of 150 adds only the customized PL page,
    // 214 adds both, and 122 adds neither.
    const std::int64_t maxCodes = limit.GetAttributeNumber("maxCodes");
    if (maxCodes > kStandardPLCodes)
        Insert(m_root, text::Message(kMsgTreeCustomizedPL), MakeItemData(PageKind::CustomizedPL),
               afterChannels + 1);
    if (maxCodes > kStandardDPLCodes)
        Insert(m_root, text::Message(kMsgTreeCustomizedDPL), MakeItemData(PageKind::CustomizedDPL),
               afterChannels + 2);
}

bool CZantTrelkTreeView::SelectItem(int item)
{
    // Selecting the current item again succeeds without validating its page; an unknown item
    // fails.
    if (!Has(item) || item == m_selected)
        return Has(item);
    // Asked before m_selected changes, so a veto leaves the selection and the page as they were.
    if (m_ready && !m_site.ValidateCurrentPage())
        return false;
    m_selected = item;
    Tell([&](ITreeObserver& o) { o.OnSelectionChanged(*this, item); });
    if (m_ready) {
        try {
            m_site.SwitchPage(Get(item).data);
        } catch (const CZantTrelkException& e) {
            // A page that fails to open is reported, yet the item stays selected and the call
            // still returns true.
            m_site.Prompt().Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
        }
    }
    UpdateEditCommands();
    return true;
}

void CZantTrelkTreeView::OnFocusChanged(bool gained)
{
    if (gained)
        UpdateEditCommands();
    else
        m_site.EditCommands().Clear();
}

std::vector<CZantTrelkTreeView::MenuEntry> CZantTrelkTreeView::ContextMenu(int item)
{
    SelectItem(item);
    // SelectItem returns early, without refreshing the flags, when the item is already selected or
    // the page vetoes. After a veto the entries describe the item that stayed selected, not the
    // one clicked.
    UpdateEditCommands();
    const EditCommandFlags& flags = m_site.EditCommands();
    return {
        {kMsgMenuAdd, flags.add, MenuEntry::Command::Add},
        {kMsgMenuDelete, flags.remove, MenuEntry::Command::Delete},
        {kMsgMenuRename, flags.rename, MenuEntry::Command::Rename},
    };
}

void CZantTrelkTreeView::UpdateEditCommands(int item)
{
    EditCommandFlags& flags = m_site.EditCommands();
    // Clearing first means that every early return and every other kind of item leaves all
    // commands off.
    flags.Clear();
    const int target = item ? item : m_selected;
    if (!Has(target))
        return;
    const CDataItem channels = m_site.RootItem().GetChildByName("channels");
    const std::uint32_t data = Get(target).data;
    if (target == m_folder)
        flags.add = channels.CanAddChild();
    if (ItemPageKind(data) == static_cast<int>(PageKind::Channel)) {
        flags.rename = true;
        flags.remove = channels.GetChildByIndex(ItemChannel(data)).CanDeleteChild();
    }
}

void CZantTrelkTreeView::OnAdd()
{
    if (!Has(m_selected))
        return;
    try {
        AddNewItem(ItemPageKind(Get(m_selected).data));
    } catch (const CZantTrelkException& e) {
        m_site.Prompt().Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
    }
}

void CZantTrelkTreeView::OnDelete()
{
    if (!Has(m_selected))
        return;
    try {
        DelItem(Get(m_selected).data);
        // Deleting moves later channels down one position and their disabled state with them, so
        // the icons are worked out again.
        RefreshChannelIcons();
        UpdateEditCommands();
    } catch (const CZantTrelkException& e) {
        m_site.Prompt().Show(text::Message(e.MessageId()), kPromptOk | kPromptError, e.MessageId());
    }
}

void CZantTrelkTreeView::OnRename()
{
    // Only starts the edit and asks an observer to open the editor; the new text comes back
    // through LabelTyped and EndLabelEdit.
    if (BeginLabelEdit(m_selected))
        Tell([&](ITreeObserver& o) { o.OnLabelEditRequested(*this, m_selected); });
}

void CZantTrelkTreeView::AddNewItem(int pageKind)
{
    if (pageKind != static_cast<int>(PageKind::ChannelsFolder))
        return;
    try {
        const CDataItem& root = m_site.RootItem();
        const CDataItem channels = root.GetChildByName("channels");
        const CDataItem added = m_site.Session().AddNewChild(channels);
        if (!added.IsBound())
            return;
        // Read after the add, so the new channel is taken to be the last one in use. Going from 4
        // to 5 channels gives position 4 and image 6 + 4 = 10.
        const int n = static_cast<int>(root.GetChildByName("setting").GetAttributeNumber("numberChannels"));
        const int item = Insert(m_folder, added.GetAttributeText("name"),
                                MakeItemData(PageKind::Channel, n - 1), ChannelImage(n - 1));
        m_site.SetModified();
        // Done before SelectItem, which moves on to the new channel's page. There may be no
        // current page, or one without this control.
        if (CBaseView* page = m_site.CurrentPage(); page && page->GetForm().Has(kChannelsAddButton))
            page->GetForm().SetEnabled(kChannelsAddButton, channels.CanAddChild());
        UpdateEditCommands();
        SelectItem(item);
        // The new channel's page puts the cursor into its name field.
        m_site.PostFocusRequest(kMsgTreeFocusRequest, static_cast<int>(PageKind::ChannelsFolder));
    } catch (CZantTrelkException& e) {
        // Adds this method to the exception's trace and passes it on; OnAdd shows the message,
        // while a call from OnUpdate lets it reach the sender of the update.
        e.AddCatched("CZantTrelkTreeView::AddNewItem", 1);
        m_ready = true;
        throw;
    }
}

void CZantTrelkTreeView::DelItem(std::uint32_t itemData)
{
    if (ItemPageKind(itemData) != static_cast<int>(PageKind::Channel))
        return;
    const CDataItem& root = m_site.RootItem();
    const CDataItem channels = root.GetChildByName("channels");
    const int position = ItemChannel(itemData);
    const CDataItem channel = channels.GetChildByIndex(position);
    const bool disabled = channel.GetAttributeNumber("disable_channel") != 0;
    // The last enabled channel stays; a disabled one may always go (the script permitting).
    if (!((GetEnabledChannelCount(root) > 1 || disabled) && channel.CanDeleteChild())) {
        text::ShowMessage(m_site.Prompt(), kMsgLastChannel, kPromptOk | kPromptWarning);
        return;
    }
    // A refused removal leaves both the profile and the tree untouched.
    if (!m_site.Session().RemoveChildByIndex(channels, position).Accepted())
        return;

    // Kept because RefreshTreeNode sets m_selected to 0 when it removes the selected item.
    const int selected = m_selected;
    const auto count = static_cast<int>(root.GetChildByName("setting").GetAttributeNumber("numberChannels"));
    // Items are not removed from the middle: the remaining ones take over the shifted names and
    // the surplus at the end goes. Deleting position 1 of 4 renames items 1 and 2 and removes item
    // 3, so each item's stored position stays right.
    RefreshTreeNode(m_folder, channels, count);
    // The selected channel's item went when it was the last one: its neighbour above (or
    // the folder) takes the selection.
    if (!Has(selected)) {
        // Deleting position 3 of 4 leaves a count of 3, so min(3, 3) - 1 picks position 2. With no
        // channel left the result is -1, ChannelItem answers 0 and the folder is used.
        const int neighbour = ChannelItem(std::min(position, count) - 1);
        m_selected = neighbour ? neighbour : m_folder;
        Tell([&](ITreeObserver& o) { o.OnSelectionChanged(*this, m_selected); });
    }
    // Needed even when the selected item is the same, since its position now holds another
    // channel. The old page is not validated, as the channel it showed is gone.
    m_site.SwitchPage(Get(m_selected).data);
    m_site.SetModified();
}

void CZantTrelkTreeView::RefreshTreeNode(int folder, const CDataItem& channels, int count)
{
    m_ready = false;
    try {
        // Copied because Remove takes entries out of the folder's own list. The method renames and
        // removes but adds no items, so a count above the number of children has no further
        // effect.
        const std::vector<int> children = Get(folder).children;
        for (int i = 0; i < static_cast<int>(children.size()); ++i) {
            const int item = children[static_cast<std::size_t>(i)];
            if (i < count)
                SetText(item, channels.GetChildByIndex(i).GetAttributeText("name"));
            else
                Remove(item);
        }
    } catch (CZantTrelkException& e) {
        m_ready = true;
        e.AddCatched("CZantTrelkTreeView::RefreshTreeNode", 1);
        throw;
    }
    m_ready = true;
}

void CZantTrelkTreeView::RefreshChannelIcons()
{
    BuildImages(false);
    Tell([&](ITreeObserver& o) { o.OnImagesChanged(*this); });
}

bool CZantTrelkTreeView::CanEditLabel(int item) const
{
    return IsChannel(item);
}

bool CZantTrelkTreeView::BeginLabelEdit(int item)
{
    if (!CanEditLabel(item))
        return false;
    m_editing = item;
    // Starting from the present label lets CommitPendingLabel work even if nothing was typed.
    m_editText = Get(item).text;
    return true;
}

void CZantTrelkTreeView::LabelTyped(const std::string& text)
{
    if (m_editing)
        m_editText = text.substr(0, kMaxLabelLength);
}

bool CZantTrelkTreeView::EndLabelEdit(int item, const std::string& text, bool accept)
{
    if (item != m_editing || m_editing == 0)
        return false; // already committed before a save, or never begun
    // Cleared before the commit, so a second end of the same edit, set off by the notifications
    // below, finds no edit and does nothing.
    m_editing = 0;
    if (!accept)
        return false;
    // The cut to 8 characters comes before CommitLabel trims: two spaces followed by "Channel" are
    // cut to two spaces and "Channe", and stored as "Channe".
    return CommitLabel(item, text.substr(0, kMaxLabelLength), true);
}

bool CZantTrelkTreeView::CommitPendingLabel()
{
    if (m_editing == 0)
        return true;
    const int item = m_editing;
    m_editing = 0;
    // Uses the text last passed to LabelTyped, as the editor is still open. The notification after
    // it goes out even if the name was refused, so observers return to the stored label.
    const bool taken = CommitLabel(item, m_editText, false);
    // The edit ends here; the binder closes the editor without a second commit.
    Tell([&](ITreeObserver& o) { o.OnItemChanged(*this, item); });
    return taken;
}

// Writes the trimmed name to the profile first and changes the item only when the session accepts
// it. Blank names and items that are not channels are turned down without asking the session.
bool CZantTrelkTreeView::CommitLabel(int item, const std::string& text, bool /*fromEndOfEdit*/)
{
    const std::string name = Trimmed(text);
    if (name.empty() || !IsChannel(item))
        return false;
    const std::uint32_t data = Get(item).data;
    const CDataItem channel = m_site.RootItem().GetChildByName("channels").GetChildByIndex(ItemChannel(data));
    const EditResult result = m_site.Session().SetAttributeValue(channel, "name", xml::TypedValue(name));
    if (!result.Accepted())
        return false; // the session has shown the script's message
    SetText(item, name);
    m_site.SetModified();
    // Passing this as the sender lets OnUpdate skip the tree's own broadcast, while the pages take
    // up the new name.
    m_site.NotifyPageUpdate(this,
                            MakeUpdateHint(UpdateOperation::Rename, PageKind::Channel, ItemChannel(data)));
    return true;
}

void CZantTrelkTreeView::OnUpdate(const void* sender, std::uint32_t hint)
{
    if (sender == this)
        return;
    if (HintOperation(hint) == UpdateOperation::Add &&
        HintPageKind(hint) == static_cast<int>(PageKind::ChannelsFolder))
        AddNewItem(static_cast<int>(PageKind::ChannelsFolder));
    // A channel renamed on its page: its item shows the new name.
    if (HintOperation(hint) == UpdateOperation::Rename &&
        HintPageKind(hint) == static_cast<int>(PageKind::Channel)) {
        const int position = HintChannel(hint);
        // The name is read from the profile because the hint carries only the position; a position
        // without an item is ignored.
        if (const int item = ChannelItem(position))
            SetText(item, m_site.RootItem()
                              .GetChildByName("channels")
                              .GetChildByIndex(position)
                              .GetAttributeText("name"));
    }
}

} // namespace trelk::pages
