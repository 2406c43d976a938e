// The transfer orchestration driven in-process against simulated radios: the radio images of
// the model templates, adjusted per case, served by the simulator library on a socket, and the
// real profile documents, converters and transfer workers in between. A recording user
// interface answers the questions and pumps the transfer messages as the main window would.

#include "codeplug/VirtualCP.h"
#include "document/ProfileDocument.h"
#include "link/CablePort.h"
#include "link/ReadWriteSession.h"
#include "link/TransferOrchestrator.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/TransferSink.h"
#include "platform/cable/SimCableDriver.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "sim/RadioImageFile.h"
#include "sim/SimulatorServer.h"

#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace trelk {
namespace {

using Outcome = TransferOrchestrator::Outcome;

// Radio memory addresses the cases change.
constexpr std::uint32_t kModel = 0x10E22; // 3 characters, 5 digit values
constexpr std::uint32_t kCodeplugVersion = 0x10E2B;
constexpr std::uint32_t kPassword = 0x10009; // 4 bytes
constexpr std::uint32_t kChannelCount = 0x10006;
constexpr std::uint32_t kPresets = 0x10004; // 2 bytes
constexpr std::uint32_t kChannelRecords = 0x10000 + 36;
constexpr std::uint32_t kCodeCount = 0x10A9E; // firmware R 1 7 and later
constexpr std::uint32_t kClone = 0x10C01;

std::string TemplatePath(const std::string& model)
{
    return TRELK_DATA_DIR "/profiletemplate/" + model + ".ky0";
}

sim::RadioMemory TemplateRadio(const std::string& model)
{
    sim::RadioMemory memory =
        sim::RadioImageFile::Load(TRELK_SOURCE_DIR "/data/sim/templates/" + model + ".img");
    memory.KeepAsFactoryCopy();
    return memory;
}

void SetModelDigits(sim::RadioMemory& memory, int from, std::initializer_list<int> digits)
{
    for (int digit : digits)
        memory.Set(kModel + static_cast<std::uint32_t>(from++), static_cast<std::uint8_t>(digit));
}

void SetPassword(sim::RadioMemory& memory, const std::string& password)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        memory.Set(kPassword + i, i < password.size() ? static_cast<std::uint8_t>(password[i]) : 0);
}

// The progress dialog's end of the worker's messages. It is open only while the dialog runs:
// the desktop dialog is destroyed when it closes, so anything posted to it afterwards would
// reach a window that is gone.
class DialogSink final : public ITransferSink {
public:
    void Post(std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (!open.load())
            ++latePosts;
        else
            queue.Post(wParam, lParam);
    }
    QueueTransferSink queue;
    std::atomic<bool> open{false};
    std::atomic<int> latePosts{0};
};

// The main window and the progress dialog of the desktop program, as message queues pumped
// on the test's thread, with recorded prompts and scripted password answers.
class FakeUi final : public ITransferUi {
public:
    IPrompt& Prompt() override { return prompt; }
    ITransferSink& MainWindowSink() override { return mainQueue; }
    ProfileDocument* ActiveDocument() override { return activeDocument; }
    bool AskPassword(std::string& typed) override
    {
        ++passwordAsks;
        if (onPasswordAsked)
            onPasswordAsked();
        if (passwords.empty())
            return false;
        typed = passwords.front();
        passwords.pop_front();
        return true;
    }
    bool RunProgressDialog(ReadWriteSession& session) override
    {
        ++dialogs;
        // What the previous dialog's worker posted before that dialog stopped following it
        // (the worker was joined when this transfer started).
        while (dialog.queue.TryTake()) {
        }
        dialog.open = true;
        session.Start(dialog);
        for (;;) {
            std::optional<TransferMessage> message = dialog.queue.Wait(20000);
            if (!message) {
                ADD_FAILURE() << "the progress dialog got no message";
                dialog.open = false;
                return false;
            }
            ReadWriteSession::Next next = session.OnMessage(message->wParam, message->lParam);
            if (next != ReadWriteSession::Next::Wait) {
                dialog.open = false;
                return next == ReadWriteSession::Next::Confirm;
            }
        }
    }
    bool CreateDocumentFromImage(VirtualCP& image) override
    {
        // A window is made only for a profile that loaded, as the program's main window does.
        auto document = std::make_unique<ProfileDocument>(&prompt);
        if (!document->NewFromImage(image))
            return false;
        newDocument = std::move(document);
        return true;
    }
    void RefreshPages(ProfileDocument&) override { ++refreshes; }

