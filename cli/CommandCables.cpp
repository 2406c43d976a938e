// trelkctl cables: the attached devices and which of them are programming cables.
#include "cli/CliTransferUi.h"
#include "cli/Command.h"

#include "link/CablePort.h"
#include "platform/cable/CableDriver.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace trelk::cli {
namespace {

// Lists the attached devices by asking the cable driver for a count and then describing each index
// in turn. Every device becomes a JSON record, and without --json it is also printed as a line as
// soon as it is read. The loop keeps a cable count and a refusal flag for the closing lines. A
// device that refuses access stays in the list and does not change the exit code, and neither does
// finding no cable.
int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {}, {"--json"});
    if (!args.error.empty() || !args.operands.empty())
        return UsageError(context, "cables", text::Message(kMsgCliOnlyJson));
    const bool json = args.Has({"--json"});
    nlohmann::json devices = nlohmann::json::array();
    if (int choice = CheckCableChoice(context, "cables"); choice != kExitOk)
        return choice;
    std::shared_ptr<cable::ICableDriver> driver = cable::DefaultCableDriver();
    std::uint32_t count = 0;
    // The null test must come first because the count is asked through the driver, and count is
    // used only after kCableOk.
    if (!driver || driver->CountDevices(count) != cable::kCableOk)
        return Fail(context, "cables", text::Message(kMsgCliCannotListDevices));
    int cables = 0;
    bool refused = false;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::string description;
        // Only the no-permission code is singled out. After any other result the device counts as
        // permitted, and an empty description prints as "no description".
        const bool allowed = driver->GetDescription(index, description) != cable::kCableNoPermission;
        refused = refused || !allowed;
        const bool isCable = CablePort::IsCableDescription(description);
        cables += isCable ? 1 : 0;
        devices.push_back({{"index", index},
                           {"description", description},
                           {"programmingCable", isCable},
                           {"permitted", allowed}});
        if (!json)
            context.out << index << "  "
                        << (!allowed              ? text::Message(kMsgCliDeviceNotPermitted)
                            : description.empty() ? text::Message(kMsgCliDeviceNoDescription)
                                                  : description)
                        << (isCable ? "  " + text::Message(kMsgCliIsProgrammingCable) : std::string())
                        << "\n";
    }
    if (json) {
        // Nothing goes to the output before this in JSON mode, so it holds one document. Refusals
        // show there as "permitted": false, not as the note on the error stream.
        context.out << nlohmann::json{{"devices", devices}, {"programmingCables", cables}}.dump(2) << "\n";
        return kExitOk;
    }
    if (count == 0)
        context.out << text::Message(kMsgCliNoDevices) << "\n";
    // With no devices this still prints, so the user sees the no-devices line followed by a count
    // of 0.
    context.out << (cables == 1 ? text::Message(kMsgCliOneCable)
                                : text::FormatMessage(kMsgCliCableCount, cables))
                << "\n";
    if (refused)
        context.err << "trelkctl: cables: " << text::Message(kMsgCableNoPermission) << "\n";
    return kExitOk;
}

CommandRegistration registration({"cables", kMsgCliCablesSummary, kMsgCliCablesUsage, &Run});

} // namespace
} // namespace trelk::cli
