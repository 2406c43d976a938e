#pragma once

#include "link/RadioLink.h"
#include "platform/base/TransferSink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace trelk {

class VirtualCP;
struct RadioInfo;

// One complete conversation with the radio per job: identify it, read its codeplug into the
// image, write the image into it, reset it, restore its factory defaults, or prepare it for a
// read or write. Each job opens the cable, runs its steps over the radio link, closes the
// cable and posts its progress and outcome to the target sink:
//   (1, percentage) progress, (2, 0) finished, (3, result) failed, (4, status) radio status.
// Jobs never throw and never show anything. An agent is made new for every transfer.
class TransferAgent {
public:
    static constexpr std::chrono::milliseconds kResetWait{2000};

    explicit TransferAgent(std::shared_ptr<cable::ICableDriver> driver = cable::DefaultCableDriver());
    ~TransferAgent();
    TransferAgent(const TransferAgent&) = delete;
    TransferAgent& operator=(const TransferAgent&) = delete;

    RadioLink& Link() { return *m_link; }

    // The sink that receives the messages of the following jobs (not owned; may be null).
    void SetTarget(ITransferSink* target) { m_target.store(target); }
    ITransferSink* Target() const { return m_target.load(); }
    // Progress is posted only while both quiet flags are clear; workers clear them.
    void SetQuiet(int flag, bool quiet) { m_quiet[flag & 1].store(quiet); }
    void ClearQuietFlags();
    // How long the reset jobs wait for the radio to restart (tests shorten it).
    void SetResetWait(std::chrono::milliseconds wait) { m_resetWait = wait; }

    // Counts the attached cables (the cable poller does this while holding the radio-link
    // mutex); the first recognised one becomes the device index of the next transfers, and the
    // port's cable-present flag tells whether any was found.
    int CountCables();

    // The jobs; each gives true when it finished with (2, 0).
    bool IdentifyJob(RadioInfo& info);
    bool ReadJob(VirtualCP& image);
    bool WriteJob(const VirtualCP& image);
    bool ResetJob();
    bool FactoryResetJob();
    // Holds no job lock and posts no progress.
    bool PreparationJob();

    // The process-wide lock that serialises the jobs (all but the preparation job).
    static std::mutex& JobLock();

private:
    bool OpenLink();
    void PostProgress(int percentage);
    void Post(std::uintptr_t wParam, std::intptr_t lParam);
    // Posts (3, result), closes the cable (a failing close adds (3, -1)); gives false.
    bool FailStep(std::intptr_t result);
    // FailStep for the write job: a failure after the radio may have stored part of the
    // profile, or a refused write, is posted as such (TransferFailure).
    bool FailWrite(int result);
    // Status request (with `repeats`, see RadioLink); gives false after posting the failure
    // or the radio's status.
    bool CheckStatus(int repeats = 0);
    bool Finish();
    bool ReadBlock(std::uint32_t address, int length, std::uint8_t* destination);

    std::unique_ptr<RadioLink> m_link;
    std::atomic<ITransferSink*> m_target{nullptr};
    std::array<std::atomic<bool>, 2> m_quiet{};
    std::chrono::milliseconds m_resetWait = kResetWait;
};

} // namespace trelk
