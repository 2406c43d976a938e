/*
 * Saves a finished report page and says where it went. The report directory is tried first; when
 * it is not given or the write fails, a directory in the user's cache can take its place, and the
 * pictures are then copied there too. The caller gets the directory and path actually used, or
 * nothing when neither place works.
 */
#include "reports/ReportWriter.h"

#include "platform/text/AtomicFile.h"
#include "platform/text/FileBytes.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace trelk::reports {

namespace {

namespace fs = std::filesystem;

// Pictures are small; anything bigger than this beside the templates is not one of them.
constexpr std::uintmax_t kMaxPictureBytes = std::uintmax_t{64} * 1024 * 1024;

bool IsPictureName(const fs::path& path)
{
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".jpg";
}

bool MakePrivateDirectory(const std::string& directory)
{
    std::error_code error;
    // The outcome of this call is not checked; the test below decides, which also accepts a
    // directory that was there before.
    fs::create_directories(directory, error);
    if (!fs::is_directory(directory, error))
        return false;
    // Asks for owner-only access, also on a directory that existed before.
    fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, error);
    return true;
}

} // namespace

// The pictures are copied by writing new files, so that a link planted in the target
// directory is replaced rather than followed.
void CopyReportPictures(const std::string& from, const std::string& to)
{
    std::error_code error;
    // A directory that cannot be opened gives an empty loop instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (!entry.is_regular_file(error) || !IsPictureName(entry.path()))
            continue;
        std::string bytes;
        if (text::ReadFileBytes(entry.path().string(), kMaxPictureBytes, bytes))
            text::WriteFileAtomically((fs::path(to) / entry.path().filename()).string(), bytes);
    }
}

bool WriteReportText(const std::string& path, const std::string& html)
{
    // The byte order mark declares the file as UTF-8 to whatever opens it.
    std::string bytes = "\xEF\xBB\xBF";
    bytes += html;
    return text::WriteFileAtomically(path, bytes);
}

std::string ReportFallbackDirectory()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME.
    if (cache && cache[0] == '/')
        return std::string(cache) + "/trelk/Report";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.cache/trelk/Report";
    return std::string();
}

std::optional<ReportLocation> WriteReportFile(const std::string& reportDirectory,
                                              const std::string& fallbackDirectory, const std::string& fileName,
                                              const std::string& html)
{
    if (!reportDirectory.empty()) {
        const std::string path = reportDirectory + "/" + fileName;
        if (WriteReportText(path, html))
            return ReportLocation{reportDirectory, path};
    }
    if (fallbackDirectory.empty() || !MakePrivateDirectory(fallbackDirectory))
        return std::nullopt;
    const std::string path = fallbackDirectory + "/" + fileName;
    if (!WriteReportText(path, html))
        return std::nullopt;
    // Copied only once the page is written; a picture that fails does not undo the result.
    if (!reportDirectory.empty())
        CopyReportPictures(reportDirectory, fallbackDirectory);
    return ReportLocation{fallbackDirectory, path};
}

} // namespace trelk::reports
