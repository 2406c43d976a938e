// trelkctl identify: what the radio on the cable is.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"
#include "cli/Startup.h"

#include "link/ReadWriteSession.h"
#include "link/TransferWorkers.h"
#include "model/ProductSettings.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace trelk::cli {
namespace {

// A character the radio gave, as printed: a radio with garbage in its blocks must not put
// control characters on the terminal.
char Printable(int c)
{
    // The test is made on the int, before narrowing to char. Both ends are excluded, so a space
    // (0x20) and DEL (0x7F) become '?', as does 0x07, while 0x41 prints as 'A'.
    return c > 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
}

// Builds the eight-character model name from three letters and five numbers. The letters are
// stored as characters, the numbers as plain values: 'K', 'U', 'D', 4, 1, 9, 0, 4 gives
// "KUD41904".
std::string ModelText(const RadioInfo& info)
{
    std::string model;
    for (int i = 0; i < 3; ++i)
        model += Printable(info.model[static_cast<std::size_t>(i)]);
    // The remainder keeps each position to one digit, so a stray 14 prints as '4' and the name
    // stays eight characters long.
    for (int i = 3; i < 8; ++i)
        model += static_cast<char>('0' + info.model[static_cast<std::size_t>(i)] % 10);
    return model;
}

// Runs the identify transfer, drains the messages it left in the queue, and prints the radio
// information only if one of them reported the finish.
int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {}, {"--json"});
    if (!args.error.empty() || !args.operands.empty())
        return UsageError(context, "identify", text::Message(kMsgCliOnlyJson));
    if (int startup = RunStartup(context, "identify"); startup != kExitOk)
        return startup;
    // The empty string stands where other commands pass the --password-file value; this command
    // has no such option.
    CliTransfer transfer(context, std::string());
    if (int cable = transfer.ui.RequireOneCable("identify"); cable != kExitOk)
        return cable;

    TransferWorkers::RunIdentify(transfer.orchestrator);
    bool finished = false;
    // The loop ends at the first empty TryTake instead of waiting, so it relies on the messages
    // already being queued when RunIdentify returns. A failure or status message ends the command
    // at once, even if a finish was seen before it.
    while (std::optional<TransferMessage> message = transfer.ui.MainQueue().TryTake()) {
        int messageId = 0;
        if (message->wParam == kTransferFailed)
            return Fail(context, "identify", TransferFailureText(message->lParam, messageId));
        if (message->wParam == kTransferStatus)
            return Fail(context, "identify", RadioStatusText(message->lParam, messageId));
        if (message->wParam == kTransferFinished)
            finished = true;
    }
    // An empty queue, or one without a finish message, is treated as a communication error,
    // because the radio information below could not be relied on.
    if (!finished)
        return Fail(context, "identify", text::Message(kMsgCommunicationError));

    const RadioInfo& info = transfer.orchestrator.GetRadioInfo();
    const int region = info.Model().Region();
    // Stays empty if the lookup fills in nothing. The text output then leaves out the brackets,
    // and the JSON holds an empty string.
    std::string regionName;
    CurrentProductSettings().LookupModelRegion(region, regionName);
    // The braces make a string of exactly these three characters. With parentheses this would not
    // be the list constructor.
    const std::string firmware{Printable(info.firmwarePhase), Printable(info.firmwareVersion),
                               Printable(info.firmwareRevision)};
    const std::string codeplug = Printable(info.codeplugPhase) + std::to_string(info.codeplugVersion);
    // These are the last two digits of the model name, reduced in the same way as in ModelText:
    // KUD41904 gives "04". A leading zero is kept because the code is text, not a number.
    const std::string regionCode = std::to_string(info.model[6] % 10) + std::to_string(info.model[7] % 10);
    // Only whether the password is empty is kept; its text is never printed.
    const bool passwordSet = !TransferOrchestrator::RadioPassword(info).empty();
    if (args.Has({"--json"})) {
        // Keys and the "kind" words are fixed here, while the labelled lines below take theirs
        // from the message table. Scripts should therefore read the JSON.
        const nlohmann::json result = {
            {"model", ModelText(info)},
            {"kind", info.IsDisplayModel() ? "display" : "rotary"},
            {"powerClass", info.PowerClass()},
            {"firmware", firmware},
            {"codeplugVersion", codeplug},
            {"region", regionCode},
            {"regionName", regionName},
            {"channelCapacity", info.Model().ChannelCount()},
            {"codeCount", info.codeCount},
            {"frequencyEntries", info.frequencyCount},
            {"cloneCompatibility", info.cloneCompatibility},
            {"passwordSet", passwordSet},
        };
        context.out << result.dump(2) << "\n";
        return kExitOk;
    }
    WriteLabelledLines(
        context.out,
        {
            {text::Message(kMsgCliLabelModel), ModelText(info)},
            {text::Message(kMsgCliLabelKind),
             text::Message(info.IsDisplayModel() ? kMsgCliKindDisplay : kMsgCliKindRotary)},
            {text::Message(kMsgCliLabelPowerClass), std::to_string(static_cast<int>(info.PowerClass()))},
            {text::Message(kMsgCliLabelFirmware), firmware},
            {text::Message(kMsgCliLabelCodeplugVersion), codeplug},
            {text::Message(kMsgCliLabelRegion),
             regionCode + (regionName.empty() ? "" : " (" + regionName + ")")},
            {text::Message(kMsgCliLabelChannelCapacity), std::to_string(info.Model().ChannelCount())},
            {text::Message(kMsgCliLabelCodeCount), std::to_string(static_cast<int>(info.codeCount))},
            {text::Message(kMsgCliLabelFrequencyEntries),
             std::to_string(static_cast<int>(info.frequencyCount))},
            {text::Message(kMsgCliLabelCloneCompatibility),
             std::to_string(static_cast<int>(info.cloneCompatibility))},
            {text::Message(kMsgCliLabelPassword),
             text::Message(passwordSet ? kMsgCliPasswordSet : kMsgCliPasswordNone)},
        });
    return kExitOk;
}

CommandRegistration registration({"identify", kMsgCliIdentifySummary, kMsgCliIdentifyUsage, &Run});

} // namespace
} // namespace trelk::cli
