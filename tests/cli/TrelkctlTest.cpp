#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"

#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace trelk {
namespace {

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Trelkctl : public ::testing::Test {
protected:
    std::string dir = testing::MakeTempDir("trelkctl");
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs trelkctl with a shell command line tail, the environment given, and collects
    // its exit code and output.
    Outcome Start(const std::string& args, const std::string& env = "",
                  const std::string& input = "/dev/null")
    {
        std::string command =
            env + " " TRELKCTL_PATH " " + args + " >" + dir + "/out 2>" + dir + "/err <" + input;
        int status = std::system(command.c_str());
        Outcome run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(dir + "/out");
        run.err = ReadAll(dir + "/err");
        return run;
    }
    std::string Path(const std::string& name) { return dir + "/" + name; }
};

TEST_F(Trelkctl, EncodeThenDecodeGivesTheTextBack)
{
    const std::string text = "<?xml version=\"1.0\"?>\r\n<a b=\"caf\xC3\xA9 \xF0\x9F\x93\xBB\"/>\r\n";
    ASSERT_TRUE(text::WriteFileAtomically(Path("in.xml"), text));
    Outcome encode = Start("encode " + Path("in.xml") + " -o " + Path("out.ky0"));
    ASSERT_EQ(encode.code, 0) << encode.err;
    EXPECT_EQ(ReadAll(Path("out.ky0")), text::EncodeScrambledUtf16(text));
    Outcome decode = Start("decode " + Path("out.ky0"));
    ASSERT_EQ(decode.code, 0) << decode.err;
    EXPECT_EQ(decode.out, text);
    EXPECT_EQ(Start("decode -", "", Path("out.ky0")).out, text);
    ASSERT_EQ(Start("--yes encode --output=" + Path("again.ky0") + " -", "", Path("in.xml")).code, 0);
    EXPECT_EQ(ReadAll(Path("again.ky0")), ReadAll(Path("out.ky0")));
}

TEST_F(Trelkctl, CommandLineErrorsAreOneLineWithDocumentedCodes)
{
    ASSERT_TRUE(text::WriteFileAtomically(Path("f"), "<?xml?>"));
    const struct {
        std::string args;
        int code;
        std::string err;
    } cases[] = {
        {"", 2, "Usage: trelkctl"},
        {"bogus", 2, "unknown command 'bogus'"},
        {"--frobnicate decode x", 2, "unknown option --frobnicate"},
        {"decode", 2, "decode: expected one FILE"},
        {"decode a b", 2, "decode: expected one FILE"},
        {"decode --raw " + Path("f"), 2, "decode: unknown option --raw"},
        {"decode " + Path("missing"), 1, "decode: cannot open '" + Path("missing") + "': no such file"},
        {"decode " + dir, 1, "is a directory"},
        {"encode " + Path("f"), 2, "encode: the output file is missing"},
        {"encode " + Path("f") + " -o", 2, "option -o needs a value"},
        {"encode " + Path("f") + " -o " + Path("no/such/dir/x"), 1, "encode: Cannot create a temporary file"},
        {"info extra", 2, "info: no arguments expected"},
    };
    for (const auto& c : cases) {
        Outcome run = Start(c.args);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << "\n" << run.err;
        if (c.code == 1) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
        }
    }
    for (const char* help : {"--help", "help", "help decode", "decode --help", "encode -h", "info --help"}) {
        Outcome run = Start(help);
        EXPECT_EQ(run.code, 0) << help;
        EXPECT_EQ(run.out.rfind("Usage: trelkctl", 0), 0u) << help << "\n" << run.out;
    }
}

TEST_F(Trelkctl, InfoNeedsAUsableInstallation)
{
    // No install path: the settings cannot be found.
    config::Hive machine;
    machine.SetString(config::kProductKey, config::kDefaultLanguageValue, "English");
    machine.SetNumber(config::kProductKey, config::kShowContextHelpValue, 1);
    ASSERT_TRUE(machine.Save(Path("machine.conf"), nullptr));
    std::string env = "TRELK_MACHINE_CONFIG=" + Path("machine.conf") + " XDG_CONFIG_HOME=" + Path("xdg");
    Outcome run = Start("info", env);
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find("info: start-up failed at:"), std::string::npos) << run.err;

    // The build tree's own installation.
    run = Start("info",
                "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + Path("xdg2"));
    if (run.code == 3 && run.err.find("vbscript") != std::string::npos)
        GTEST_SKIP() << "this build has no script engine";
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Install path:             " TRELK_DATA_DIR "\n"), std::string::npos) << run.out;
    for (const char* line : {"Region name:", "Product version:", "Supported regions:", "Supported languages:",
                             "Highest codeplug version:"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

TEST_F(Trelkctl, ReportWritesEitherReportOfAProfile)
{
    const std::string env = "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + Path("xdg");
    const std::string profile = TRELK_DATA_DIR "/profiletemplate/KUD41904.ky0";
    Outcome run = Start("report --detailed " + profile + " -o " + Path("detailed.htm"), env);
    ASSERT_EQ(run.code, 0) << run.err;
    std::string html = ReadAll(Path("detailed.htm"));
    EXPECT_EQ(html.rfind("\xEF\xBB\xBF<html>", 0), 0u);
    for (const char* text : {"KUD41904", "CHAN 1", "462.762500 (2W limit)", "Radio Information"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    EXPECT_EQ(html.find("$#"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("1.jpg"))) << "the Detailed Report has no pictures";

    std::filesystem::create_directory(Path("copies"));
    run = Start("report --handout --output=" + Path("copies/handout.htm") + " " + profile, env);
    ASSERT_EQ(run.code, 0) << run.err;
    html = ReadAll(Path("copies/handout.htm"));
    EXPECT_NE(html.find("Your radio dealer<BR>Street and number"), std::string::npos);
    for (const char* picture : {"HandoutHeader.jpg", "HandoutFooter.jpg", "Display.jpg", "10.jpg"}) {
        EXPECT_NE(html.find(picture), std::string::npos) << picture;
        EXPECT_EQ(ReadAll(Path(std::string("copies/") + picture)), ReadAll(TRELK_DATA_DIR "/Report/" + std::string(picture)));
    }
}

TEST_F(Trelkctl, ReportRefusesWhatItCannotDo)
{
    const std::string env = "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + Path("xdg");
    const std::string profile = TRELK_DATA_DIR "/profiletemplate/KUR51612.ky0";
    const struct {
        std::string args;
        int code;
        std::string err;
    } cases[] = {
        {"report " + profile + " -o x.htm", 2, "expected one of --handout and --detailed"},
        {"report --handout --detailed " + profile + " -o x.htm", 2, "expected one of --handout and --detailed"},
        {"report --detailed " + profile, 2, "expected -o FILE"},
        {"report --detailed -o x.htm", 2, "expected one PROFILE"},
        {"report --detailed " + Path("none.ky0") + " -o " + Path("x.htm"), 1, "none.ky0: no such file"},
        {"report --detailed " + profile + " -o " + Path("no/dir/x.htm"), 1, "x.htm: cannot be written"},
    };
    for (const auto& c : cases) {
        Outcome run = Start(c.args, env);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        EXPECT_EQ(run.err.rfind("trelkctl: report: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << "\n" << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("x.htm")));
}

} // namespace
} // namespace trelk