    // Runs one command to its end as the main window's message loop would.
    void Run(TransferOrchestrator& orchestrator, const std::function<void()>& command)
    {
        command();
        while (orchestrator.LastOutcome() == Outcome::Running) {
            std::optional<TransferMessage> message = mainQueue.Wait(20000);
            ASSERT_TRUE(message) << "the main window got no message";
            orchestrator.OnTransferMessage(message->wParam, message->lParam);
        }
    }

    testing::RecordingPrompt prompt;
    QueueTransferSink mainQueue;
    DialogSink dialog;
    ProfileDocument* activeDocument = nullptr;
    std::unique_ptr<ProfileDocument> newDocument;
    std::deque<std::string> passwords;
    std::function<void()> onPasswordAsked;
    int passwordAsks = 0;
    int dialogs = 0;
    int refreshes = 0;
};

class Orchestration : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::RecordingPrompt startup;
        testing::ScopedPrompt scoped(startup);
        ASSERT_TRUE(RunStartupCore(CurrentProductSettings()).ok) << "the build's installation is not usable";
    }

    void SetUp() override
    {
        char pattern[] = "/tmp/trelk-orchestration-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        ASSERT_EQ(::mkdir((m_dir + "/run").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((m_dir + "/cables").c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", (m_dir + "/run").c_str(), 1);
        m_driver = std::make_shared<cable::SimCableDriver>(m_dir + "/cables");
        SetCableDeviceIndex(0);
    }

    void TearDown() override
    {
        m_orchestrator.reset();
        // The workers have ended; none of them posted to a closed progress dialog.
        EXPECT_EQ(ui.dialog.latePosts.load(), 0);
        if (m_radio)
            m_radio->Stop();
        std::filesystem::remove_all(m_dir);
    }

    sim::SimulatorServer& StartRadio(sim::RadioMemory memory, sim::RadioOptions options = {})
    {
        options.rebootTime = std::chrono::milliseconds(0);
        sim::ServerOptions server;
        server.socketPath = m_dir + "/cables/cable0";
        m_radio = std::make_unique<sim::SimulatorServer>(std::move(memory), std::move(options), server);
        m_radio->Start();
        return *m_radio;
    }

    TransferOrchestrator& Orchestrator()
    {
        if (!m_orchestrator) {
            m_orchestrator = std::make_unique<TransferOrchestrator>(ui, m_driver);
            m_orchestrator->SetResetWait(std::chrono::milliseconds(0));
        }
        return *m_orchestrator;
    }

    // A profile file made from a model template with text replacements (each the first match).
    std::unique_ptr<ProfileDocument> Profile(const std::string& model,
                                             std::vector<std::pair<std::string, std::string>> edits = {})
    {
        std::string text = text::ReadTextFile(TemplatePath(model)).text;
        for (const auto& [pattern, replacement] : edits)
            text = std::regex_replace(text, std::regex(pattern), replacement,
                                      std::regex_constants::format_first_only);
        const std::string path = m_dir + "/" + model + ".ky0";
        std::ofstream(path, std::ios::binary) << text;
        auto document = std::make_unique<ProfileDocument>(&ui.prompt);
        EXPECT_TRUE(document->Open(path));
        return document;
    }

    // Writes the document to the radio; the written radio memory is m_radio's.
    void Write(ProfileDocument& document)
    {
        ui.activeDocument = &document;
        ui.Run(Orchestrator(), [&] { Orchestrator().Write(); });
    }

    // The worker of a read or write ends the transfer after its reset job, which may still run
    // when the dialog has confirmed the success. Waits for that (bounded), then for the worker.
    bool TransferEnds()
    {
        for (int i = 0; i < 500 && Orchestrator().IsTransferRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool ended = !Orchestrator().IsTransferRunning();
        m_orchestrator.reset();
        return ended;
    }

    int Requests(std::uint8_t code)
    {
        int count = 0;
        m_radio->WithRadio([&](sim::SimulatedRadio& radio) {
            for (const sim::LoggedRequest& request : radio.Requests())
                count += request.frame.code == code ? 1 : 0;
        });
        return count;
    }

    std::string m_dir;
    std::shared_ptr<cable::SimCableDriver> m_driver;
    std::unique_ptr<sim::SimulatorServer> m_radio;
    FakeUi ui;
    testing::ScopedPrompt m_scopedPrompt{ui.prompt};
    std::unique_ptr<TransferOrchestrator> m_orchestrator;
};

