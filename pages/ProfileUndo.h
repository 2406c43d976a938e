#pragma once

#include "pages/UndoHistory.h"

#include <functional>
#include <string>

namespace trelk::pages {

class CZantTrelkTreeView;
class IPageSite;

// Undo and redo of every change the rule script accepted on a profile, on any page or in the
// tree, back to the profile as it was opened. Each accepted change adds a snapshot of the
// profile; undo and redo put a snapshot back, build the tree again on the item that was
// selected (so the page shown follows) and set the modified mark: clear exactly when the
// profile is back at its last saved state.
class ProfileUndo {
public:
    // How the history reaches its document.
    struct Document {
        std::function<std::string()> profileXml;
        // Loads a snapshot in place of the profile; false leaves the profile as it was.
        std::function<bool(const std::string&)> restore;
        std::function<bool()> isModified;
        std::function<void(bool)> setModified;
    };

    explicit ProfileUndo(Document document);

    // Starts again from the profile as it is now (after it was opened and the tree built).
    void Reset();
    // An accepted change, told before the document marks itself modified (an unmodified
    // document means the state before this change is the saved one).
    void Changed();
    // The document was saved just now.
    void MarkSaved() { m_history.MarkSaved(); }

    bool CanUndo() const noexcept { return m_history.CanUndo(); }
    bool CanRedo() const noexcept { return m_history.CanRedo(); }
    // A label being edited and the shown page's pending edit are committed first (a page
    // that refuses its values cancels the undo).
    bool Undo(CZantTrelkTreeView& tree, IPageSite& site);
    bool Redo(CZantTrelkTreeView& tree, IPageSite& site);

private:
    bool Prepare(CZantTrelkTreeView& tree, IPageSite& site);
    void Restore(const std::string& state, CZantTrelkTreeView& tree);

    Document m_document;
    UndoHistory m_history;
    bool m_restoring = false;
};

} // namespace trelk::pages
