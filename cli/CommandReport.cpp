// trelkctl report: the Customer Handout or the Detailed Report of a profile as an HTML file.
#include "cli/Command.h"
#include "cli/ProfileCheck.h"
#include "cli/Startup.h"

#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/StringTable.h"
#include "reports/CReportGenerator.h"
#include "reports/ReportWriter.h"

#include <filesystem>
#include <fstream>
#include <ostream>

namespace trelk::cli {
namespace {

// Usage errors are settled before RunStartup, and the output file is written only once the HTML
// exists, so a failure up to that point leaves an earlier report in place.
int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"-o", "--output"}, {"--handout", "--detailed"});
    const bool handout = args.Has({"--handout"});
    const bool detailed = args.Has({"--detailed"});
    const std::string output = args.Value({"-o", "--output"});
    std::string usageError = args.error;
    // The two flags are equal when neither is given and also when both are, so exactly one kind
    // gets through. The chain keeps the first problem found, with the parser's own error ahead of
    // the rest.
    if (usageError.empty() && handout == detailed)
        usageError = text::Message(kMsgCliExpectedReportKind);
    else if (usageError.empty() && args.operands.size() != 1)
        usageError = text::Message(kMsgCliExpectedOneProfile);
    else if (usageError.empty() && output.empty())
        usageError = text::Message(kMsgCliExpectedOutput);
    if (!usageError.empty())
        return UsageError(context, "report", usageError);
    if (int startup = RunStartup(context, "report"); startup != kExitOk)
        return startup;

    const std::string& profile = args.operands.front();
    // The temporary stream only tests that the file can be read and is closed again at once. The
    // load below opens the file for itself and has its own failure path.
    if (!std::ifstream(profile, std::ios::binary))
        return Fail(context, "report", profile + ": " + OpenFailureReason(profile));
    CRadioDataModel store;
    try {
        if (!store.LoadProfile(profile, true))
            return Fail(context, "report", profile + ": " + OpenFailureReason(profile));
    } catch (const CZantTrelkException& e) {
        return Fail(context, "report", profile + ": " + FailureText(e, context.verbose));
    }

    reports::ReportSettings settings = reports::ReportSettings::Defaults();
    const reports::ReportKind kind = handout ? reports::ReportKind::Handout : reports::ReportKind::Detailed;
    // Only the handout depends on dealer information, looked up for the report language. A
    // detailed report goes ahead without it.
    if (handout && !config::GetDealerInfo(settings.language))
        return Fail(context, "report",
                    text::FormatMessage(kMsgCliNoDealerInformation, settings.language.c_str()));
    // The store must be loaded by now, since the generator works from its data tree and document.
    // It also stays in scope until the HTML has been made.
    reports::CReportGenerator generator(store.GetRootDataItem(), store.GetProfileDocument(), settings);
    std::optional<std::string> html = generator.MakeHtml(kind);
    if (!html)
        return Fail(context, "report", text::Message(kMsgCliNoReport));
    if (!reports::WriteReportText(output, *html))
        return Fail(context, "report", text::FormatMessage(kMsgCliFileCannotBeWritten, output.c_str()));
    if (handout) {
        // Made absolute first because a bare name has no parent: "out.html" would give an empty
        // path, while "/home/u/out.html" gives "/home/u", where the pictures belong.
        std::filesystem::path beside = std::filesystem::absolute(output).parent_path();
        reports::CopyReportPictures(settings.reportDirectory, beside.string());
    }
    return kExitOk;
}

// Run is local to this file, so this object is what makes it reachable under the name "report".
CommandRegistration registration({"report", kMsgCliReportSummary, kMsgCliReportUsage, &Run});

} // namespace
} // namespace trelk::cli
