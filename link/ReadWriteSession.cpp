#include "link/ReadWriteSession.h"

#include "link/TransferFailure.h"
#include "link/TransferHost.h"
#include "link/TransferWorkers.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

namespace trelk {

std::string TransferFailureText(std::intptr_t lParam, int& messageId)
{
    TransferFailure failure;
    if (TransferFailure::Decode(lParam, failure)) {
        if (failure.refused) {
            messageId = failure.partial ? kMsgWriteRefusedPartial : kMsgWriteRefusedAt;
            return text::FormatMessage(messageId, static_cast<unsigned>(failure.address));
        }
        messageId = kMsgWritePartial;
        return text::Message(kMsgWritePartial);
    }
    if (lParam == -1) {
        messageId = kMsgCommunicationError;
        return text::Message(kMsgCommunicationError);
    }
    messageId = kMsgOperationFailed;
    return text::FormatMessage(kMsgOperationFailed, static_cast<int>(lParam));
}

std::string RadioStatusText(std::intptr_t status, int& messageId)
{
    if (status == 8)
        messageId = kMsgRadioMemoryCorrupted;
    else if (status >= 1 && status <= 31)
        messageId = kMsgRadioMemoryNeedsRepair;
    else
        messageId = kMsgUnknownWarning;
    return text::Format("%s: %s", text::Message(kMsgWarning).c_str(), text::Message(messageId).c_str());
}

ReadWriteSession::ReadWriteSession(Mode mode, ITransferHost& host, IPrompt& prompt)
    : m_mode(mode), m_host(host), m_prompt(prompt), m_statusId(mode == Mode::Read ? kMsgReading : kMsgWriting)
{
}

void ReadWriteSession::DialogForwarder::Post(std::uintptr_t wParam, std::intptr_t lParam)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_dialog)
        m_dialog->Post(wParam, lParam);
}

void ReadWriteSession::DialogForwarder::Detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dialog = nullptr;
}

ReadWriteSession::~ReadWriteSession()
{
    Detach();
    Join();
}

void ReadWriteSession::Start(ITransferSink& dialogSink)
{
    Detach();
    Join();
    m_forwarder = std::make_unique<DialogForwarder>(dialogSink);
    m_sink = std::make_unique<ContinueFlagSink>(*m_forwarder);
    m_statusId = m_mode == Mode::Read ? kMsgReading : kMsgWriting;
    m_progress = 0;
    m_running = true;
    m_confirm = false;
    m_failureShown = false;
    m_failureMessage = 0;
    ContinueFlagSink& sink = *m_sink;
    if (m_mode == Mode::Read)
        m_worker =
            std::thread([this, &sink] { TransferWorkers::RunRead(m_host, sink, sink.ContinueFlag()); });
    else
        m_worker =
            std::thread([this, &sink] { TransferWorkers::RunWrite(m_host, sink, sink.ContinueFlag()); });
}

void ReadWriteSession::Detach()
{
    if (m_forwarder)
        m_forwarder->Detach();
}

void ReadWriteSession::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

ReadWriteSession::Next ReadWriteSession::OnMessage(std::uintptr_t wParam, std::intptr_t lParam)
{
    const Next next = Handle(wParam, lParam);
    if (next != Next::Wait)
        Detach();
    return next;
}

ReadWriteSession::Next ReadWriteSession::Handle(std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (wParam) {
    case kTransferProgress:
        if (m_running)
            m_progress = static_cast<int>(lParam);
        if (m_statusId == kWaitingStatusId)
            m_statusId = m_mode == Mode::Read ? 301 : 300;
        return Next::Wait;
    case kTransferWaiting:
        if (m_running)
            m_statusId = kWaitingStatusId;
        return Next::Wait;
    case kTransferFinished:
        // The read or write job and the reset after it both finish; the transfer counts as
        // done once the bar stands at 100.
        if (m_running && m_progress == 100 && !m_confirm) {
            m_statusId = m_mode == Mode::Read ? kMsgReadSucceeded : kMsgWriteSucceeded;
            m_confirm = true;
            return Next::Confirm;
        }
        return Next::Wait;
    case kTransferFailed: {
        m_running = false;
        m_statusId = m_mode == Mode::Read ? kMsgReadFailed : kMsgWriteFailed;
        if (!m_failureShown) {
            m_failureShown = true;
            std::string message = TransferFailureText(lParam, m_failureMessage);
            m_prompt.Show(message, kPromptOk | kPromptError, m_failureMessage);
        }
        return Next::Cancel;
    }
    case kTransferStatus: {
        m_running = false;
        m_host.WriteSharedWord(2, 0);
        m_host.ClearTransferFlag();
        if (!m_failureShown) {
            m_failureShown = true;
            std::string message = RadioStatusText(lParam, m_failureMessage);
            m_prompt.Show(message, kPromptOk | kPromptWarning, m_failureMessage);
        }
        return Next::Cancel;
    }
    default:
        return Next::Wait;
    }
}

} // namespace trelk
