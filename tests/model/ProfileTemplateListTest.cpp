// The template list of the new-profile dialog.

#include "model/ProfileTemplateList.h"

#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace trelk {
namespace {

TEST(ProfileTemplateListTest, FilesOnlySortedWithoutCaseAndTheirPaths)
{
    const std::string install = testing::MakeTempDir("trelk-install");
    const std::filesystem::path dir = std::filesystem::path(install) / "profiletemplate";
    std::filesystem::create_directories(dir / "C.ky0"); // a directory named like a template
    for (const char* name : {"B.ky0", "a.ky0", "D.txt", "DataProfile.xsd"})
        std::ofstream(dir / name) << "x";
    {
        testing::ScopedConfig config(install);
        EXPECT_EQ(ListProfileTemplates(), (std::vector<std::string>{"a", "B"}));
        EXPECT_EQ(ProfileTemplatePath("a"), (dir / "a.ky0").string());
    }
    std::filesystem::remove_all(install);
    {
        testing::ScopedConfig config("");
        EXPECT_TRUE(ListProfileTemplates().empty());
    }
}

} // namespace
} // namespace trelk
