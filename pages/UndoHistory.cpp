#include "pages/UndoHistory.h"

#include <stdexcept>

namespace trelk::pages {

namespace {
constexpr std::size_t kNoSavedState = static_cast<std::size_t>(-1);
}

void UndoHistory::Reset(std::string state)
{
    m_states.clear();
    m_states.push_back(std::move(state));
    m_position = 0;
    m_saved = 0;
}

void UndoHistory::Push(std::string state)
{
    if (m_states.empty()) {
        Reset(std::move(state));
        return;
    }
    if (m_states[m_position] == state)
        return; // nothing really changed
    m_states.resize(m_position + 1);
    if (m_saved != kNoSavedState && m_saved > m_position)
        m_saved = kNoSavedState;
    m_states.push_back(std::move(state));
    m_position = m_states.size() - 1;
}

const std::string& UndoHistory::Undo()
{
    if (!CanUndo())
        throw std::logic_error("nothing to undo");
    return m_states[--m_position];
}

const std::string& UndoHistory::Redo()
{
    if (!CanRedo())
        throw std::logic_error("nothing to redo");
    return m_states[++m_position];
}

} // namespace trelk::pages