constexpr std::uint8_t kWriteRequest = 0x17;
constexpr std::uint8_t kReadRequest = 0x11;

TEST_F(Orchestration, WriteChecksTheRadioInOrderBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        const char* profile;
        const char* radio;
        std::function<void(sim::RadioMemory&)> adjust;
        std::vector<std::pair<std::string, std::string>> edits;
        std::vector<int> shown;
        Outcome outcome;
    };
    const Case cases[] = {
        {"region digits differ", "KUD41904", "KUD21600", {}, {}, {440}, Outcome::Failed},
        {"region not supported",
         "KUD41904",
         "KUD41904",
         [](auto& m) {
             SetModelDigits(m, 6, {2, 0});
         },
         {},
         {462},
         Outcome::Failed},
        {"radio codeplug too new",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kCodeplugVersion, 4); },
         {},
         {402},
         Outcome::Failed},
        // A 4 W profile never goes into a 2 W radio, even a larger one; nothing is converted.
        {"power class 4 to 2",
         "KUD41904",
         "KUD21600",
         [](auto& m) {
             SetModelDigits(m, 3, {2, 1, 9, 0, 4});
         },
         {},
         {396},
         Outcome::Failed},
        {"clone number differs",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kClone, 18); },
         {},
         {396},
         Outcome::Failed},
        // Rotary 4 W profile to a display 5 W radio: the cross-model allowance skips the clone check.
        {"rotary 4 W to display 5 W",
         "KUR40800",
         "KUD51912",
         [](auto& m) {
             SetModelDigits(m, 6, {0, 0});
         },
         {},
         {},
         Outcome::Succeeded},
        {"second letter differs",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kModel + 1, 'V'); },
         {},
         {269},
         Outcome::Failed},
        {"code 200 to a 213-code radio",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kCodeCount, 213); },
         {{"rx_code=\"0\"", "rx_code=\"200\""}},
         {},
         Outcome::Succeeded},
        {"code 214 to a 213-code radio",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kCodeCount, 213); },
         {{"tx_code=\"0\"", "tx_code=\"214\""}},
         {483},
         Outcome::Failed},
        {"code 123 to a 122-code radio",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kCodeCount, 122); },
         {{"rx_code=\"0\"", "rx_code=\"123\""}},
         {483},
         Outcome::Failed},
        {"older radio codeplug",
         "KUD41904",
         "KUD41904",
         [](auto& m) { m.Set(kCodeplugVersion, 2); },
         {},
         {530},
         Outcome::Succeeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RadioMemory memory = TemplateRadio(c.radio);
        if (c.adjust)
            c.adjust(memory);
        StartRadio(std::move(memory));
        auto document = Profile(c.profile, c.edits);
        ui.prompt.shown.clear();
        Write(*document);
        EXPECT_EQ(ui.prompt.Ids(), c.shown);
        EXPECT_EQ(Orchestrator().LastOutcome(), c.outcome);
        EXPECT_TRUE(TransferEnds());
        if (c.outcome == Outcome::Succeeded) {
            EXPECT_GT(Requests(kWriteRequest), 0);
            const sim::RadioMemory written = m_radio->MemorySnapshot();
            const int channels = static_cast<int>(
                document->Root().GetChildByName("setting").GetAttributeNumber("numberChannels"));
            EXPECT_EQ(written.Get(kChannelCount) & 0x7F, channels);
            if (!c.edits.empty()) {
                EXPECT_EQ(written.Get(kChannelRecords + 1), 200) << "channel 0 keeps its receive code";
            }
        } else {
            EXPECT_EQ(Requests(kWriteRequest), 0) << "nothing is written after a refusal";
            EXPECT_EQ(ui.dialogs, 0);
        }
        m_radio->Stop();
        ui.dialogs = 0;
    }
}

