#pragma once

#include "reports/ReportNames.h"
#include "reports/ReportWriter.h"

#include "model/CDataItem.h"
#include "platform/xml/Document.h"

#include <functional>
#include <optional>
#include <string>

namespace trelk {
class IPrompt;
}

namespace trelk::reports {

// What the reports of one profile are made with. Defaults() takes them from the running
// program: its language and decimal separator, the installation's report directory, the
// per-user fallback directory and the file names for the language.
struct ReportSettings {
    std::string language;
    std::string decimalSeparator = ".";
    std::string reportDirectory;
    std::string fallbackDirectory;
    ReportFileNames fileNames;

    static ReportSettings Defaults();
};

// A written report and what its window needs to show it.
struct WrittenReport {
    ReportKind kind = ReportKind::Detailed;
    bool isDisplayModel = false;
    ReportLocation location;
};

// Makes the Customer Handout and the Detailed Report of one profile: prepares the template
// text and a copy of the profile, transforms, finishes the HTML (markers, translations) and
// writes the file. Messages go to the prompt: 315 for a template that cannot be read or a
// failure of the XML or file services, 420 when neither the report directory nor the
// fallback directory takes the file, and the message of a data-layer exception (134 when
// no XML document can be made). The profile is only read.
class CReportGenerator {
public:
    // root: the profile's root data item (customized squelch codes are read through it);
    // profile: its document. prompt: null means the process's current prompt.
    CReportGenerator(CDataItem root, xml::Document profile, ReportSettings settings, IPrompt* prompt = nullptr);

    // The HTML text of the Customer Handout. Nothing, without a message, when the dealer
    // information of the language is not set; nothing after message 315 when the template
    // cannot be read. Data-layer and XML failures are raised.
    std::optional<std::string> GenSpecReport() const;
    // The HTML text of the Detailed Report (nothing after message 315).
    std::optional<std::string> GenOverviewReport() const;

    // Writes a report's HTML under its file name (message 420 when it cannot be written).
    std::optional<WrittenReport> WriteReport(ReportKind kind, const std::string& html) const;

    // The HTML text of one report; every failure ends in its message (or none, for a
    // handout without dealer information) and nothing.
    std::optional<std::string> MakeHtml(ReportKind kind) const;
    // Generates and writes one report, failures as MakeHtml and WriteReport.
    std::optional<WrittenReport> MakeReport(ReportKind kind) const;

    // The squelch code texts; by default those of the channel pages for this profile.
    void SetSquelchFormatter(std::function<std::string(int)> format) { m_squelchText = std::move(format); }

    const ReportSettings& Settings() const { return m_settings; }
    // The profile's model code, its power class (the fourth character as a digit, 0 when it
    // is none) and whether it is a display model.
    std::string ModelCode() const;
    int PowerClass() const;
    bool IsDisplayModel() const;

private:
    IPrompt& Prompt() const;
    void ShowMessage(int id) const;
    xml::Document NewDocument(const char* place) const;
    std::optional<std::string> Transform(const std::string& xsl, const xml::Document& copy, const char* place) const;

    CDataItem m_root;
    xml::Document m_profile;
    ReportSettings m_settings;
    IPrompt* m_prompt;
    std::function<std::string(int)> m_squelchText;
};

} // namespace trelk::reports
