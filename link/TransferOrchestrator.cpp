#include "link/TransferOrchestrator.h"

#include "codeplug/CDataAdaptor.h"
#include "codeplug/SmallerRadioConversion.h"
#include "codeplug/WriteCheck.h"
#include "document/ProfileDocument.h"
#include "link/TransferWorkers.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/ipc/AutoResetEvent.h"
#include "platform/ipc/RuntimeDirectory.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/SharedWords.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cstdio>

namespace trelk {

namespace {

// Shared word 2: a radio transfer runs in some instance; cable polling pauses meanwhile.
constexpr int kTransferWord = 2;

} // namespace

TransferOrchestrator::TransferOrchestrator(ITransferUi& ui, std::shared_ptr<cable::ICableDriver> driver,
                                           ipc::SharedWords* sharedWords, ipc::AutoResetEvent* wake)
    : m_ui(ui), m_driver(std::move(driver)), m_sharedWords(sharedWords), m_wake(wake),
      m_agent(std::make_unique<TransferAgent>(m_driver)), m_image(std::make_unique<VirtualCP>()),
      m_radioInfo(std::make_unique<RadioInfo>())
{
    m_image->Reset();
}

TransferOrchestrator::~TransferOrchestrator()
{
    JoinWorker();
}

void TransferOrchestrator::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
    m_session.reset();
}

// --- what the workers use ----------------------------------------------------------------

ITransferSink& TransferOrchestrator::MainWindowSink()
{
    return m_ui.MainWindowSink();
}

VirtualCP& TransferOrchestrator::ReplaceImage()
{
    m_image = std::make_unique<VirtualCP>();
    m_image->Reset();
    return *m_image;
}

RadioInfo& TransferOrchestrator::ReplaceRadioInfo()
{
    m_radioInfo = std::make_unique<RadioInfo>();
    return *m_radioInfo;
}

void TransferOrchestrator::WriteSharedWord(int index, std::uint32_t value)
{
    if (!m_sharedWords)
        return;
    if (index != kTransferWord) {
        m_sharedWords->Write(static_cast<std::size_t>(index), value);
        return;
    }
    // While this instance has word 2 set it holds the transfer hold (taken before the word is
    // set, dropped after it is cleared): a word 2 without any holder was left by an instance
    // that died mid-transfer, and the cable monitors clear it.
    std::lock_guard<std::mutex> lock(m_holdMutex);
    if (value != 0 && !m_transferHold.Held())
        m_transferHold = ipc::NamedMutex(ipc::kTransferHoldName).AcquireShared();
    m_sharedWords->Write(static_cast<std::size_t>(index), value);
    if (value == 0)
        m_transferHold.Release();
}

void TransferOrchestrator::ClearTransferFlag()
{
    m_transferFlag.store(false);
}

std::string TransferOrchestrator::EnteredPassword() const
{
    std::lock_guard<std::mutex> lock(m_passwordMutex);
    return m_enteredPassword;
}

void TransferOrchestrator::SetEnteredPassword(const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_passwordMutex);
    m_enteredPassword = password;
}

// --- transfers -----------------------------------------------------------------------------

void TransferOrchestrator::StartTransfer(Operation operation, void (*worker)(ITransferHost&))
{
    JoinWorker();
    // The radio-link mutex lives in the runtime directory; where others can reach into it,
    // two transfers could share one cable.
    const ipc::RuntimeDirectoryCheck runtime = ipc::CheckRuntimeDirectory();
    if (!runtime.problem.empty()) {
        m_pending = operation;
        Refuse(kMsgRuntimeDirectoryUnsafe,
               text::FormatMessage(kMsgRuntimeDirectoryUnsafe, runtime.path.c_str(), runtime.problem.c_str()));
        return;
    }
    m_transferFlag.store(true);
    WriteSharedWord(kTransferWord, 1);
    m_agent = std::make_unique<TransferAgent>(m_driver);
    m_agent->SetResetWait(m_resetWait);
    m_pending = operation;
    m_lastProgress = 0;
    m_outcome = Outcome::Running;
    m_lastMessage = 0;
    m_ui.TransferStateChanged(true);
    m_worker = std::thread([this, worker] { worker(*this); });
}

void TransferOrchestrator::Finish(Outcome outcome, int messageId)
{
    m_outcome = outcome;
    m_lastMessage = messageId;
    m_ui.TransferStateChanged(false);
}

void TransferOrchestrator::EndTransfer(Outcome outcome, int messageId)
{
    m_transferFlag.store(false);
    WriteSharedWord(kTransferWord, 0);
    Finish(outcome, messageId);
}