TEST_F(Orchestration, ProfileForALargerRadioIsCutDownOnlyAfterYes)
{
    for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
        sim::RadioMemory memory = TemplateRadio("KUD21600");
        SetModelDigits(memory, 4, {0, 8});
        StartRadio(std::move(memory));
        auto document = Profile("KUD21600", {{"<preset channel=\"0\"", "<preset channel=\"10\""},
                                             {"<preset channel=\"1\"", "<preset channel=\"12\""}});
        ui.prompt.shown.clear();
        ui.prompt.answers = {answer};
        Write(*document);
        EXPECT_EQ(ui.prompt.Ids(), std::vector<int>{319});
        if (answer == PromptAnswer::No) {
            EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Cancelled);
            EXPECT_EQ(Requests(kWriteRequest), 0);
        } else {
            ASSERT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
            const VirtualCP& image = Orchestrator().Image();
            EXPECT_EQ(image.channelCount, 8);
            for (int slot = 8; slot < 16; ++slot) {
                const VirtualCP::Channel zero{};
                EXPECT_EQ(std::memcmp(&image.channels[static_cast<std::size_t>(slot)], &zero, sizeof zero), 0)
                    << "slot " << slot;
            }
            EXPECT_EQ(image.presetChannel[0], 0);
            EXPECT_EQ(image.presetChannel[1], 1);
            EXPECT_TRUE(TransferEnds());
            const sim::RadioMemory written = m_radio->MemorySnapshot();
            EXPECT_EQ(written.Get(kChannelCount) & 0x7F, 8) << "channels in use";
            EXPECT_EQ(written.Get(kPresets), 0);
            EXPECT_EQ(written.Get(kPresets + 1), 1);
            // The radio reads back as a valid 8-channel profile.
            ui.prompt.shown.clear();
            ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
            ASSERT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded)
                << ::testing::PrintToString(ui.prompt.Ids());
            EXPECT_EQ(ui.newDocument->Root().GetChildByName("setting").GetAttributeNumber("numberChannels"),
                      8);
        }
        m_orchestrator.reset();
        m_radio->Stop();
    }
}

TEST_F(Orchestration, DisplayProfileForARotaryRadioLosesTheButtonsItHasNot)
{
    struct Case {
        const char* name;
        std::initializer_list<int> capacity; // the rotary radio's capacity digits
        PromptAnswer answer;
    };
    const Case cases[] = {
        {"same capacity, Yes", {1, 9}, PromptAnswer::Yes},
        {"same capacity, No", {1, 9}, PromptAnswer::No},
        {"smaller too: one question", {0, 8}, PromptAnswer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RadioMemory memory = TemplateRadio("KUD41904");
        memory.Set(kModel + 2, 'R');
        SetModelDigits(memory, 4, c.capacity);
        StartRadio(std::move(memory));
        auto document = Profile("KUD41904");
        ui.prompt.shown.clear();
        ui.prompt.answers = {c.answer};
        Write(*document);
        EXPECT_EQ(ui.prompt.Ids(), std::vector<int>{319});
        if (c.answer == PromptAnswer::No) {
            EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Cancelled);
            EXPECT_EQ(Requests(kWriteRequest), 0);
        } else {
            ASSERT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
            const VirtualCP& image = Orchestrator().Image();
            for (int nibble :
                 {VirtualCP::kUpperRightButton, VirtualCP::kLowerLeftButton, VirtualCP::kLowerRightButton})
                EXPECT_EQ(image.ButtonNibble(nibble), 0) << "button nibble " << nibble;
            EXPECT_NE(image.ButtonNibble(VirtualCP::kSide1Button), 0) << "the side buttons stay";
        }
        EXPECT_TRUE(TransferEnds());
        m_radio->Stop();
    }
}

