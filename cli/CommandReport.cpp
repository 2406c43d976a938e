// trelkctl report: the Customer Handout or the Detailed Report of a profile as an HTML file.
#include "cli/Command.h"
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

const char* kUsage = R"(Usage: trelkctl report --handout|--detailed PROFILE -o FILE

Makes a report of PROFILE (a profile file or a model template, in any form the program
reads) with the installed report templates, in the current language, as the desktop
program's Reports command does, and writes it to FILE as UTF-8 HTML with a byte-order mark.

  --handout      the Customer Handout: the dealer information of the current language and
                 the radio's controls; its pictures are copied beside FILE
  --detailed     the Detailed Report: every setting, channel and frequency of the profile
  -o, --output   the HTML file to write (replaced whole)

Exit codes: 0 written, 1 the profile, a template or the dealer information is not usable
or FILE cannot be written, 2 wrong command line, 3 installation or configuration not usable.
)";

int Run(CommandContext& context)
{
    ParsedArgs args = ParseArgs(context.args, {"-o", "--output"}, {"--handout", "--detailed"});
    const bool handout = args.Has({"--handout"});
    const bool detailed = args.Has({"--detailed"});
    const std::string output = args.Value({"-o", "--output"});
    std::string usageError = args.error;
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
    if (!std::ifstream(profile, std::ios::binary))
        return Fail(context, "report", profile + ": " + OpenFailureReason(profile));
    CRadioDataModel store;
    try {
        if (!store.LoadProfile(profile, true))
            return Fail(context, "report", profile + ": " + OpenFailureReason(profile));
    } catch (const CZantTrelkException& e) {
        return Fail(context, "report", profile + ": " + text::Message(e.MessageId()) + e.Trail());
    }

    reports::ReportSettings settings = reports::ReportSettings::Defaults();
    const reports::ReportKind kind = handout ? reports::ReportKind::Handout : reports::ReportKind::Detailed;
    if (handout && !config::GetDealerInfo(settings.language))
        return Fail(context, "report",
                    "no dealer information for the language " + settings.language +
                        " (set it in the program's Dealer Information dialog)");
    reports::CReportGenerator generator(store.GetRootDataItem(), store.GetProfileDocument(), settings);
    std::optional<std::string> html = generator.MakeHtml(kind);
    if (!html)
        return Fail(context, "report", "no report made (the reason is above)");
    if (!reports::WriteReportText(output, *html))
        return Fail(context, "report", output + ": cannot be written");
    if (handout) {
        std::filesystem::path beside = std::filesystem::absolute(output).parent_path();
        reports::CopyReportPictures(settings.reportDirectory, beside.string());
    }
    return kExitOk;
}

CommandRegistration registration({"report", "write the Customer Handout or the Detailed Report of a profile",
                                  kUsage, &Run});

} // namespace
} // namespace trelk::cli
