/*
 * Runs a radio transfer from the command line: messages about its course land in two queues, and
 * the command's own thread takes them out until the transfer ends. Run starts a command of the
 * orchestrator and Pump feeds it from the main queue; RunProgressDialog does the same for a
 * session from the dialog queue. Both wait through NextMessage, which gives up on silence unless
 * another transfer is being waited for. A bar on display must be ended with EndProgressLine before
 * other text is written. Once Run returns, ExitCode turns the outcome into the exit code.
 */
#include "cli/CliTransferUi.h"

#include "link/TransferAgent.h"
#include "platform/base/Prompt.h"
#include "platform/cable/CableDriver.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/RuntimeDirectory.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace trelk::cli {

namespace {

// A transfer job ends within its own time-outs; silence this long means the worker is stuck.
constexpr int kSilenceLimitMs = 60000;

// The first line of a password file, read no further than kMaxPasswordLine bytes: a file
// such as /dev/zero must not fill the memory. Empty with the reason in why when the file
// cannot be read or its first line is longer.
constexpr std::size_t kMaxPasswordLine = 256;

// The caller tells failure from an empty password by why alone: an empty first line gives an empty
// string and leaves why untouched.
std::string ReadPasswordLine(const std::string& path, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = OpenFailureReason(path);
        return {};
    }
    std::string line;
    char c = 0;
    // Reads up to one byte past the limit to tell a full line from one that is too long: 256 bytes
    // and a line break stop at size 256 and pass, while a 257th byte ends the loop at size 257 and
    // is refused. A carriage return counts towards the limit.
    while (line.size() <= kMaxPasswordLine && in.get(c) && c != '\n')
        line += c;
    if (line.size() > kMaxPasswordLine) {
        why = text::FormatMessage(kMsgPasswordLineTooLong, static_cast<int>(kMaxPasswordLine));
        return {};
    }
    // Line endings of the "\r\n" kind leave a '\r' behind, so "2468 \r" becomes "2468". Blanks at
    // the end are not part of the password either.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// Reads a line from the terminal without echoing it.
bool ReadHiddenLine(const char* question, std::string& line)
{
    // The question goes to stderr so that it is still seen when standard output is redirected.
    std::fputs(question, stderr);
    std::fflush(stderr);
    termios saved{};
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        // Only the echo bit is cleared, so the terminal still delivers whole lines and Backspace
        // keeps working.
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    // The old settings come back whether or not a line was read; otherwise the shell would stay
    // without echo after the command.
    if (haveTerminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The user's Enter was not echoed, so the cursor still stands behind the question.
    std::fputs("\n", stderr);
    return got;
}

} // namespace

CliTransferUi::CliTransferUi(CommandContext& context, std::string passwordFile)
    : m_context(context), m_passwordFile(std::move(passwordFile)), m_terminal(isatty(STDERR_FILENO) == 1)
{
}

IPrompt& CliTransferUi::Prompt()
{
    return CurrentPrompt();
}

// The first source present answers: the file, then the environment, then the terminal. A source
// that fails is not replaced by the next one. Tries are counted over the whole life of the object,
// and a second call is taken to mean that the first answer was refused.
bool CliTransferUi::AskPassword(std::string& typed)
{
    EndProgressLine();
    ++m_passwordTries;
    if (!m_passwordFile.empty()) {
        // A file gives one answer; a wrong one is not asked again, and fails the command.
        if (m_passwordTries > 1) {
            m_passwordFailed = true;
            return false;
        }
        std::string why;
        typed = ReadPasswordLine(m_passwordFile, why);
        if (!why.empty()) {
            m_context.err << "trelkctl: "
                          << text::FormatMessage(kMsgPasswordFileUnusable, m_passwordFile.c_str(), why.c_str()) << "\n";
            m_passwordFailed = true;
        }
        return why.empty();
    }
    // The variable follows the same one-answer rule as the file. Set but empty, it still counts as
    // an answer.
    if (const char* fromEnvironment = std::getenv("TRELK_PASSWORD")) {
        if (m_passwordTries > 1) {
            m_passwordFailed = true;
            return false;
        }
        typed = fromEnvironment;
        return true;
    }
    // The terminal is asked on the first three calls; a fourth call, or standard input that is not
    // a terminal, ends in the notice below. m_passwordFailed stays false there, so a cancelled
    // outcome keeps its own exit code.
    if (isatty(STDIN_FILENO) == 1 && m_passwordTries <= 3)
        return ReadHiddenLine(text::Message(kMsgEnterPassword).c_str(), typed);
    m_context.err << "trelkctl: " << text::Message(kMsgPasswordNeeded) << "\n";
    return false;
}

// The percentage has to lie between 0 and 100, because filled and width - filled are both used as
// string lengths and must not be negative.
void CliTransferUi::ShowProgress(int statusId, int percentage)
{
    if (!m_terminal)
        return;
    const int width = 30;
    // Integer division rounds down: 45 gives 45 * 30 / 100 = 13 marks and 17 blanks, and 99 gives
    // 29 marks, so the bar is full only at 100.
    const int filled = percentage * width / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), ' ');
    // The "\r" goes back to the start of the line, so each call draws over the bar before it; no
    // line break is written until EndProgressLine.
    std::fprintf(stderr, "\r%s [%s] %3d%%", text::Message(statusId).c_str(), bar.c_str(), percentage);
    std::fflush(stderr);
    m_progressShown = true;
}