TEST_F(Orchestration, PasswordIsAskedOnlyWhenItDiffersAndUntilItIsRight)
{
    struct Case {
        const char* radioPassword;
        const char* entered;
        std::deque<std::string> typed;
        int asks;
        int wrongMessages;
        Outcome outcome;
    };
    const Case cases[] = {
        {"", "", {}, 0, 0, Outcome::Succeeded},
        {"2468", "2468", {}, 0, 0, Outcome::Succeeded},
        {"2468", "", {"2468"}, 1, 0, Outcome::Succeeded},
        {"2468", "1357", {"1111", "2468"}, 2, 1, Outcome::Succeeded},
        {"2468", "", {"1111"}, 2, 1, Outcome::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("radio '") + c.radioPassword + "' entered '" + c.entered + "'");
        sim::RadioMemory memory = TemplateRadio("KUR40800");
        SetPassword(memory, c.radioPassword);
        StartRadio(std::move(memory));
        Orchestrator().SetEnteredPassword(c.entered);
        ui.passwords = c.typed;
        ui.passwordAsks = 0;
        ui.prompt.shown.clear();
        ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
        EXPECT_EQ(ui.passwordAsks, c.asks);
        const std::vector<int> ids = ui.prompt.Ids();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 279), c.wrongMessages);
        EXPECT_EQ(Orchestrator().LastOutcome(), c.outcome);
        EXPECT_TRUE(TransferEnds());
        // The codeplug is read only behind the gate: identify reads 5 blocks.
        EXPECT_EQ(Requests(kReadRequest) > 5, c.outcome == Outcome::Succeeded);
        m_radio->Stop();
    }
}

TEST_F(Orchestration, ReadMakesANewModifiedProfileOrOverwritesTheActiveOne)
{
    StartRadio(TemplateRadio("KVR50604"));
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    ASSERT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
    ASSERT_TRUE(ui.newDocument);
    EXPECT_TRUE(ui.newDocument->IsModified()) << "a profile from a radio has not been saved yet";
    EXPECT_EQ(ui.newDocument->ModelCode(), "KVR50604");
    EXPECT_EQ(ui.newDocument->PowerClass(), 5);
    EXPECT_TRUE(ui.prompt.shown.empty());

    // With a profile window active the user chooses: No overwrites it in place.
    auto active = Profile("KUD41904");
    ui.activeDocument = active.get();
    ui.newDocument.reset();
    ui.prompt.answers = {PromptAnswer::No};
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    EXPECT_EQ(ui.prompt.Ids(), std::vector<int>{271});
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
    EXPECT_FALSE(ui.newDocument);
    EXPECT_EQ(active->ModelCode(), "KVR50604");
    EXPECT_EQ(active->PowerClass(), 5);
    EXPECT_TRUE(active->IsModified());
    EXPECT_EQ(ui.refreshes, 1);

    ui.prompt.answers = {PromptAnswer::Cancel};
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Cancelled);
    EXPECT_FALSE(ui.newDocument);
}

TEST_F(Orchestration, ReadNamesUnnamedChannelsAndRefusesABadImageWithOneMessage)
{
    // The radio's first channel has no name: the new profile calls it "CHAN n".
    sim::RadioMemory unnamed = TemplateRadio("KUD41904");
    for (std::uint32_t i = 0; i < 8; ++i)
        unnamed.Set(kChannelRecords + 5 + i, 0);
    StartRadio(unnamed);
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    ASSERT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
    ASSERT_TRUE(ui.newDocument);
    const std::string name =
        ui.newDocument->Root().GetChildByName("channels").GetChildByIndex(0).GetAttributeText("name");
    EXPECT_EQ(name.rfind("CHAN ", 0), 0u) << name;
    EXPECT_NE(ui.newDocument->ProfileText().find("name=\"" + name + "\""), std::string::npos);
    EXPECT_TRUE(ui.prompt.shown.empty());
    ASSERT_TRUE(TransferEnds());
    m_radio->Stop();

    // A serial number no radio has: the read fails with message 376, shown once.
    sim::RadioMemory badSerial = TemplateRadio("KUD41904");
    badSerial.Set(0x10E18, 'X');
    StartRadio(badSerial);
    ui.newDocument.reset();
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Failed);
    EXPECT_FALSE(ui.newDocument);
    EXPECT_EQ(ui.prompt.Ids(), std::vector<int>{376});
}

TEST_F(Orchestration, OverwriteWithARadioProfileThatDoesNotLoadKeepsTheOpenOne)
{
    // A receive code above the highest code any radio has: the converter builds the text, the
    // profile store refuses it.
    sim::RadioMemory memory = TemplateRadio("KVR50604");
    memory.Set(kChannelRecords + 1, 230);
    StartRadio(std::move(memory));
    auto active = Profile("KUD41904", {{"powerupString=\"[^\"]*\"", "powerupString=\"EDITED\""}});
    ui.activeDocument = active.get();
    ui.prompt.answers = {PromptAnswer::No};
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Failed) << ::testing::PrintToString(ui.prompt.Ids());
    ASSERT_TRUE(active->IsLoaded());
    EXPECT_EQ(active->ModelCode(), "KUD41904");
    EXPECT_EQ(active->Root().GetChildByName("setting").GetAttributeText("powerupString"), "EDITED");
    EXPECT_FALSE(active->IsModified());
    EXPECT_EQ(ui.refreshes, 0);
}

