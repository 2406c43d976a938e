/*
 * Turns a command line into a PDF report without opening a window. HeadlessReportMain brings up Qt
 * and start-up, then hands the arguments to RunHeadlessReport, which checks them, loads the
 * profile, has the generator make the HTML in memory, fills a document with the helper the report
 * view also uses, and prints it. Failures go through Fail, which writes one line and passes back
 * the exit code.
 */
#include "app/report/HeadlessReport.h"

#include "app/report/CReportView.h"
#include "app/report/ReportPrinting.h"

#include "model/CRadioDataModel.h"
#include "model/ProductSettings.h"
#include "model/StartupCore.h"
#include "platform/base/CZantTrelkException.h"
#include "platform/config/ProductConfig.h"
#include "platform/text/StringTable.h"
#include "reports/CReportGenerator.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextDocument>

#include <iostream>
#include <ostream>
#include <string_view>

namespace trelk::report {

namespace {

constexpr const char* kUsage = "usage: trelk --report --detailed|--handout PROFILE --pdf OUT.pdf";

int Fail(std::ostream& err, const std::string& message, int code = 1)
{
    err << "trelk: report: " << message << "\n";
    return code;
}

} // namespace

bool IsHeadlessReportRequest(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("--report"));
}

bool IsHeadlessReportRequest(int argc, char** argv)
{
    // Starts at 1 to pass over the program name, which the list overload expects to be gone
    // already.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--report")
            return true;
    return false;
}

int RunHeadlessReport(const QStringList& arguments, std::ostream& err)
{
    bool handout = false;
    bool detailed = false;
    QString profile;
    QString pdf;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == "--report")
            continue;
        // The word after --pdf is taken as it stands. A --pdf at the very end fails the bounds
        // test and, since it begins with a dash, falls through to the error, as does a second
        // profile path.
        if (argument == "--handout")
            handout = true;
        else if (argument == "--detailed")
            detailed = true;
        else if (argument == "--pdf" && i + 1 < arguments.size())
            pdf = arguments[++i];
        else if (!argument.startsWith('-') && profile.isEmpty())
            profile = argument;
        else
            return Fail(err, "unexpected argument " + argument.toStdString() + " (" + kUsage + ")", 2);
    }
    // The two flags are equal when neither or both were given, so this lets through exactly one
    // report kind.
    if (handout == detailed || profile.isEmpty() || pdf.isEmpty())
        return Fail(err, kUsage, 2);

    const std::string profilePath = profile.toStdString();
    if (!QFileInfo(profile).isFile())
        return Fail(err, profilePath + ": no such file");
    CRadioDataModel store;
    try {
        if (!store.LoadProfile(profilePath, true))
            return Fail(err, profilePath + ": the profile cannot be loaded");
    } catch (const CZantTrelkException& e) {
        return Fail(err, profilePath + ": " + text::Message(e.MessageId()));
    }

    const reports::ReportSettings settings = reports::ReportSettings::Defaults();
    // Only the handout needs dealer information, so a detailed report goes ahead without it.
    if (handout && !config::GetDealerInfo(settings.language))
        return Fail(err, "no dealer information for the language " + settings.language);
    const reports::CReportGenerator generator(store.GetRootDataItem(), store.GetProfileDocument(), settings);
    const std::optional<std::string> html =
        generator.MakeHtml(handout ? reports::ReportKind::Handout : reports::ReportKind::Detailed);
    if (!html)
        return Fail(err, "no report made (the reason is above)");

    QTextDocument document;
    // The HTML comes as a string with no file of its own, so the directory for its pictures has to
    // be passed along.
    SetReportHtml(document, QString::fromStdString(*html), QString::fromStdString(settings.reportDirectory));
    if (!PrintToPdf(document, pdf, reports::kReportMargins))
        return Fail(err, pdf.toStdString() + ": cannot be written");
    return 0;
}

int HeadlessReportMain(int argc, char** argv)
{
    // No window is ever shown: the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Read back from the application, which has taken out the options Qt handles itself; the first
    // entry is the program name.
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    StartupOutcome outcome = RunStartupCore(CurrentProductSettings());
    // Code 3 keeps a failed start-up apart from the 0 to 2 of RunHeadlessReport.
    if (!outcome.ok)
        return Fail(std::cerr, "start-up failed at: " + outcome.step, 3);
    return RunHeadlessReport(arguments, std::cerr);
}

} // namespace trelk::report
