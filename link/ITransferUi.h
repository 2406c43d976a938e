#pragma once

#include <string>

namespace trelk {

class IPrompt;
class ITransferSink;
class ProfileDocument;
class ReadWriteSession;
class VirtualCP;

// What the orchestration asks of the user interface that drives it (the desktop main window
// or trelkctl).
class ITransferUi {
public:
    virtual ~ITransferUi() = default;
    virtual IPrompt& Prompt() = 0;
    // Where the identify, reset and factory reset workers post; the messages must come back
    // to TransferOrchestrator::OnTransferMessage on the user-interface thread.
    virtual ITransferSink& MainWindowSink() = 0;
    // The profile of the active profile window; null when there is none.
    virtual ProfileDocument* ActiveDocument() = 0;
    // The page shown in the active profile window accepts its values (it says why not).
    virtual bool ValidateShownPage() { return true; }
    // The password prompt: false on Cancel, otherwise typed holds what the user entered.
    virtual bool AskPassword(std::string& typed) = 0;
    // Runs the progress dialog: session.Start(sink), then every message of sink to
    // session.OnMessage until it answers Confirm (and the user confirmed) or Cancel. True
    // after a confirmed success. The session posts nothing more to sink once it answered
    // Confirm or Cancel, so the dialog and its sink may go when this returns. A sink used
    // for more than one dialog must be emptied before session.Start: the previous worker may
    // have posted more before its dialog stopped following it.
    virtual bool RunProgressDialog(ReadWriteSession& session) = 0;
    // After a read: a new profile window from the image (the New command's radio route).
    virtual bool CreateDocumentFromImage(VirtualCP& image) = 0;
    // After a read into the active document: its pages show the new profile.
    virtual void RefreshPages(ProfileDocument& /*document*/) {}
    // The transfer started or ended: the radio commands change their enabled state.
    virtual void TransferStateChanged(bool /*running*/) {}
    // Another transfer holds the radio link; this one waits until it ends.
    virtual void WaitingForOtherTransfer() {}
};

} // namespace trelk
