#pragma once

#include <string>

namespace trelk::reports {

// The two reports the program makes of a profile.
enum class ReportKind { Handout, Detailed };

// Whether report file names may be written in the language's own words on a system whose
// character set is `codeset` (as nl_langinfo(CODESET) names it). English always may. A
// UTF-8 system (or one that names no character set, or plain ASCII, which the program reads
// as UTF-8) can hold every language's names. An 8-bit character set agrees with the
// languages it was made for: the Latin-1 family with the Western European ones, Latin-2 with
// Polish, the Cyrillic sets with Russian. An unknown or empty language never may.
bool CanUseLocalizedFileNames(const std::string& language, const std::string& codeset);
// The same for the running system's character set.
bool CanUseLocalizedFileNames(const std::string& language);

// A file name with every character that a file system or a file dialog refuses (\ / : * ? "
// < > | and control characters) replaced by a blank.
std::string SafeFileName(const std::string& name);

// The file name of a report: message 322 "Detailed Report" or 323 "Customer Handout" of the
// current language followed by ".htm" when localized, the English name otherwise.
std::string ReportFileName(ReportKind kind, bool localized);

// The two names, fixed together (when the report chooser opens).
struct ReportFileNames {
    std::string detailed;
    std::string handout;
    const std::string& Of(ReportKind kind) const { return kind == ReportKind::Handout ? handout : detailed; }
};
ReportFileNames FixReportFileNames(const std::string& language);

} // namespace trelk::reports
