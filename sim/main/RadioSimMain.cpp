// trelk-radio-sim: a simulated radio on a simulated cable, until SIGTERM or SIGINT.
#include "sim/RadioImageFile.h"
#include "sim/SimulatorCommandLine.h"
#include "sim/SimulatorServer.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <string>
#include <vector>

using namespace trelk::sim;

namespace {

bool SaveMemory(const SimulatorServer& server, const std::string& path)
{
    try {
        RadioImageFile::Save(server.MemorySnapshot(), path);
        std::fprintf(stderr, "trelk-radio-sim: memory saved to %s\n", path.c_str());
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trelk-radio-sim: %s\n", e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("trelk-radio-sim (Trelk) %s\n", TRELK_VERSION);
        return 0;
    }
    SimulatorCommandLine options;
    try {
        options = SimulatorCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trelk-radio-sim: %s\n%s", e.what(), SimulatorCommandLine::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(SimulatorCommandLine::Usage(), stdout);
        return 0;
    }

    RadioMemory memory;
    try {
        memory = RadioImageFile::Load(options.image);
    } catch (const RadioImageError& e) {
        std::fprintf(stderr, "trelk-radio-sim: %s\n", e.what());
        return 1;
    }

    RadioOptions radio;
    radio.pace = options.pace;
    radio.turnaround = options.turnaround;
    radio.faults = options.faults;
    if (options.trace)
        radio.trace = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    ServerOptions server;
    server.socketPath = options.socket;
    server.description = options.description;

    // Signals are taken by sigwait in this thread only; the server thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaddset(&signals, sig);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    SimulatorServer simulator(std::move(memory), std::move(radio), server);
    try {
        simulator.Start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trelk-radio-sim: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "trelk-radio-sim: radio on %s (\"%s\")\n", options.socket.c_str(),
                 options.description.c_str());

    for (;;) {
        int sig = 0;
        if (sigwait(&signals, &sig) != 0)
            continue;
        if (sig == SIGUSR1) {
            if (!options.save.empty())
                SaveMemory(simulator, options.save);
            continue;
        }
        break;
    }
    simulator.Stop();
    if (!options.save.empty() && !SaveMemory(simulator, options.save))
        return 1;
    return 0;
}
