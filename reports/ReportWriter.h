#pragma once

#include <optional>
#include <string>

namespace trelk::reports {

// Where a report was written: the directory that now serves as the report directory (its
// pictures lie beside the file) and the file's path.
struct ReportLocation {
    std::string directory;
    std::string path;
};

// The per-user directory a report goes to when the installation's report directory cannot
// be written: $XDG_CACHE_HOME/trelk/Report, or ~/.cache/trelk/Report when XDG_CACHE_HOME is
// unset or not absolute. Empty when neither can be determined.
std::string ReportFallbackDirectory();

// Writes a report's file: the UTF-8 byte-order mark, then the HTML text, replacing the file
// whole. False when it cannot be written.
bool WriteReportText(const std::string& path, const std::string& html);

// Copies the handout's pictures (and any other "*.jpg") of one directory into another,
// replacing files of the same name.
void CopyReportPictures(const std::string& from, const std::string& to);

// Writes a report file: the UTF-8 byte-order mark, then the HTML text. The file is replaced
// whole (readers never see a part of it) as reportDirectory/fileName. When that cannot be
// written, the fallback directory is created (mode 0700) and the file written there; every
// "*.jpg" of the report directory is then copied beside it, replacing older copies, so that
// the report shows its pictures. Nothing when neither directory takes the file.
std::optional<ReportLocation> WriteReportFile(const std::string& reportDirectory,
                                              const std::string& fallbackDirectory, const std::string& fileName,
                                              const std::string& html);

} // namespace trelk::reports
