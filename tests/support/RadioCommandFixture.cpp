#include "tests/support/RadioCommandFixture.h"

#include "platform/text/TextFile.h"

#include "tests/support/ScopedConfig.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace trelk {

namespace {

using Clock = std::chrono::steady_clock;

std::string Program(const char* relative, const char* builtHere)
{
    if (const char* build = std::getenv("TRELK_BUILD_DIR"); build && *build)
        return std::string(build) + "/" + relative;
    return builtHere;
}

pid_t Spawn(const std::vector<std::string>& args, const Environment& env, const std::string& errPath,
            const std::string& outPath = "/dev/null")
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "TRELK_PASSWORD" && !env.count(name))
            environment.push_back(entry);
    }
    for (const auto& [name, value] : env)
        environment.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << "cannot start " << args[0];
    return error == 0 ? pid : -1;
}

// The exit status, or -1 after killing a process that overran the deadline.
int Wait(pid_t pid, std::chrono::seconds limit, int* signal = nullptr)
{
    if (pid <= 0)
        return -1;
    const auto deadline = Clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (signal && WIFSIGNALED(status))
                *signal = WTERMSIG(status);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (done < 0)
            return -1;
        if (Clock::now() > deadline) {
            ADD_FAILURE() << "process " << pid << " overran its deadline and was killed";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void StopProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid, std::chrono::seconds(10)), 0) << "the simulator did not end cleanly";
}

} // namespace

const std::string& Trelkctl()
{
    static const std::string path = Program("cli/trelkctl", TRELKCTL_PATH);
    return path;
}

const std::string& RadioSim()
{
    static const std::string path = Program("sim/trelk-radio-sim", TRELK_RADIO_SIM_PATH);
    return path;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string TemplateImage(const std::string& model)
{
    return TRELK_SOURCE_DIR "/data/sim/templates/" + model + ".img";
}

std::string TemplateProfile(const std::string& model)
{
    return TRELK_SOURCE_DIR "/data/profiletemplate/" + model + ".ky0";
}

std::string ProfileText(const std::string& path)
{
    return text::ReadTextFile(path).text;
}

std::string Attribute(const std::string& text, const std::string& element, const std::string& name)
{
    std::smatch match;
    const std::regex pattern("<" + element + "\\s[^>]*\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

void RadioCommand::SetUp()
{
    m_dir = testing::MakeTempDir("trelk-radio-e2e");
    ASSERT_EQ(::mkdir((m_dir + "/cables").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((m_dir + "/run").c_str(), 0700), 0);
    m_cableEnvironment = {{"TRELK_CABLE", "sim:" + Path("cables")}};
}

void RadioCommand::TearDown()
{
    for (pid_t pid : m_radios)
        StopProcess(pid);
    std::filesystem::remove_all(m_dir);
}

pid_t RadioCommand::StartRadio(const std::string& image, std::vector<std::string> options,
                               const std::string& name, const std::string& saveTo)
{
    const std::string socket = Path("cables/" + name);
    std::vector<std::string> args = {RadioSim(), "--image", image, "--socket", socket};
    if (!saveTo.empty()) {
        args.push_back("--save");
        args.push_back(saveTo);
    }
    args.insert(args.end(), options.begin(), options.end());
    const pid_t pid = Spawn(args, {}, Path(name + ".sim.err"));
    m_radios.push_back(pid);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(socket + ".desc") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(std::filesystem::exists(socket + ".desc")) << ReadAll(Path(name + ".sim.err"));
    return pid;
}

void RadioCommand::StopRadio(pid_t pid)
{
    StopProcess(pid);
    m_radios.erase(std::remove(m_radios.begin(), m_radios.end(), pid), m_radios.end());
}

Result RadioCommand::Trelk(const std::vector<std::string>& args, const Environment& env, int deadlineSeconds)
{
    const auto start = Clock::now();
    const pid_t pid = StartTrelk(args, env);
    Result run = FinishTrelk(pid, deadlineSeconds);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

pid_t RadioCommand::StartTrelk(const std::vector<std::string>& args, const Environment& env,
                               const std::string& tag)
{
    std::vector<std::string> argv = {Trelkctl()};
    argv.insert(argv.end(), args.begin(), args.end());
    Environment all = m_cableEnvironment;
    all["XDG_RUNTIME_DIR"] = Path("run");
    for (const auto& [name, value] : env)
        all[name] = value;
    return Spawn(argv, all, Path(tag + ".err"), Path(tag + ".out"));
}

Result RadioCommand::FinishTrelk(pid_t pid, int deadlineSeconds, const std::string& tag)
{
    Result run;
    run.code = Wait(pid, std::chrono::seconds(deadlineSeconds), &run.signal);
    run.out = ReadAll(Path(tag + ".out"));
    run.err = ReadAll(Path(tag + ".err"));
    return run;
}

bool RadioCommand::WaitForText(const std::string& path, const std::string& text, int deadlineSeconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(deadlineSeconds);
    while (Clock::now() < deadline) {
        if (ReadAll(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace trelk
