#pragma once

#include "link/ContinueFlagSink.h"
#include "platform/base/TransferSink.h"
#include "platform/text/MessageIds.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace trelk {

class IPrompt;
class ITransferHost;

// The logic of the progress dialog of a read or a write, without the window: it starts the
// read or write worker aimed at the dialog, follows the worker's messages and decides what
// the dialog shows and when it closes. The desktop dialog shows TitleId(), StatusId() and
// Progress() and enables its OK button when CanConfirm(); trelkctl pumps the same messages
// without a window.
class ReadWriteSession {
public:
    enum class Mode { Read, Write };
    // What the dialog does after a message.
    enum class Next {
        Wait,    // keep waiting for messages
        Confirm, // the transfer succeeded: enable OK and wait for the user
        Cancel,  // the transfer failed and the user was told: close with Cancel
    };

    ReadWriteSession(Mode mode, ITransferHost& host, IPrompt& prompt);
    // Stops forwarding to the dialog and waits for the worker: it always ends after posting
    // its last message.
    ~ReadWriteSession();
    ReadWriteSession(const ReadWriteSession&) = delete;
    ReadWriteSession& operator=(const ReadWriteSession&) = delete;

    Mode GetMode() const noexcept { return m_mode; }
    // Starts the worker. Its messages go to dialogSink, which must hand them back to
    // OnMessage on the user-interface thread. The worker outlives the dialog (it resets the
    // radio after the read or write), so the session stops forwarding to dialogSink as soon
    // as OnMessage answers Confirm or Cancel, or Detach is called: from then on the dialog
    // may be destroyed.
    void Start(ITransferSink& dialogSink);
    // One transfer message for the dialog.
    Next OnMessage(std::uintptr_t wParam, std::intptr_t lParam);
    // Nothing more is posted to the dialog's sink once this returns.
    void Detach();
    // Waits until the worker has ended (its reset job included).
    void Join();

    // The status while another transfer holds the radio link.
    static constexpr int kWaitingStatusId = kMsgWaitingForTransfer;

    int TitleId() const noexcept { return m_mode == Mode::Read ? kMsgReadTitle : kMsgWriteTitle; }
    // The status text: reading/writing, then succeeded or failed.
    int StatusId() const noexcept { return m_statusId; }
    int Progress() const noexcept { return m_progress; }
    bool CanConfirm() const noexcept { return m_confirm; }
    // The message shown for the failure (309, 329 or the radio status warning), 0 when none.
    int FailureMessageId() const noexcept { return m_failureMessage; }

private:
    Next Handle(std::uintptr_t wParam, std::intptr_t lParam);

    // Forwards the worker's messages to the dialog until it is detached; a post never
    // overlaps the detach.
    class DialogForwarder final : public ITransferSink {
    public:
        explicit DialogForwarder(ITransferSink& dialog) : m_dialog(&dialog) {}
        void Post(std::uintptr_t wParam, std::intptr_t lParam) override;
        void Detach();

    private:
        std::mutex m_mutex;
        ITransferSink* m_dialog;
    };

    Mode m_mode;
    ITransferHost& m_host;
    IPrompt& m_prompt;
    std::unique_ptr<DialogForwarder> m_forwarder;
    std::unique_ptr<ContinueFlagSink> m_sink;
    std::thread m_worker;
    int m_statusId;
    int m_progress = 0;
    // The dialog's transfer mode: set while the read or write runs, cleared by a failure, so
    // that what the worker's reset job posts afterwards neither moves the bar nor counts as
    // a success. A session is made for one dialog, so it starts set.
    bool m_running = true;
    bool m_confirm = false;
    bool m_failureShown = false;
    int m_failureMessage = 0;
};

// The texts the user sees for a failed transfer message and for a radio status.
// (3, -1) gives 309 "Error: Communication Error.", (3, n) 329 with n; a write that stopped
// after the radio may have stored part of the profile gives 800, a refused write 801 (802
// when the radio holds part of the profile), both naming the refused address.
std::string TransferFailureText(std::intptr_t lParam, int& messageId);
// "Warning: " followed by 390 (status 8), 410 (other statuses 1-31) or 335.
std::string RadioStatusText(std::intptr_t status, int& messageId);

} // namespace trelk