void CliTransferUi::EndProgressLine()
{
    if (m_progressShown) {
        std::fputs("\n", stderr);
        m_progressShown = false;
    }
}

void CliTransferUi::WaitingForOtherTransfer()
{
    // Set ahead of the early return: each wait has to lift the time limit in NextMessage, even
    // when the notice was already printed.
    m_waiting = true;
    if (m_waitShown)
        return;
    m_waitShown = true;
    EndProgressLine();
    m_context.err << "trelkctl: " << text::Message(ReadWriteSession::kWaitingStatusId) << "\n";
    m_context.err.flush();
}

std::optional<TransferMessage> CliTransferUi::NextMessage(QueueTransferSink& queue)
{
    for (;;) {
        // A minute without a message starts another round while m_waiting is set; otherwise it
        // ends the wait with nothing.
        std::optional<TransferMessage> message = queue.Wait(kSilenceLimitMs);
        if (message) {
            // The latest message decides: anything other than kTransferWaiting brings the time
            // limit back.
            m_waiting = message->wParam == kTransferWaiting;
            return message;
        }
        if (!m_waiting) {
            EndProgressLine();
            m_context.err << "trelkctl: " << text::Message(kMsgRadioLinkSilent) << "\n";
            return std::nullopt;
        }
    }
}

// True only when the session asks for confirmation; a cancelled session and a silent link both
// give false.
bool CliTransferUi::RunProgressDialog(ReadWriteSession& session)
{
    // The queue outlives the dialog: the worker still posts while it resets the radio.
    while (m_dialogQueue.TryTake()) {
    }
    m_confirmed = false;
    // The queue must be emptied before this call: leftovers of an earlier session would drive this
    // one, and emptying it later could throw away this session's own first messages.
    session.Start(m_dialogQueue);
    ShowProgress(session.StatusId(), 0);
    for (;;) {
        std::optional<TransferMessage> message = NextMessage(m_dialogQueue);
        if (!message)
            return false;
        if (message->wParam == kTransferWaiting)
            WaitingForOtherTransfer();
        // The bar is closed before the session handles the message, so that text written during
        // the handling starts on a line of its own.
        if (message->wParam == kTransferFailed || message->wParam == kTransferStatus)
            EndProgressLine();
        const ReadWriteSession::Next next = session.OnMessage(message->wParam, message->lParam);
        // Drawn after OnMessage, so that status and progress are read once the session has taken
        // in this message.
        if (message->wParam == kTransferProgress)
            ShowProgress(session.StatusId(), session.Progress());
        if (next == ReadWriteSession::Next::Confirm) {
            EndProgressLine();
            Note(m_context, text::Message(session.StatusId()));
            m_confirmed = true;
            return true;
        }
        if (next == ReadWriteSession::Next::Cancel)
            return false;
    }
}

bool CliTransferUi::CreateDocumentFromImage(VirtualCP& image)
{
    // The document is built aside and stored only on success, so a refused image leaves an earlier
    // m_newDocument in place.
    auto document = std::make_unique<ProfileDocument>();
    if (!document->NewFromImage(image))
        return false;
    m_newDocument = std::move(document);
    return true;
}