TEST_F(Orchestration, RadioIdentifiedAsUnreadableIsRefusedWithItsReason)
{
    const std::string region = text::Message(403);
    struct Case {
        const char* name;
        std::function<void(sim::RadioMemory&)> adjust;
        int id;
        std::string text;
    };
    const Case cases[] = {
        {"region of another edition",
         [](auto& m) {
             SetModelDigits(m, 6, {2, 0});
         },
         403, region + " " + text::FormatMessage(504, "Trelk Europe")},
        {"region without a name",
         [](auto& m) {
             SetModelDigits(m, 6, {9, 9});
         },
         403, region},
        {"codeplug too new", [](auto& m) { m.Set(kCodeplugVersion, 4); }, 402, text::Message(402)},
        {"radio status", [](auto& m) { m.SetStatus(5); }, 410,
         text::Message(409) + ": " + text::Message(410)},
        {"corrupted memory", [](auto& m) { m.SetStatus(8); }, 390,
         text::Message(409) + ": " + text::Message(390)},
        {"no answer", {}, 309, text::Message(309)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RadioMemory memory = TemplateRadio("KUD41904");
        sim::RadioOptions options;
        if (c.adjust)
            c.adjust(memory);
        else
            options.faults.Add("pull:1");
        StartRadio(std::move(memory), std::move(options));
        ui.prompt.shown.clear();
        ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
        ASSERT_EQ(ui.prompt.shown.size(), 1u);
        EXPECT_EQ(ui.prompt.shown[0].messageId, c.id);
        EXPECT_EQ(ui.prompt.shown[0].text, c.text);
        EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Failed);
        EXPECT_FALSE(Orchestrator().IsTransferRunning());
        EXPECT_EQ(ui.dialogs, 0);
        // A failing step is often followed by a failing close: still one box for one failure.
        Orchestrator().OnTransferMessage(kTransferFailed, -1);
        Orchestrator().OnTransferMessage(kTransferStatus, 5);
        EXPECT_EQ(ui.prompt.shown.size(), 1u);
        m_orchestrator.reset();
        m_radio->Stop();
    }
}

TEST_F(Orchestration, FailureDuringTheReadIsShownOnceByTheDialog)
{
    struct Case {
        const char* name;
        // Runs on the radio once the identify job is done (while the password is asked).
        std::function<void(sim::SimulatedRadio&)> afterIdentify;
        int id;
        std::string text;
    };
    const Case cases[] = {
        {"radio status", [](sim::SimulatedRadio& r) { r.Memory().SetStatus(5); }, 410,
         text::Message(409) + ": " + text::Message(410)},
        {"cable pulled",
         [](sim::SimulatedRadio& r) { r.Faults().Add("pull:" + std::to_string(r.AnswerBytesSent() + 200)); },
         309, text::Message(309)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RadioMemory memory = TemplateRadio("KUD41904");
        SetPassword(memory, "2468");
        sim::SimulatorServer& radio = StartRadio(std::move(memory));
        ui.onPasswordAsked = [&] { radio.WithRadio(c.afterIdentify); };
        ui.passwords = {"2468"};
        ui.prompt.shown.clear();
        ui.dialogs = 0;
        ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
        EXPECT_EQ(ui.dialogs, 1);
        ASSERT_EQ(ui.prompt.shown.size(), 1u) << "one message for one failure";
        EXPECT_EQ(ui.prompt.shown[0].messageId, c.id);
        EXPECT_EQ(ui.prompt.shown[0].text, c.text);
        EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Failed);
        EXPECT_EQ(Orchestrator().LastMessageId(), c.id);
        EXPECT_FALSE(ui.newDocument);
        EXPECT_TRUE(TransferEnds());
        m_radio->Stop();
    }
}

