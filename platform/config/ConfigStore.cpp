#include "platform/config/ConfigStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

#ifndef TRELK_SYSTEM_MACHINE_CONFIG
#define TRELK_SYSTEM_MACHINE_CONFIG "/etc/trelk/machine.conf"
#endif

namespace trelk::config {

namespace {

std::string EnvOrEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path ProgramDirectory()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Holds an exclusive lock on "<hive>.lock" while a write reads, changes and replaces the hive,
// so two instances writing at once do not lose each other's values. The lock goes with the
// descriptor, so a crashed writer never leaves it held.
class HiveLock {
public:
    explicit HiveLock(const std::string& hivePath)
    {
        std::error_code ec;
        auto dir = std::filesystem::path(hivePath).parent_path();
        if (!dir.empty() && !std::filesystem::create_directories(dir, ec) && ec) {
            m_error = "The configuration directory '" + dir.string() + "' cannot be created: " + ec.message();
            return;
        }
        m_fd = ::open((hivePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = "The configuration directory '" + dir.string() +
                      "' cannot be written to: " + std::strerror(errno);
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~HiveLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool Held() const { return m_fd >= 0; }
    // Why the lock is not held: the directory and the reason.
    const std::string& Error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

std::unique_ptr<ConfigStore>& DefaultStore()
{
    static std::unique_ptr<ConfigStore> store;
    return store;
}

ConfigStore* g_current = nullptr;

} // namespace

ConfigStore::ConfigStore(std::string machinePath, std::string userPath)
    : m_machinePath(std::move(machinePath)), m_userPath(std::move(userPath))
{
}

std::string ConfigStore::DefaultMachinePath()
{
    std::string fromEnv = EnvOrEmpty("TRELK_MACHINE_CONFIG");
    if (!fromEnv.empty())
        return fromEnv;
    auto dir = ProgramDirectory();
    if (!dir.empty()) {
        std::error_code ec;
        // A program in /usr/bin has its configuration in /etc, as GNUInstallDirs puts it.
        const std::filesystem::path etc =
            dir.parent_path() == "/usr" ? std::filesystem::path("/etc") : dir.parent_path() / "etc";
        for (const auto& candidate : {dir.parent_path() / "machine.conf", etc / "trelk/machine.conf"})
            if (std::filesystem::is_regular_file(candidate, ec))
                return candidate.string();
    }
    return TRELK_SYSTEM_MACHINE_CONFIG;
}

std::string ConfigStore::DefaultUserPath()
{
    std::string base = EnvOrEmpty("XDG_CONFIG_HOME");
    if (base.empty()) {
        std::string home = EnvOrEmpty("HOME");
        if (home.empty())
            return std::string();
        base = home + "/.config";
    }
    return base + "/trelk/user.conf";
}

std::optional<Hive> ConfigStore::LoadHive(HiveKind hive) const
{
    const std::string& path = hive == HiveKind::Machine ? m_machinePath : m_userPath;
    if (path.empty()) {
        m_lastError = hive == HiveKind::Machine
                          ? "No machine configuration file is set"
                          : "No user configuration directory: neither XDG_CONFIG_HOME nor HOME is set";
        return std::nullopt;
    }
    return Hive::Load(path, hive == HiveKind::User, &m_lastError);
}

bool ConfigStore::CheckHive(HiveKind hive, std::string* error) const
{
    bool ok = LoadHive(hive).has_value();
    if (!ok && error)
        *error = m_lastError;
    return ok;
}

std::optional<std::string> ConfigStore::GetString(HiveKind hive, const std::string& key,
                                                  const std::string& name) const
{
    auto loaded = LoadHive(hive);
    return loaded ? loaded->GetString(key, name) : std::nullopt;
}

std::optional<std::uint32_t> ConfigStore::GetNumber(HiveKind hive, const std::string& key,
                                                    const std::string& name) const
{
    auto loaded = LoadHive(hive);
    return loaded ? loaded->GetNumber(key, name) : std::nullopt;
}

std::optional<std::vector<std::string>> ConfigStore::GetMultiString(HiveKind hive, const std::string& key,
                                                                    const std::string& name) const
{
    auto loaded = LoadHive(hive);
    return loaded ? loaded->GetMultiString(key, name) : std::nullopt;
}

bool ConfigStore::KeyExists(HiveKind hive, const std::string& key) const
{
    auto loaded = LoadHive(hive);
    return loaded && loaded->HasKey(key);
}

bool ConfigStore::ValueExists(HiveKind hive, const std::string& key, const std::string& name) const
{
    auto loaded = LoadHive(hive);
    return loaded && loaded->Find(key, name) != nullptr;
}

template <typename Change> bool ConfigStore::ChangeUserHive(Change change)
{
    if (m_userPath.empty()) {
        m_lastError = "No user configuration directory: neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    HiveLock lock(m_userPath);
    if (!lock.Held()) {
        m_lastError = lock.Error();
        return false;
    }
    auto hive = LoadHive(HiveKind::User);
    if (!hive)
        return false;
    change(*hive);
    return hive->Save(m_userPath, &m_lastError);
}

bool ConfigStore::CreateUserKey(const std::string& key)
{
    // Opening an existing key writes nothing.
    auto current = LoadHive(HiveKind::User);
    if (current && current->HasKey(key))
        return true;
    return ChangeUserHive([&](Hive& hive) { hive.CreateKey(key); });
}

bool ConfigStore::SetUserString(const std::string& key, const std::string& name, const std::string& text)
{
    return ChangeUserHive([&](Hive& hive) { hive.SetString(key, name, text); });
}

bool ConfigStore::SetUserNumber(const std::string& key, const std::string& name, std::uint32_t number)
{
    return ChangeUserHive([&](Hive& hive) { hive.SetNumber(key, name, number); });
}

bool ConfigStore::SetUserMultiString(const std::string& key, const std::string& name,
                                     const std::vector<std::string>& strings)
{
    return ChangeUserHive([&](Hive& hive) { hive.SetMultiString(key, name, strings); });
}

bool ConfigStore::SetUserValues(const std::string& key,
                                const std::vector<std::pair<std::string, Value>>& values)
{
    return ChangeUserHive([&](Hive& hive) {
        for (const auto& [name, value] : values)
            hive.Set(key, name, value);
    });
}

ConfigStore& CurrentConfig()
{
    if (g_current)
        return *g_current;
    auto& store = DefaultStore();
    if (!store)
        store =
            std::make_unique<ConfigStore>(ConfigStore::DefaultMachinePath(), ConfigStore::DefaultUserPath());
    return *store;
}

void SetCurrentConfig(ConfigStore* store)
{
    g_current = store;
    if (!store)
        DefaultStore().reset();
}

} // namespace trelk::config