// True means only that the transfer ended, well or badly. A command that has already left Running
// when it returns skips the loop and needs no message.
bool CliTransferUi::Pump(TransferOrchestrator& orchestrator)
{
    while (orchestrator.LastOutcome() == TransferOrchestrator::Outcome::Running) {
        std::optional<TransferMessage> message = NextMessage(m_mainQueue);
        if (!message)
            return false;
        if (message->wParam == kTransferProgress)
            ShowProgress(kMsgTransferring, static_cast<int>(message->lParam));
        else if (message->wParam != kTransferWaiting)
            EndProgressLine();
        orchestrator.OnTransferMessage(message->wParam, message->lParam);
    }
    EndProgressLine();
    return true;
}

int CliTransferUi::RequireOneCable(const char* commandName)
{
    if (int choice = CheckCableChoice(m_context, commandName); choice != kExitOk)
        return choice;
    const ipc::RuntimeDirectoryCheck runtime = ipc::CheckRuntimeDirectory();
    if (!runtime.problem.empty())
        return Fail(m_context, commandName,
                    text::FormatMessage(kMsgRuntimeDirectoryUnsafe, runtime.path.c_str(), runtime.problem.c_str()));
    int count = 0;
    {
        // The lock is declared before the agent, so the agent is destroyed first and the link is
        // released only after the counting is over. The block ends before any result is reported,
        // so the lock is not held while a prompt is shown.
        ipc::NamedMutexLock lock =
            ipc::NamedMutex(ipc::kRadioLinkMutexName).Acquire([this] { WaitingForOtherTransfer(); });
        TransferAgent agent;
        count = agent.CountCables();
    }
    if (count == 1)
        return kExitOk;
    // A count of 0 can also mean that a device is attached but closed to this user, so permission
    // is checked before saying that there is no cable.
    if (count == 0 && cable::AnyDeviceRefusesAccess(*cable::DefaultCableDriver()))
        return Fail(m_context, commandName, text::Message(kMsgCableNoPermission));
    if (count == 0)
        return Fail(m_context, commandName, text::Message(kMsgNoProgrammingCable));
    CurrentPrompt().Show(text::FormatMessage(kMsgSeveralCables, count), kPromptOk | kPromptWarning,
                         kMsgSeveralCables);
    return kExitFailure;
}

int ReadRadio(CliTransfer& transfer, const char* commandName, bool countCables)
{
    if (countCables)
        if (int cable = transfer.ui.RequireOneCable(commandName); cable != kExitOk)
            return cable;
    // The read makes a document of its own rather than overwriting an open one.
    ProfileDocument* active = transfer.ui.ActiveDocument();
    transfer.ui.SetActiveDocument(nullptr);
    const bool ran = transfer.ui.Run(transfer.orchestrator, [&] { transfer.orchestrator.Read(); });
    // Put back before the result is looked at, so the caller's document is active again after a
    // silent link too.
    transfer.ui.SetActiveDocument(active);
    if (!ran)
        return kExitFailure;
    return transfer.ExitCode();
}

int CheckCableChoice(CommandContext& context, const char* commandName)
{
    const char* choice = std::getenv("TRELK_CABLE");
    // The driver created here only tests whether the name is known; it is not kept.
    if (!choice || cable::CreateCableDriver(choice))
        return kExitOk;
    return Fail(context, commandName, text::FormatMessage(kMsgUnknownCableDriver, choice));
}

// The orchestrator gets a reference to ui and the raw pointer of sharedWords, so both must stay
// declared before it: members are built in that order and destroyed in reverse.
CliTransfer::CliTransfer(CommandContext& context, std::string passwordFile)
    : ui(context, std::move(passwordFile)),
      sharedWords(ipc::SharedWords::Create(ipc::kCableMonitorMemoryName)),
      orchestrator(ui, cable::DefaultCableDriver(), sharedWords.get())
{
}

int CliTransfer::ExitCode() const
{
    switch (orchestrator.LastOutcome()) {
    case TransferOrchestrator::Outcome::Succeeded:
        return kExitOk;
    case TransferOrchestrator::Outcome::Cancelled:
        // A password given that turned out wrong (or unreadable) is a failure; only a
        // password not given at all or a question answered No cancels.
        return ui.PasswordFailed() ? kExitFailure : kExitCancelled;
    // Covers every other outcome, including Running, where Pump leaves it when the link falls
    // silent.
    default:
        return kExitFailure;
    }
}

} // namespace trelk::cli
