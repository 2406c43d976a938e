#pragma once

#include "cli/Command.h"
#include "document/ProfileDocument.h"
#include "link/TransferOrchestrator.h"
#include "platform/base/TransferSink.h"
#include "platform/ipc/SharedWords.h"

#include <memory>
#include <string>

namespace trelk::cli {

// trelkctl's answer to the transfer orchestration: the main window and the progress dialog
// are message queues pumped on the command's thread, progress goes to stderr as a bar when
// stderr is a terminal, and the radio's password comes from --password-file, TRELK_PASSWORD
// or a prompt on the terminal (never from the command line itself).
class CliTransferUi final : public ITransferUi {
public:
    // passwordFile: the --password-file value, empty when not given.
    CliTransferUi(CommandContext& context, std::string passwordFile);

    IPrompt& Prompt() override;
    ITransferSink& MainWindowSink() override { return m_mainQueue; }
    QueueTransferSink& MainQueue() { return m_mainQueue; }
    ProfileDocument* ActiveDocument() override { return m_activeDocument; }
    bool AskPassword(std::string& typed) override;
    bool RunProgressDialog(ReadWriteSession& session) override;
    bool CreateDocumentFromImage(VirtualCP& image) override;
    // Says once per command that it waits; the wait then has no time limit.
    void WaitingForOtherTransfer() override;

    void SetActiveDocument(ProfileDocument* document) { m_activeDocument = document; }
    // Whether the password from --password-file or TRELK_PASSWORD was wrong or could not be
    // read: the command then failed rather than being cancelled.
    bool PasswordFailed() const { return m_passwordFailed; }
    // Whether the progress dialog of the last read or write saw the transfer succeed.
    bool TransferConfirmed() const { return m_confirmed; }
    // The document the last read made.
    std::unique_ptr<ProfileDocument> TakeNewDocument() { return std::move(m_newDocument); }

    // Runs a command of the orchestrator (a lambda calling Read, Write, ...) to its end by
    // pumping the main window's messages. False when the radio link stopped answering.
    template <typename Command> bool Run(TransferOrchestrator& orchestrator, Command command)
    {
        command();
        return Pump(orchestrator);
    }

    // Counts the attached programming cables the way the cable monitor does and makes the
    // first one the cable of the next transfers. Prints why when there is not exactly one;
    // returns kExitOk or the exit code.
    int RequireOneCable(const char* commandName);

private:
    bool Pump(TransferOrchestrator& orchestrator);
    // The next message of queue; a worker waiting for another transfer is waited for without
    // limit, any other silence ends at kSilenceLimitMs with the reason on stderr.
    std::optional<TransferMessage> NextMessage(QueueTransferSink& queue);
    void ShowProgress(int statusId, int percentage);
    void EndProgressLine();

    CommandContext& m_context;
    std::string m_passwordFile;
    int m_passwordTries = 0;
    bool m_passwordFailed = false;
    bool m_progressShown = false;
    bool m_confirmed = false;
    bool m_waitShown = false;
    bool m_waiting = false; // nothing but the wait notice since the last message
    bool m_terminal;
    QueueTransferSink m_mainQueue;
    QueueTransferSink m_dialogQueue;
    ProfileDocument* m_activeDocument = nullptr;
    std::unique_ptr<ProfileDocument> m_newDocument;
};

// A TRELK_CABLE that names no cable driver is an error naming the accepted values (rather
// than a silent fall-back to USB cables); kExitOk or kExitFailure.
int CheckCableChoice(CommandContext& context, const char* commandName);

// What every radio command of trelkctl sets up: the user interface above, the shared block
// that pauses the cable polling of running desktop instances, and the orchestrator.
struct CliTransfer {
    CliTransfer(CommandContext& context, std::string passwordFile);
    CliTransferUi ui;
    std::unique_ptr<ipc::SharedWords> sharedWords;
    TransferOrchestrator orchestrator;
    // Exit code for how the last transfer ended.
    int ExitCode() const;
};

// Reads the attached radio as `trelkctl read` does (startup checks are the caller's): on
// kExitOk the transfer holds the radio's image and information, and ui the new document.
// countCables: false right after a transfer of the same command on the same cable (the
// cable is known, and the previous transfer's own reset must not count as another one).
int ReadRadio(CliTransfer& transfer, const char* commandName, bool countCables = true);

} // namespace trelk::cli
