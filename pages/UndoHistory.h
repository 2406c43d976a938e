#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trelk::pages {

// The states of a profile, one snapshot (its text) per accepted change, with a position:
// undo steps back, redo forward, a new change drops what lay ahead. A profile of this size
// is a few tens of kilobytes, so whole snapshots are cheap and never drift from the truth.
class UndoHistory {
public:
    // Starts again from one state (the profile as opened) which counts as saved.
    void Reset(std::string state);
    // A new state after an accepted change.
    void Push(std::string state);
    bool CanUndo() const noexcept { return m_position > 0; }
    bool CanRedo() const noexcept { return m_position + 1 < m_states.size(); }
    // The state to go back (forward) to; moves the position. Call only when possible.
    const std::string& Undo();
    const std::string& Redo();
    // The position now is the saved state; whether the position is the saved one.
    void MarkSaved() noexcept { m_saved = m_position; }
    // No state of the history is saved (a profile that was never saved).
    void ForgetSaved() noexcept { m_saved = static_cast<std::size_t>(-1); }
    bool IsAtSaved() const noexcept { return m_position == m_saved; }
    std::size_t Size() const noexcept { return m_states.size(); }

private:
    std::vector<std::string> m_states;
    std::size_t m_position = 0;
    // npos when the saved state was dropped from the history.
    std::size_t m_saved = 0;
};

} // namespace trelk::pages
