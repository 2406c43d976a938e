#pragma once

#include "codeplug/RadioInfo.h"
#include "codeplug/VirtualCP.h"
#include "link/ITransferUi.h"
#include "link/ReadWriteSession.h"
#include "link/TransferAgent.h"
#include "link/TransferHost.h"
#include "platform/ipc/NamedMutex.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace trelk {

class IPrompt;

namespace ipc {
class AutoResetEvent;
class SharedWords;
} // namespace ipc

// The four radio commands (Read, Write, Reset, Factory Reset) from command to outcome: it
// starts the workers, handles their messages, checks the identified radio against the
// profile, converts the profile for a smaller radio, asks for the radio's password and shows
// the messages the user sees. It owns the transfer state the workers share with the main
// window: the radio link object, the codeplug image, the radio information record, the
// transfer flag and the entered password. User-interface thread only, except the
// ITransferHost calls the workers make.
class TransferOrchestrator final : public ITransferHost {
public:
    enum class Operation { None = 0, Read = 2, Write = 3, Reset = 4, FactoryReset = 6 };
    // How the last transfer ended.
    enum class Outcome { None, Running, Succeeded, Failed, Cancelled };

    // sharedWords: the block the cable monitors share (word 2 pauses polling); wake: the
    // event the main window's background threads wait on. Both may be null. ui, its sinks
    // and both blocks must outlive the orchestrator, whose destructor waits for the workers.
    TransferOrchestrator(ITransferUi& ui,
                         std::shared_ptr<cable::ICableDriver> driver = cable::DefaultCableDriver(),
                         ipc::SharedWords* sharedWords = nullptr, ipc::AutoResetEvent* wake = nullptr);
    ~TransferOrchestrator() override;
    TransferOrchestrator(const TransferOrchestrator&) = delete;
    TransferOrchestrator& operator=(const TransferOrchestrator&) = delete;

    // The commands. Each starts a worker (or refuses with a message) and returns at once;
    // the rest happens in OnTransferMessage.
    void Read();
    void Write();
    void Reset();
    void FactoryReset();

    // A transfer message posted to the main window.
    void OnTransferMessage(std::uintptr_t wParam, std::intptr_t lParam);

    bool IsTransferRunning() const noexcept { return m_transferFlag.load(); }
    Operation PendingOperation() const noexcept { return m_pending; }
    Outcome LastOutcome() const noexcept { return m_outcome; }
    // The message that ended the last transfer, 0 when none.
    int LastMessageId() const noexcept { return m_lastMessage; }
    const RadioInfo& GetRadioInfo() const noexcept { return *m_radioInfo; }
    std::string EnteredPassword() const;
    void SetEnteredPassword(const std::string& password) override;
    // Makes the reset jobs wait less for the radio to restart (tests).
    void SetResetWait(std::chrono::milliseconds wait) { m_resetWait = wait; }
    // A dry run: Write identifies the radio and makes every check and conversion of a write,
    // questions and password included, then ends as succeeded without writing anything.
    void SetDryRun(bool dryRun) noexcept { m_dryRun = dryRun; }

    // The radio's password: its four bytes up to the first zero.
    static std::string RadioPassword(const RadioInfo& info);
    // The conversion of an image for a radio of smaller capacity or of the rotary kind.
    // False when the user refused message 319.
    static bool ConvertForSmallerRadio(VirtualCP& image, const RadioInfo& info, IPrompt& prompt);

    // ITransferHost: what the workers use.
    TransferAgent& RadioLinkObject() override { return *m_agent; }
    ITransferSink& MainWindowSink() override;
    VirtualCP& Image() override { return *m_image; }
    VirtualCP& ReplaceImage() override;
    RadioInfo& ReplaceRadioInfo() override;
    void WriteSharedWord(int index, std::uint32_t value) override;
    void ClearTransferFlag() override;

private:
    // The common start of every transfer.
    void StartTransfer(Operation operation, void (*worker)(ITransferHost&));
    // Clears the transfer flag and shared word 2; records the outcome.
    void EndTransfer(Outcome outcome, int messageId = 0);
    // Records the outcome of a transfer whose worker ends it itself.
    void Finish(Outcome outcome, int messageId = 0);
    // Runs the progress dialog of a read or write; false after a failure (already shown).
    bool RunSession(ReadWriteSession::Mode mode);
    // Shows a message (its text, or the text given) and ends the transfer with it as the
    // failure.
    void Refuse(int messageId);
    void Refuse(int messageId, const std::string& text);
    void Show(int messageId, unsigned style);
    bool PasswordGate();
    void OnIdentified();
    bool CheckRadio();
    void ContinueRead();
    void ContinueWrite();
    void JoinWorker();

    ITransferUi& m_ui;
    std::shared_ptr<cable::ICableDriver> m_driver;
    ipc::SharedWords* m_sharedWords;
    ipc::AutoResetEvent* m_wake;
    std::unique_ptr<TransferAgent> m_agent;
    std::unique_ptr<VirtualCP> m_image;
    std::unique_ptr<RadioInfo> m_radioInfo;
    std::thread m_worker;
    // The progress dialog's session; its worker may still run the reset job after the user
    // confirmed, so it is kept until the next transfer.
    std::unique_ptr<ReadWriteSession> m_session;
    std::atomic<bool> m_transferFlag{false};
    Operation m_pending = Operation::None;
    int m_lastProgress = 0;
    mutable std::mutex m_passwordMutex;
    // The shared holding of ipc::kTransferHoldName while word 2 is set by this instance.
    std::mutex m_holdMutex;
    ipc::NamedMutexLock m_transferHold;
    std::string m_enteredPassword;
    Outcome m_outcome = Outcome::None;
    int m_lastMessage = 0;
    std::chrono::milliseconds m_resetWait = TransferAgent::kResetWait;
    bool m_dryRun = false;
};

} // namespace trelk
