/*
 * Records the whole profile as text after each accepted change and puts such a text back on undo
 * or redo.
 */
#include "pages/ProfileUndo.h"

#include "pages/CZantTrelkTreeView.h"
#include "pages/PageSite.h"

namespace trelk::pages {

ProfileUndo::ProfileUndo(Document document) : m_document(std::move(document)) {}

void ProfileUndo::Reset()
{
    m_history.Reset(m_document.profileXml());
    // A profile read from a radio is modified from the start: no state of it is saved yet.
    if (m_document.isModified())
        m_history.ForgetSaved();
}

void ProfileUndo::Changed()
{
    // Changes reported while a snapshot is being loaded are not new edits and must not enter the
    // history.
    if (m_restoring)
        return;
    if (!m_document.isModified())
        m_history.MarkSaved();
    m_history.Push(m_document.profileXml());
}

bool ProfileUndo::Prepare(CZantTrelkTreeView& tree, IPageSite& site)
{
    tree.CommitPendingLabel();
    return site.ValidateCurrentPage();
}

bool ProfileUndo::Undo(CZantTrelkTreeView& tree, IPageSite& site)
{
    // Prepare runs before CanUndo because committing a pending edit may itself add the state to be
    // undone.
    if (!Prepare(tree, site) || !m_history.CanUndo())
        return false;
    Restore(m_history.Undo(), tree);
    return true;
}

bool ProfileUndo::Redo(CZantTrelkTreeView& tree, IPageSite& site)
{
    if (!Prepare(tree, site) || !m_history.CanRedo())
        return false;
    Restore(m_history.Redo(), tree);
    return true;
}

void ProfileUndo::Restore(const std::string& state, CZantTrelkTreeView& tree)
{
    // Read before the rebuild, which makes the tree anew. Without a selection, 0 stands for Radio
    // Information, channel 0.
    const std::uint32_t shown = tree.Has(tree.Selected()) ? tree.Get(tree.Selected()).data : 0;
    m_restoring = true;
    const bool restored = m_document.restore(state);
    m_restoring = false;
    if (!restored)
        return;
    m_document.setModified(!m_history.IsAtSaved());
    tree.Rebuild(shown);
    tree.RefreshChannelIcons();
}

} // namespace trelk::pages
