// trelkctl export --csv and import --csv, run as a user runs them from the build tree.
#include "platform/text/StringTable.h"
#include "tests/model/StoreFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace trelk::testing {
namespace {

// Fixture for the CSV tests. Each test gets its own temporary directory, which serves as
// trelkctl's configuration home and also holds the CSV files, the saved profiles and the captured
// output, so tests share no state and TearDown removes everything at once.
class TrelkctlCsvTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Outcome {
        int code;
        std::string out;
        std::string err;
    };
    // Runs one command line through the shell and returns when it has ended. The arguments are
    // pasted in unquoted, so the shell splits them at spaces. Every run overwrites out and err in
    // dir, but the Outcome holds copies, so an earlier result stays valid after the next run.
    Outcome Run(const std::string& args, const std::string& input = "/dev/null")
    {
        const std::string command = "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + dir +
                                    " " TRELKCTL_PATH " " + args + " >" + dir + "/out 2>" + dir + "/err <" + input;
        int status = std::system(command.c_str());
        // A process that did not exit by itself, for example one killed by a signal, gives -1,
        // which no expected code matches.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir + "/out"), ReadFile(dir + "/err")};
    }
    static std::string Template(const std::string& model)
    {
        return TRELK_DATA_DIR "/profiletemplate/" + model + ".ky0";
    }

    std::string dir = MakeTempDir("trelk-cli-csv");
};

TEST_F(TrelkctlCsvTest, ExportThenImportOfEveryTemplateLeavesTheProfileUnchanged)
{
    // Nine models in two formats make 18 round trips. The file names carry both model and format,
    // so no pass can read a file left by another.
    for (const char* model : {"KUD21600", "KUD41904", "KUD51912", "KUP50270", "KUP50273", "KUR20400", "KUR40800",
                              "KUR51612", "KVR50604"}) {
        for (const char* format : {"trelk", "chirp"}) {
            SCOPED_TRACE(std::string(model) + " " + format);
            const std::string csv = dir + "/" + model + "." + format + ".csv";
            const std::string saved = dir + "/" + model + "." + format + ".ky0";
            const std::string options = std::string(" --format ") + format;
            Outcome exported = Run("export --csv " + Template(model) + " -o " + csv + options);
            ASSERT_EQ(exported.code, 0) << exported.err;
            // The import starts from the same template the CSV was exported from, so a difference
            // found by diff can only come from the round trip.
            Outcome imported = Run("import --csv " + csv + " " + Template(model) + " -o " + saved + options);
            ASSERT_EQ(imported.code, 0) << imported.err;
            Outcome diff = Run("diff " + Template(model) + " " + saved);
            EXPECT_EQ(diff.code, 0) << diff.out << diff.err;
            EXPECT_EQ(diff.out, "");
            // What the saved profile exports is the file it was made from.
            EXPECT_EQ(Run("export --csv " + saved + options).out, ReadFile(csv));
        }
    }
}

