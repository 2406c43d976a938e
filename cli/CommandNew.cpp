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

const char* kUsage = R"(Usage: trelkctl new TEMPLATE -o OUT

Makes a new profile from the model template TEMPLATE, as the New command does: the
template is loaded through the installed schema and rule script, the model's fix-ups run,
and the profile is saved to OUT in the profile file form (scrambled UTF-16), in the layout
of its codeplug version. TEMPLATE is a path, or the name of an installed template such as
KUR20400 (looked up in the installation's profiletemplate directory).

Options:
  -o, --output OUT   the profile file to write (replaced atomically)

Exit codes: 0 written, 1 the template does not load or OUT cannot be written,
2 wrong command line, 3 installation or configuration not usable.
)";

// A path as given, or an installed template by its name.
std::string TemplatePath(const std::string& name)
{
    if (std::filesystem::exists(name) || name.find('/') != std::string::npos)
        return name;
    std::string file = name;
    if (std::filesystem::path(file).extension() != ".ky0")
        file += ".ky0";
    std::string installed = config::InstallFilePath("profiletemplate\\" + file);
    return !installed.empty() && std::filesystem::exists(installed) ? installed : name;
}

// The installed templates' model names ("KUD41904, KUR20400, ..."), sorted.
std::string InstalledTemplates()
{
    const std::string directory = config::InstallFilePath("profiletemplate");
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".ky0")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "none" : list;
}

// The text a save writes: the save steps of a profile document on the store's profile.
std::string SavedText(CRadioDataModel& store)
{
    const CDataItem& root = store.GetRootDataItem();
    if (root.GetChildByName(format::element::kLimit)
            .GetAttributeNumber(format::attr::kDisableRepeaterFeature) != 0)
        root.CopyReceiveToTransmit();
    root.MarkSubRegion();
    store.TakeOffDoc();
    return text::EncodeScrambledUtf16(store.GetOperatingDocument().Xml());
}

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
    if (!std::filesystem::exists(path))
        return Fail(context, "new",
                    "no template or file '" + args.operands[0] + "'; installed templates: " + InstalledTemplates());
    CRadioDataModel store;
    std::string bytes;
    try {
        if (!store.LoadProfile(path, true))
            return Fail(context, "new", text::Message(kMsgFilesMissing));
        ApplyModelFixups(store.GetRootDataItem(), CurrentPrompt());
        if (!AreChannelFrequenciesInRange(store.GetRootDataItem()))
            return Fail(context, "new", "not saved: " + text::Message(kMsgFrequencyOutOfRange));
        bytes = SavedText(store);
    } catch (const CZantTrelkException& e) {
        return Fail(context, "new", FailureText(e, context.verbose));
    } catch (const xml::XmlException& e) {
        return Fail(context, "new", text::Message(kMsgSaveFailed) + " " + e.what());
    }
    std::string error;
    if (!text::WriteFileAtomically(output, bytes, &error))
        return Fail(context, "new", "cannot write '" + output + "': " + error);
    context.out << output << "\n";
    return kExitOk;
}

CommandRegistration registration({"new", "make a new profile file from a model template", kUsage, &Run});

} // namespace
} // namespace trelk::cli
