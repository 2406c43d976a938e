// trelkctl validate and new, run as a user runs them from the build tree.
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"
#include "tests/model/StoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace trelk::testing {
namespace {

class TrelkctlProfileTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Outcome {
        int code;
        std::string out;
        std::string err;
    };
    Outcome Run(const std::string& args)
    {
        const std::string command =
            "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + dir +
            " " TRELKCTL_PATH " " + args + " >" + dir + "/out 2>" + dir + "/err </dev/null";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir + "/out"), ReadFile(dir + "/err")};
    }

    std::string dir = MakeTempDir("trelk-model-cli");
};

TEST_F(TrelkctlProfileTest, ValidateReportsEveryFile)
{
    Outcome templates = Run("validate " TRELK_DATA_DIR "/profiletemplate/*.ky0");
    EXPECT_EQ(templates.code, 0) << templates.out << templates.err;
    EXPECT_NE(templates.out.find("KUR20400.ky0: ok\n"), std::string::npos) << templates.out;

    WriteFile(dir + "/broken.ky0", "<?xml version=\"1.0\"?><ZantProfile xmlns=\"urn:trelk:dataprofile\">");
    Outcome mixed = Run("validate " TRELK_DATA_DIR "/profiletemplate/KUR20400.ky0 " + dir + "/broken.ky0 " +
                        dir + "/missing.ky0");
    EXPECT_EQ(mixed.code, 1);
    EXPECT_NE(mixed.out.find("KUR20400.ky0: ok\n"), std::string::npos) << mixed.out;
    // The user's message and the cause, one line each; the internal trail only with --verbose.
    std::string invalid = text::Message(135);
    invalid.pop_back(); // its final full stop gives way to the cause
    EXPECT_NE(mixed.out.find("broken.ky0: " + invalid + ": Premature end of data"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("missing.ky0: " + invalid + ": "), std::string::npos) << mixed.out;
    EXPECT_EQ(mixed.out.find("CRadioDataModel::"), std::string::npos) << mixed.out;
    EXPECT_EQ(std::count(mixed.out.begin(), mixed.out.end(), '\n'), 3) << mixed.out;
    Outcome verbose = Run("--verbose validate " + dir + "/broken.ky0");
    EXPECT_NE(verbose.out.find("(CRadioDataModel::InitialOperaDoc:3) File='"), std::string::npos) << verbose.out;

    EXPECT_EQ(Run("validate").code, 2);
}

TEST_F(TrelkctlProfileTest, NewSavesTheTemplateInItsOwnLayout)
{
    // A version 1 template: the fields of later layouts are added on load and gone again in
    // the file, which is scrambled UTF-16 and loads again.
    Outcome made = Run("new KUR20400 -o " + dir + "/new.ky0");
    ASSERT_EQ(made.code, 0) << made.err;
    const std::string bytes = ReadFile(dir + "/new.ky0");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = text::DecodeText(bytes);
    EXPECT_NE(text.find("codeplug_version=\"1\""), std::string::npos);
    EXPECT_NE(text.find("sub_region=\"1\""), std::string::npos);
    EXPECT_EQ(text.find("disable_channel="), std::string::npos) << text;
    EXPECT_EQ(Run("validate " + dir + "/new.ky0").code, 0);

    EXPECT_EQ(Run("new " + dir + "/nothing.ky0 -o " + dir + "/x.ky0").code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.ky0"));
    EXPECT_EQ(Run("new KUR20400").code, 2);
}

} // namespace
} // namespace trelk::testing