void TransferOrchestrator::Show(int messageId, unsigned style)
{
    text::ShowMessage(m_ui.Prompt(), messageId, style);
}

void TransferOrchestrator::Refuse(int messageId)
{
    Refuse(messageId, text::Message(messageId));
}

void TransferOrchestrator::Refuse(int messageId, const std::string& text)
{
    EndTransfer(Outcome::Failed, messageId);
    m_ui.Prompt().Show(text, kPromptOk | kPromptWarning, messageId);
}

void TransferOrchestrator::Read()
{
    StartTransfer(Operation::Read, &TransferWorkers::RunIdentify);
}

void TransferOrchestrator::Write()
{
    ProfileDocument* document = m_ui.ActiveDocument();
    if (!document || !m_ui.ValidateShownPage())
        return;
    try {
        if (!AreChannelFrequenciesInRange(document->Root())) {
            Show(kMsgFrequencyOutOfRange, kPromptOk | kPromptWarning);
            return;
        }
    } catch (const CZantTrelkException& e) {
        Show(e.MessageId(), kPromptOk | kPromptError);
        return;
    }
    StartTransfer(Operation::Write, &TransferWorkers::RunIdentify);
}

void TransferOrchestrator::Reset()
{
    StartTransfer(Operation::Reset, &TransferWorkers::RunReset);
}

void TransferOrchestrator::FactoryReset()
{
    if (text::ShowMessage(m_ui.Prompt(), kMsgFactoryResetQuestion, kPromptYesNo | kPromptWarning) !=
        PromptAnswer::Yes)
        return;
    StartTransfer(Operation::FactoryReset, &TransferWorkers::RunFactoryReset);
}

void TransferOrchestrator::OnTransferMessage(std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (wParam) {
    case kTransferProgress:
        m_lastProgress = static_cast<int>(lParam);
        break;
    case kTransferWaiting:
        m_ui.WaitingForOtherTransfer();
        break;
    case kTransferFailed: {
        // One failure, one message: a failing step is often followed by a failing close.
        if (m_outcome != Outcome::Running)
            break;
        int messageId = 0;
        std::string message = TransferFailureText(lParam, messageId);
        Refuse(messageId, message);
        break;
    }
    case kTransferStatus: {
        if (m_outcome != Outcome::Running)
            break;
        int messageId = 0;
        std::string message = RadioStatusText(lParam, messageId);
        Refuse(messageId, message);
        break;
    }
    case kTransferFinished:
        if (!m_transferFlag.load())
            break;
        switch (m_pending) {
        case Operation::Reset:
            EndTransfer(Outcome::Succeeded);
            if (m_wake)
                m_wake->Wait(1000);
            break;
        case Operation::FactoryReset:
            // A factory reset is always followed by a reset; the transfer goes on.
            m_pending = Operation::Reset;
            if (m_worker.joinable())
                m_worker.join();
            m_worker = std::thread([this] { TransferWorkers::RunReset(*this); });
            break;
        case Operation::Read:
        case Operation::Write:
            if (m_lastProgress != 100)
                break;
            m_lastProgress = 0;
            OnIdentified();
            break;
        case Operation::None:
            break;
        }
        break;
    default:
        break;
    }
}

std::string TransferOrchestrator::RadioPassword(const RadioInfo& info)
{
    std::size_t length = 0;
    while (length < info.password.size() && info.password[length] != '\0')
        ++length;
    return std::string(info.password.data(), length);
}

bool TransferOrchestrator::PasswordGate()
{
    const std::string radioPassword = RadioPassword(*m_radioInfo);
    while (!radioPassword.empty() && radioPassword != EnteredPassword()) {
        std::string typed;
        if (!m_ui.AskPassword(typed))
            return false;
        if (typed == radioPassword)
            SetEnteredPassword(typed);
        else
            Show(kMsgWrongPassword, kPromptOk | kPromptWarning);
    }
    return true;
}

bool TransferOrchestrator::CheckRadio()
{
    const RadioInfo& info = *m_radioInfo;
    ProductSettings& settings = CurrentProductSettings();
    if (!settings.IsRegionSupported(info.Model().RegionDigits())) {
        if (m_pending == Operation::Write) {
            Refuse(kMsgRadioModelUnsupported);
            return false;
        }
        std::string name;
        if (settings.LookupModelRegion(info.Model().Region(), name))
            Refuse(kMsgRadioRegionUnsupported, text::Message(kMsgRadioRegionUnsupported) + " " +
                                                   text::FormatMessage(kMsgUseRadioEdition, name.c_str()));
        else
            Refuse(kMsgRadioRegionUnsupported);
        return false;
    }
    if (!IsCodeplugVersionSupported(std::string(1, info.codeplugPhase), info.codeplugVersion)) {
        Refuse(kMsgRadioCodeplugTooNew);
        return false;
    }
    return true;
}

