/*
 * Connects one document with its tree, shown page, edit session and undo history. Changes made
 * through the session arrive by its listeners, others by SetModified, and both routes feed the
 * undo history and the modified mark. Switching pages only retires the old page; DeliverPosted,
 * called later from the event loop, frees it and passes queued focus requests to the page shown by
 * then.
 */
#include "pages/ProfileWindowModel.h"

#include "pages/PageCatalog.h"
#include "platform/base/Prompt.h"
#include "platform/text/StringTable.h"

#include <utility>

namespace trelk::pages {

ProfileWindowModel::ProfileWindowModel(IDocument& document, IPrompt& prompt, const ProductSettings& settings,
                                       std::string helpFilePath)
    : m_document(document), m_prompt(prompt), m_settings(settings), m_helpFilePath(std::move(helpFilePath)),
      m_session(prompt), m_tree(*this),
      m_undo({[this] { return m_document.ProfileXml(); },
              [this](const std::string& xml) { return m_document.RestoreProfileXml(xml); },
              [this] { return m_document.IsModified(); },
              [this](bool modified) { m_document.SetModified(modified); }})
{
    // These callbacks capture this, as those given to m_undo do, so the model must stay at one
    // address.
    m_session.AddChangeListener([this] { m_undo.Changed(); });
    m_session.SetChangeListener([this] { m_document.SetModified(true); });
}

ProfileWindowModel::~ProfileWindowModel()
{
    // Pages go before the tree and the session they refer to.
    m_page.reset();
    m_retired.clear();
}

void ProfileWindowModel::Open()
{
    m_tree.OnInitialUpdate();
    // The fix-ups of the build may have changed the profile: that is where undo starts.
    m_undo.Reset();
}

const CDataItem& ProfileWindowModel::RootItem() const
{
    return m_document.Root();
}

void ProfileWindowModel::SetModified()
{
    // Undo goes first: it reads the modified mark to learn whether the state before this change
    // was the saved one.
    m_undo.Changed();
    m_document.SetModified(true);
}

void ProfileWindowModel::NotifyPageUpdate(const void* sender, std::uint32_t hint)
{
    // The sender is skipped here and below, so neither the tree nor the page is told of its own
    // update.
    if (sender != &m_tree)
        m_tree.OnUpdate(sender, hint);
    if (m_page && sender != m_page.get())
        m_page->OnDocumentUpdate(sender, hint);
}

bool ProfileWindowModel::SwitchPage(std::uint32_t itemData)
{
    const PageInfo* info = FindPageInfo(ItemPageKind(itemData));
    // Set before the page is built, so the page can already ask for its channel. Item data
    // 0x00030006 means kind 6, channel 3.
    m_channelIndex = ItemChannel(itemData);
    // The old page may be running the handler that led here: it goes at DeliverPosted.
    if (m_page)
        m_retired.push_back(std::move(m_page));
    Posted();
    if (info == nullptr) {
        if (m_pageListener)
            m_pageListener(nullptr);
        return false;
    }
    std::unique_ptr<CBaseView> page = m_pageFactory ? m_pageFactory(info->kind) : MakePage(info->kind);
    // CurrentPage is null while the new page initializes. If that throws, it stays null, the
    // listener hears of it and the exception goes on to the caller.
    try {
        page->OnInitialUpdate(*this);
        if (m_pageSize.width != 0)
            page->OnSize(m_pageSize.width, m_pageSize.height);
    } catch (...) {
        if (m_pageListener)
            m_pageListener(nullptr);
        throw;
    }
    m_page = std::move(page);
    if (m_pageListener)
        m_pageListener(m_page.get());
    return true;
}

bool ProfileWindowModel::ValidateCurrentPage()
{
    return m_page ? m_page->ValidatePage() : true;
}

void ProfileWindowModel::PostFocusRequest(int message, int argument)
{
    m_posted.emplace_back(message, argument);
    Posted();
}

void ProfileWindowModel::Posted()
{
    if (m_postHook)
        m_postHook();
}

void ProfileWindowModel::DeliverPosted()
{
    m_retired.clear();
    // The queue is emptied before delivery, so a request posted by a handler waits for the next
    // call instead of changing the list being walked. The page is looked up anew each time because
    // a handler may switch it.
    const auto posted = std::exchange(m_posted, {});
    for (const auto& [message, argument] : posted) {
        if (m_page)
            m_page->OnFocusRequest(message, argument);
    }
    // Frees pages retired by the handlers just run, which have returned by now.
    m_retired.clear();
}

void ProfileWindowModel::SetPageSize(int width, int height)
{
    m_pageSize = {width, height};
    if (m_page)
        m_page->OnSize(width, height);
}

bool ProfileWindowModel::PrepareForCommand()
{
    m_tree.CommitPendingLabel();
    return ValidateCurrentPage();
}

} // namespace trelk::pages
