#include "model/ProfileTemplateList.h"

#include "platform/config/ProductConfig.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace trelk {

namespace {

constexpr const char* kTemplateDir = "profiletemplate";
constexpr const char* kTemplateExtension = ".ky0";

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
}

} // namespace

std::vector<std::string> ListProfileTemplates()
{
    std::vector<std::string> names;
    if (config::GetInstallPath().empty())
        return names;
    const std::filesystem::path dir = config::InstallFilePath(kTemplateDir);
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        const std::string extension = kTemplateExtension;
        if (file.size() <= extension.size() ||
            file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        names.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

std::string ProfileTemplatePath(const std::string& name)
{
    return config::InstallFilePath(std::string(kTemplateDir) + "/" + name + kTemplateExtension);
}

} // namespace trelk
