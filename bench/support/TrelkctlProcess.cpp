#include "bench/support/TrelkctlProcess.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>

#include <fcntl.h>
#include <sys/wait.h>

extern char** environ;

namespace trelk::bench {

std::string TrelkctlPath(const std::string& built)
{
    const char* other = std::getenv("TRELK_BENCH_TRELKCTL");
    return other && *other ? other : built;
}

int RunTrelkctl(const std::string& trelkctl, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnvironment, const std::string& outPath,
                const std::string& errPath)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back("TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf");
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<std::string> command = {trelkctl};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string MakeScratchDirectory(const std::string& name)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::create_directories(path + "/config");
    std::filesystem::create_directories(path + "/run");
    std::filesystem::permissions(path + "/run", std::filesystem::perms::owner_all);
    return path;
}

std::vector<std::string> ScratchEnvironment(const std::string& dir)
{
    return {"XDG_CONFIG_HOME=" + dir + "/config", "XDG_RUNTIME_DIR=" + dir + "/run"};
}

} // namespace trelk::bench
