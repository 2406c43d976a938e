#include "platform/config/RecentFileList.h"

#include "platform/config/ConfigStore.h"

#include <algorithm>

namespace trelk::config {

namespace {

std::string EntryName(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

void RecentFileList::Load()
{
    m_files.clear();
    for (std::size_t i = 0; i < m_size; ++i) {
        auto path = CurrentConfig().GetString(HiveKind::User, kKey, EntryName(i));
        if (path && !path->empty() && std::find(m_files.begin(), m_files.end(), *path) == m_files.end())
            m_files.push_back(*path);
    }
}

bool RecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return false;
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > m_size)
        m_files.resize(m_size);
    return Save();
}

bool RecentFileList::Remove(const std::string& path)
{
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    return Save();
}

bool RecentFileList::Save()
{
    // All entries in one write; the slots behind the list are emptied.
    std::vector<std::pair<std::string, Value>> values;
    for (std::size_t i = 0; i < m_size; ++i) {
        Value value;
        value.text = i < m_files.size() ? m_files[i] : std::string();
        values.emplace_back(EntryName(i), value);
    }
    return CurrentConfig().SetUserValues(kKey, values);
}

} // namespace trelk::config