// Row numbers count the header as row 1, so channel 2 stands in row 3, and that is the number the
// message must give.
TEST_F(TrelkctlCsvTest, BadRowIsRefusedWithItsRowNumberAndNothingIsWritten)
{
    WriteFile(dir + "/plan.csv", "Channel,Name,Receive frequency (MHz)\r\n"
                                 "1,GATE,464.550000\r\n"
                                 "2,DOCK,999.000000\r\n"
                                 "3,YARD,461.0375\r\n");
    // Known content in the output file shows that a refused import neither replaces nor truncates
    // what was there.
    WriteFile(dir + "/out.ky0", "the previous file");
    Outcome refused = Run("import --csv " + dir + "/plan.csv " + Template("KUD41904") + " -o " + dir + "/out.ky0");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("trelkctl: import: row 3, column Receive frequency (MHz): 999.000000 MHz is outside "
                               "the radio's band (450.000000 to 470.000000 MHz)\n"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("out.ky0 was not written"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(dir + "/out.ky0"), "the previous file");

    // The same rows without the bad one go in.
    WriteFile(dir + "/plan.csv", "Channel,Name,Receive frequency (MHz)\r\n1,GATE,464.550000\r\n3,YARD,461.0375\r\n");
    Outcome accepted = Run("import --csv " + dir + "/plan.csv " + Template("KUD41904") + " -o " + dir + "/out.ky0");
    EXPECT_EQ(accepted.code, 0) << accepted.err;
    // The leading line break ties the match to the start of a row. The import took 461.0375 and
    // the export writes six decimals, hence 461.037500.
    EXPECT_NE(Run("export --csv " + dir + "/out.ky0").out.find("\r\n3,YARD,461.037500,"), std::string::npos);
}

TEST_F(TrelkctlCsvTest, HandWrittenChannelPlanGoesInFromStandardInput)
{
    // Semicolon separated, as a spreadsheet in a decimal-comma language saves it.
    WriteFile(dir + "/plan.csv", "Location;Name;Frequency;Duplex;Offset;Tone;rToneFreq;cToneFreq;DtcsCode;"
                                 "DtcsPolarity;Mode;Skip;Power\r\n"
                                 "1;LOBBY;464,5;+;5,0;TSQL;88.5;100.0;023;NN;NFM;;Low\r\n"
                                 "2;\"ROOF;TOP\";461.0625;;0;;;;;;NFM;S;High\r\n");
    // The file name - makes import read standard input, which Run redirects from plan.csv instead
    // of /dev/null.
    Outcome imported =
        Run("import --format chirp --csv - " + Template("KUD41904") + " -o " + dir + "/out.ky0", dir + "/plan.csv");
    ASSERT_EQ(imported.code, 0) << imported.err;
    Outcome plan = Run("export --csv " + dir + "/out.ky0 --format chirp");
    EXPECT_NE(plan.out.find("\r\n1,LOBBY,"), std::string::npos) << plan.out;
    // The semicolon inside the quotes belongs to the name and must not split the field. The empty
    // duplex stays empty, and the offset 0 comes back as 0.000000.
    EXPECT_NE(plan.out.find("\r\n2,\"ROOF;TOP\",461.062500,,0.000000,,"), std::string::npos) << plan.out;
}

TEST_F(TrelkctlCsvTest, QuestionsFollowYesAndTheCommandLineIsChecked)
{
    // Disabling channel 1 of a display model whose button carries its preset asks first.
    WriteFile(dir + "/plan.csv", "Channel,Disabled\r\n1,yes\r\n");
    const std::string import = "import --csv " + dir + "/plan.csv " + Template("KUD41904") + " -o " + dir + "/out.ky0";
    // Standard input is /dev/null, so nobody can agree. The run must end with code 4 and leave no
    // output file.
    Outcome declined = Run(import);
    EXPECT_EQ(declined.code, 4) << declined.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.ky0"));
    Outcome agreed = Run("--yes " + import);
    EXPECT_EQ(agreed.code, 0) << agreed.err;

    // Code 2 marks a wrong command line: export without --csv, an unknown format, import without
    // -o. Code 1 marks a correct command that fails on its files, such as an absent CSV or XML
    // that is not a profile.
    EXPECT_EQ(Run("export " + Template("KUD41904")).code, 2);
    EXPECT_EQ(Run("export --csv " + Template("KUD41904") + " --format xls").code, 2);
    EXPECT_EQ(Run("import --csv " + dir + "/plan.csv " + Template("KUD41904")).code, 2);
    Outcome missing = Run("import --csv " + dir + "/none.csv " + Template("KUD41904") + " -o " + dir + "/x.ky0");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("trelkctl: import: cannot read"), std::string::npos) << missing.err;
    WriteFile(dir + "/garbage.ky0", "<a/>");
    EXPECT_EQ(Run("export --csv " + dir + "/garbage.ky0").code, 1);
}

} // namespace
} // namespace trelk::testing