TEST_F(Orchestration, ProgressDialogFollowsTheTransferUntilItSucceedsOrFails)
{
    using Next = ReadWriteSession::Next;
    using Mode = ReadWriteSession::Mode;
    const std::string warning = text::Message(409) + ": ";
    struct Case {
        const char* name;
        Mode mode;
        std::vector<TransferMessage> messages;
        std::vector<Next> next;
        int progress;
        int status;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"read succeeds at 100",
         Mode::Read,
         {{1, 50}, {1, 100}, {2, 0}, {1, 100}, {2, 0}},
         {Next::Wait, Next::Wait, Next::Confirm, Next::Wait, Next::Wait},
         100,
         332,
         {}},
        {"finished below 100 is no success",
         Mode::Write,
         {{1, 90}, {2, 0}},
         {Next::Wait, Next::Wait},
         90,
         300,
         {}},
        // The reset job after a failed read still reports; the dialog no longer follows it.
        {"failure, a failing close, then the reset job",
         Mode::Read,
         {{1, 40}, {3, -5}, {3, -1}, {1, 100}, {2, 0}},
         {Next::Wait, Next::Cancel, Next::Cancel, Next::Wait, Next::Wait},
         40,
         304,
         {text::FormatMessage(329, -5)}},
        {"radio status 8", Mode::Write, {{4, 8}}, {Next::Cancel}, 0, 300, {warning + text::Message(390)}},
        {"radio status 31",
         Mode::Read,
         {{4, 31}, {3, -1}},
         {Next::Cancel, Next::Cancel},
         0,
         304,
         {warning + text::Message(410)}},
        {"radio status out of range",
         Mode::Write,
         {{4, 40}},
         {Next::Cancel},
         0,
         300,
         {warning + text::Message(335)}},
        {"write fails",
         Mode::Write,
         {{1, 10}, {3, -1}},
         {Next::Wait, Next::Cancel},
         10,
         305,
         {text::Message(309)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.prompt.shown.clear();
        ReadWriteSession session(c.mode, Orchestrator(), ui.prompt);
        EXPECT_EQ(session.TitleId(), c.mode == Mode::Read ? 302 : 299);
        std::vector<Next> next;
        for (const TransferMessage& message : c.messages)
            next.push_back(session.OnMessage(message.wParam, message.lParam));
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(session.Progress(), c.progress);
        EXPECT_EQ(session.StatusId(), c.status);
        std::vector<std::string> shown;
        for (const auto& box : ui.prompt.shown)
            shown.push_back(box.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(Orchestration, WrittenPasswordIsKnownToTheNextTransfer)
{
    StartRadio(TemplateRadio("KUR40800"));
    auto document = Profile("KUR40800", {{"password=\"\"", "password=\"4321\""}});
    Write(*document);
    ASSERT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
    EXPECT_EQ(ui.passwordAsks, 0) << "the radio had no password";
    ui.Run(Orchestrator(), [&] { Orchestrator().Read(); });
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
    EXPECT_EQ(ui.passwordAsks, 0) << "the password just written is the entered one";
    EXPECT_EQ(TransferOrchestrator::RadioPassword(Orchestrator().GetRadioInfo()), "4321");
}

TEST_F(Orchestration, FactoryResetAsksFirstAndIsFollowedByAReset)
{
    sim::RadioMemory memory = TemplateRadio("KUR40800");
    sim::SimulatorServer& radio = StartRadio(std::move(memory));
    radio.WithRadio([](sim::SimulatedRadio& r) { r.Memory().Set(kPresets, 3); });

    ui.prompt.answers = {PromptAnswer::No};
    ui.Run(Orchestrator(), [&] { Orchestrator().FactoryReset(); });
    EXPECT_EQ(ui.prompt.Ids(), std::vector<int>{508});
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::None);
    EXPECT_EQ(radio.ConnectionCount(), 0);

    ui.Run(Orchestrator(), [&] { Orchestrator().FactoryReset(); });
    EXPECT_EQ(Orchestrator().LastOutcome(), Outcome::Succeeded);
    EXPECT_FALSE(Orchestrator().IsTransferRunning());
    std::vector<std::uint8_t> codes;
    radio.WithRadio([&](sim::SimulatedRadio& r) {
        for (const sim::LoggedRequest& request : r.Requests())
            codes.push_back(request.frame.code);
    });
    EXPECT_EQ(codes, (std::vector<std::uint8_t>{0x38, 0x10})) << "factory restore, then reset";
    EXPECT_EQ(radio.MemorySnapshot().Get(kPresets), 0) << "the factory copy is back";
}

} // namespace
} // namespace trelk
