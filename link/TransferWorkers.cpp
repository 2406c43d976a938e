#include "link/TransferWorkers.h"

#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "link/TransferAgent.h"
#include "platform/ipc/NamedMutex.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace trelk::TransferWorkers {

namespace {

// Shared word 2: a radio transfer runs somewhere; it pauses cable polling in every instance.
constexpr int kTransferWord = 2;

// Holds the radio-link mutex for one worker and prepares the agent for its jobs. While
// another transfer holds the mutex the target hears once that this one waits. Without the
// mutex (no usable runtime directory) the worker does not run: two transfers on one cable
// would garble each other's frames.
class WorkerScope {
public:
    WorkerScope(TransferAgent& agent, ITransferSink& target)
        : m_lock(ipc::NamedMutex(ipc::kRadioLinkMutexName).Acquire([&target] { target.Post(kTransferWaiting, 0); }))
    {
        if (!m_lock.Held())
            throw std::runtime_error("the radio-link mutex cannot be had");
        agent.SetTarget(&target);
        agent.ClearQuietFlags();
    }

private:
    ipc::NamedMutexLock m_lock;
};

std::string PasswordText(const VirtualCP& image)
{
    const auto& bytes = image.password;
    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != '\0')
        ++length;
    return std::string(bytes.data(), length);
}

// Runs a worker's jobs on its own thread: takes the radio-link mutex, aims the agent at
// target and runs jobs(agent). Anything thrown there (memory exhausted, a lock's system call
// failing) would end the program; instead the command ends as a failed one, so whoever waits
// for its outcome hears of it.
template <typename Jobs> void RunWorker(ITransferHost& host, ITransferSink& target, Jobs&& jobs) noexcept
{
    try {
        TransferAgent& agent = host.RadioLinkObject();
        WorkerScope scope(agent, target);
        jobs(agent);
    } catch (...) {
        try {
            target.Post(kTransferFailed, -1);
        } catch (...) {
            // Nothing is left to tell: the sink itself cannot take the message.
        }
    }
}

// Cable polling resumes in every instance and the transfer flag clears however the jobs of
// a read or write ended.
void EndTransfer(ITransferHost& host) noexcept
{
    try {
        host.WriteSharedWord(kTransferWord, 0);
    } catch (...) {
        // The word stays as it is; clearing the flag below still lets this instance go on.
    }
    try {
        host.ClearTransferFlag();
    } catch (...) {
        // Cannot be reported from here; the worker must not end the program.
    }
}

} // namespace

void RunReset(ITransferHost& host)
{
    RunWorker(host, host.MainWindowSink(), [](TransferAgent& agent) { agent.ResetJob(); });
}

void RunFactoryReset(ITransferHost& host)
{
    RunWorker(host, host.MainWindowSink(), [](TransferAgent& agent) { agent.FactoryResetJob(); });
}

void RunIdentify(ITransferHost& host)
{
    RunWorker(host, host.MainWindowSink(), [&](TransferAgent& agent) {
        RadioInfo& info = host.ReplaceRadioInfo();
        agent.IdentifyJob(info);
    });
}

void RunRead(ITransferHost& host, ITransferSink& dialog, const std::atomic<bool>& continueFlag)
{
    RunWorker(host, dialog, [&](TransferAgent& agent) {
        VirtualCP& image = host.ReplaceImage();
        if (agent.PreparationJob() && continueFlag.load()) {
            agent.ReadJob(image);
            agent.ResetJob();
        }
    });
    EndTransfer(host);
}

void RunWrite(ITransferHost& host, ITransferSink& dialog, const std::atomic<bool>& continueFlag)
{
    RunWorker(host, dialog, [&](TransferAgent& agent) {
        if (agent.PreparationJob() && continueFlag.load()) {
            agent.WriteJob(host.Image());
            agent.ResetJob();
        }
    });
    EndTransfer(host);
    try {
        host.SetEnteredPassword(PasswordText(host.Image()));
    } catch (...) {
        // The write has ended and been reported; the password is asked for again next time.
    }
}

} // namespace trelk::TransferWorkers