void TransferOrchestrator::OnIdentified()
{
    if (m_worker.joinable())
        m_worker.join();
    if (!CheckRadio())
        return;
    if (m_pending == Operation::Read)
        ContinueRead();
    else
        ContinueWrite();
}

bool TransferOrchestrator::RunSession(ReadWriteSession::Mode mode)
{
    m_session = std::make_unique<ReadWriteSession>(mode, *this, m_ui.Prompt());
    const bool confirmed = m_ui.RunProgressDialog(*m_session);
    // The worker goes on resetting the radio; the dialog that was its target is gone.
    m_session->Detach();
    if (confirmed)
        return true;
    // The dialog has shown the failure; the worker ends the transfer itself.
    Finish(Outcome::Failed, m_session->FailureMessageId());
    return false;
}

void TransferOrchestrator::ContinueRead()
{
    if (!PasswordGate()) {
        EndTransfer(Outcome::Cancelled);
        return;
    }
    if (!RunSession(ReadWriteSession::Mode::Read))
        return;

    ProfileDocument* document = m_ui.ActiveDocument();
    PromptAnswer answer = PromptAnswer::Yes;
    if (document)
        answer = text::ShowMessage(m_ui.Prompt(), kMsgNewOrOverwrite, kPromptYesNoCancel | kPromptQuestion);
    if (answer == PromptAnswer::Yes) {
        // The new document converts the image (and shows why, when it cannot).
        Finish(m_ui.CreateDocumentFromImage(*m_image) ? Outcome::Succeeded : Outcome::Failed);
    } else if (answer == PromptAnswer::No) {
        // A radio's profile that cannot be loaded leaves the open profile as it was.
        if (!document->SetVirtualCPData(*m_image)) {
            Finish(Outcome::Failed);
            return;
        }
        document->SetModified(true);
        m_ui.RefreshPages(*document);
        Finish(Outcome::Succeeded);
    } else {
        Finish(Outcome::Cancelled);
    }
}

void TransferOrchestrator::ContinueWrite()
{
    ReplaceImage();
    ProfileDocument* document = m_ui.ActiveDocument();
    if (!document) {
        EndTransfer(Outcome::Failed);
        return;
    }
    const RadioInfo& radio = *m_radioInfo;
    try {
        const ProfileWriteFacts profile = document->WriteFacts();
        if (const int refusal = WriteRefusal(profile, radio)) {
            // The user needs both models to see which profile belongs to which radio.
            Refuse(refusal, text::Message(refusal) + " " +
                                text::FormatMessage(kMsgProfileAndRadioModels, profile.model.Text().c_str(),
                                                    radio.Model().Text().c_str()));
            return;
        }
        if (!document->GetVirtualCPData(*m_image, radio)) {
            EndTransfer(Outcome::Failed);
            return;
        }
        if (!ConvertForSmallerRadio(*m_image, radio, m_ui.Prompt())) {
            EndTransfer(Outcome::Cancelled, kMsgConvertToSmallerRadio);
            return;
        }
        if (!PasswordGate()) {
            EndTransfer(Outcome::Cancelled);
            return;
        }
        if (const int notice = WriteNotice(profile, radio))
            Show(notice, kPromptOk | kPromptInformation);
    } catch (const CZantTrelkException& e) {
        Refuse(e.MessageId());
        return;
    }
    TakeRadioIdentity(*m_image, radio);
    if (m_dryRun) {
        EndTransfer(Outcome::Succeeded);
        return;
    }
    if (RunSession(ReadWriteSession::Mode::Write))
        Finish(Outcome::Succeeded);
}

bool TransferOrchestrator::ConvertForSmallerRadio(VirtualCP& image, const RadioInfo& info, IPrompt& prompt)
{
    const SmallerRadioConversion conversion = SmallerRadioConversion::Plan(image, info);
    const bool agreed =
        conversion.question == 0 ||
        text::ShowMessage(prompt, conversion.question, kPromptYesNo | kPromptWarning) == PromptAnswer::Yes;
    conversion.Apply(image, agreed);
    return agreed;
}

} // namespace trelk
