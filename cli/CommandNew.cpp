// trelkctl new TEMPLATE -o OUT: a new profile from a model template, saved as the program
// saves profiles.
#include "cli/Command.h"
#include "cli/ProfileCheck.h"
#include "cli/Startup.h"

#include "model/CRadioDataModel.h"
#include "model/ModelRules.h"
#include "model/ProfileFormat.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/base/Prompt.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "platform/xml/XmlError.h"

#include <algorithm>
#include <filesystem>
#include <vector>
#include <ostream>

namespace trelk::cli {
namespace {

// A path as given, or an installed template by its name.
std::string TemplatePath(const std::string& name)
{
    // A name with a slash is taken as a path even when nothing exists there, so a mistyped path is
    // never replaced by an installed template. An existing file in the current directory wins over
    // an installed one of the same name.
    if (std::filesystem::exists(name) || name.find('/') != std::string::npos)
        return name;
    std::string file = name;
    // "KUD41904" becomes "KUD41904.ky0". The comparison is exact, so "KUD41904.KY0" gets a second
    // extension.
    if (std::filesystem::path(file).extension() != ".ky0")
        file += ".ky0";
    std::string installed = config::InstallFilePath("profiletemplate\\" + file);
    // When nothing is found the name goes back unchanged, and Run tests it again and reports the
    // missing template.
    return !installed.empty() && std::filesystem::exists(installed) ? installed : name;
}

// The installed templates' model names ("KUD41904, KUR20400, ..."), sorted.
std::string InstalledTemplates()
{
    const std::string directory = config::InstallFilePath("profiletemplate");
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing directory gives an empty loop instead of an exception, and
    // the user gets the no-templates message.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".ky0")
            names.push_back(entry.path().stem().string());
    // Directory order is unspecified, so without sorting the list could differ between machines.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? text::Message(kMsgCliNoTemplates) : list;
}

// The text a save writes: the save steps of a profile document on the store's profile.
std::string SavedText(CRadioDataModel& store)
{
    // The root is changed in place, so this is meant to run once, as the last step on the store.
    // Both edits come before the document is taken from it, or the saved text would lack them.
    const CDataItem& root = store.GetRootDataItem();
    // A non-zero value means the repeater feature is off, and the transmit side is then filled
    // from the receive side.
    if (root.GetChildByName(format::element::kLimit)
            .GetAttributeNumber(format::attr::kDisableRepeaterFeature) != 0)
        root.CopyReceiveToTransmit();
    root.MarkSubRegion();
    store.TakeOffDoc();
    return text::EncodeScrambledUtf16(store.GetOperatingDocument().Xml());
}

// Finds the template, loads and adjusts it in the store, turns it into bytes, and writes them. The
// bytes are complete before the output is touched, so a template that fails to load or check
// leaves an existing file alone.
int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"-o", "--output"});
    if (!args.error.empty())
        return UsageError(context, "new", args.error);
    const std::string output = args.Value({"-o", "--output"});
    if (args.operands.size() != 1 || output.empty())
        return UsageError(context, "new", text::Message(kMsgCliExpectedTemplate));
    if (int startup = RunStartup(context, "new"); startup != kExitOk)
        return startup;

    const std::string path = TemplatePath(args.operands[0]);
    // Tested here so that the error can list the installed templates to choose from.
    if (!std::filesystem::exists(path))
        return Fail(
            context, "new",
            text::FormatMessage(kMsgCliNoTemplate, args.operands[0].c_str(), InstalledTemplates().c_str()));
    CRadioDataModel store;
    std::string bytes;
    try {
        if (!store.LoadProfile(path, true))
            return Fail(context, "new", text::Message(kMsgFilesMissing));
        // The fixups come before the range check, so the check sees the frequencies that will be
        // saved.
        ApplyModelFixups(store.GetRootDataItem(), CurrentPrompt());
        if (!AreChannelFrequenciesInRange(store.GetRootDataItem()))
            return Fail(context, "new",
                        text::FormatMessage(kMsgCliNotSaved, text::Message(kMsgFrequencyOutOfRange).c_str()));
        bytes = SavedText(store);
    } catch (const CZantTrelkException& e) {
        return Fail(context, "new", FailureText(e, context.verbose));
    } catch (const xml::XmlException& e) {
        return Fail(context, "new", text::Message(kMsgSaveFailed) + " " + e.what());
    }
    std::string error;
    // Outside the try block because a write failure comes back as false with its reason in error.
    if (!text::WriteFileAtomically(output, bytes, &error))
        return Fail(context, "new",
                    text::FormatMessage(kMsgCliCannotWriteQuoted, output.c_str(), error.c_str()));
    // Printed only after the write succeeded, so a script can take this line as the path of a
    // finished profile.
    context.out << output << "\n";
    return kExitOk;
}

CommandRegistration registration({"new", kMsgCliNewSummary, kMsgCliNewUsage, &Run});

} // namespace
} // namespace trelk::cli
