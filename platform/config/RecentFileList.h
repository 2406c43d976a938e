#pragma once

#include <string>
#include <vector>

namespace trelk::config {

// The most recently opened or saved profiles, newest first, kept in the user hive under the
// product key's "Recent File List" as the string values File1 ... FileN. Every change is
// written at once, so another running instance sees it on its next read.
class RecentFileList {
public:
    static constexpr std::size_t kDefaultSize = 4;
    static constexpr const char* kKey = "Software\\Calvaro\\Zant Vu Trelk\\Recent File List";

    explicit RecentFileList(std::size_t size = kDefaultSize) : m_size(size) {}

    // Reads the list from the user hive (empty values and duplicates are skipped).
    void Load();
    // Moves path to the front (adding it when new) and writes the list.
    bool Add(const std::string& path);
    // Takes path out and writes the list.
    bool Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    bool Save();

    std::size_t m_size;
    std::vector<std::string> m_files;
};

} // namespace trelk::config
