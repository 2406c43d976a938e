// End-to-end tests of trelkctl's radio commands: the real program against real trelk-radio-sim
// processes on simulated cables, each test in a cable directory of its own.

#include "platform/text/StringTable.h"
#include "sim/RadioImageFile.h"

#include "tests/support/RadioCommandFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trelk {
namespace {

// --- every model of the data set ------------------------------------------------------------

class EveryModel : public RadioCommand, public ::testing::WithParamInterface<const char*> {};

// A read gives the radio's profile; writing that profile back leaves the radio as it was.
TEST_P(EveryModel, ReadThenWriteBackLeavesTheRadioAsItWas)
{
    const std::string model = GetParam();
    const pid_t radio = StartRadio(TemplateImage(model), {}, "cable0", Path("after.img"));
    Result read = Trelk({"read", "-o", Path("read.ky0")});
    ASSERT_EQ(read.code, 0) << read.err;
    const std::string profile = ProfileText(Path("read.ky0"));
    EXPECT_EQ(Attribute(profile, "factory_setting", "model"), model);
    const std::string original = ProfileText(TemplateProfile(model));
    for (const char* name : {"serial_clone_compatibility", "codeplug_version", "synth_base_int_part"})
        EXPECT_EQ(Attribute(profile, "factory_setting", name), Attribute(original, "factory_setting", name))
            << name;
    EXPECT_EQ(Attribute(profile, "setting", "numberChannels"),
              Attribute(original, "setting", "numberChannels"));

    Result write = Trelk({"write", Path("read.ky0")});
    ASSERT_EQ(write.code, 0) << write.err;
    StopRadio(radio);
    EXPECT_TRUE(sim::RadioImageFile::Load(Path("after.img")) ==
                sim::RadioImageFile::Load(TemplateImage(model)))
        << "the radio changed";
}

INSTANTIATE_TEST_SUITE_P(Templates, EveryModel,
                         ::testing::Values("KUD21600", "KUD41904", "KUD51912", "KUP50270", "KUP50273",
                                           "KUR20400", "KUR40800", "KUR51612", "KVR50604"));

// --- transfers that go wrong ------------------------------------------------------------------

TEST_F(RadioCommand, CablePulledMidWriteFailsAtOnceAndLeavesWhatWasSent)
{
    // The profile differs from the radio in its power-up text (setting block, sent first) and
    // in every frequency (sent last, one record at a time).
    std::string text = ProfileText(TemplateProfile("KUD41904"));
    text = std::regex_replace(text, std::regex("powerupString=\"[^\"]*\""), "powerupString=\"PULLED\"");
    text =
        std::regex_replace(text, std::regex("<frequency freq=\"[0-9]+\""), "<frequency freq=\"451000000\"");
    std::ofstream(Path("changed.ky0"), std::ios::binary) << text;
    // The cable goes after 900 answer bytes: within the frequency records.
    const pid_t radio =
        StartRadio(TemplateImage("KUD41904"), {"--fault", "pull:900"}, "cable0", Path("after.img"));
    Result write = Trelk({"--yes", "write", Path("changed.ky0")}, {}, 30);
    EXPECT_EQ(write.code, 1) << write.err;
    // Not a plain communication error: the radio now holds part of the profile.
    EXPECT_NE(write.err.find(text::Message(800)), std::string::npos) << write.err;
    EXPECT_EQ(write.err.find(text::Message(309)), std::string::npos) << write.err;
    EXPECT_EQ(write.err.find(text::Message(333)), std::string::npos) << "no success after a failure";
    StopRadio(radio);

    const sim::RadioMemory before = sim::RadioImageFile::Load(TemplateImage("KUD41904"));
    const sim::RadioMemory after = sim::RadioImageFile::Load(Path("after.img"));
    const std::vector<std::uint8_t> powerup = after.Read(0x10000 + 24, 6);
    EXPECT_EQ(std::string(powerup.begin(), powerup.end()), "PULLED") << "the setting block went first";
    EXPECT_NE(after.Read(0x10800, 6), before.Read(0x10800, 6)) << "the first frequency record was sent";
    const int count = before.Get(0x10A92);
    const std::uint32_t last = 0x10800 + 6 * static_cast<std::uint32_t>(count - 1);
    EXPECT_EQ(after.Read(last, 6), before.Read(last, 6)) << "the last frequency record was not";
}

TEST_F(RadioCommand, SecondTransferSaysOnceThatItWaitsAndGoesOnOrStopsOnCtrlC)
{
    StartRadio(TemplateImage("KUD41904"));
    // Another instance's transfer: this test holds the radio-link mutex.
    const std::string lockPath = Path("run/trelk/") + "6E79D9DD-1F26-44a5-B5D6-4A2BD1DDC5B5.lock";
    ::mkdir(Path("run/trelk").c_str(), 0700);
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string waiting = text::Message(803);

    const pid_t identify = StartTrelk({"identify"});
    ASSERT_TRUE(WaitForText(Path("trelkctl.err"), waiting));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::flock(lock, LOCK_UN);
    Result done = FinishTrelk(identify);
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_NE(done.out.find("KUD41904"), std::string::npos) << done.out;
    size_t said = 0;
    for (size_t at = done.err.find(waiting); at != std::string::npos; at = done.err.find(waiting, at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << done.err;

    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const pid_t read = StartTrelk({"read", "-o", Path("read.ky0")});
    ASSERT_TRUE(WaitForText(Path("trelkctl.err"), waiting));
    ::kill(read, SIGINT);
    Result stopped = FinishTrelk(read, 10);
    EXPECT_EQ(stopped.signal, SIGINT) << stopped.err;
    EXPECT_FALSE(std::filesystem::exists(Path("read.ky0")));
    ::close(lock);
}

TEST_F(RadioCommand, RuntimeDirectoryOthersCanReachRefusesTransfers)
{
    StartRadio(TemplateImage("KUD41904"));
    ::mkdir(Path("run/trelk").c_str(), 0700);
    ASSERT_EQ(::chmod(Path("run/trelk").c_str(), 0777), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"identify"}, {"read", "-o", Path("x.ky0")}, {"reset"}}) {
        SCOPED_TRACE(args.front());
        Result run = Trelk(args);
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("trelkctl: " + args.front() + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(Path("run/trelk")), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("writable by others (mode 0777"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("x.ky0")));
}

TEST_F(RadioCommand, SuccessLinesAreConsistentAndQuietLeavesOnlyErrors)
{
    StartRadio(TemplateImage("KUD41904"));
    Result reset = Trelk({"reset"});
    EXPECT_EQ(reset.code, 0) << reset.err;
    EXPECT_EQ(reset.err, "trelkctl: reset: " + text::Message(853) + "\n");
    Result read = Trelk({"read", "-o", Path("read.ky0")});
    ASSERT_EQ(read.code, 0) << read.err;
    EXPECT_NE(read.err.find("saved to " + Path("read.ky0")), std::string::npos) << read.err;

    // -q anywhere before "--", alone or grouped with a command's flag (-qf: quiet, force).
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--quiet", "reset"},
                                                 {"reset", "-q"},
                                                 {"read", "-o", Path("read.ky0"), "-qf"},
                                                 {"-q", "--yes", "write", Path("read.ky0")}}) {
        SCOPED_TRACE(args.front() + " " + args[1]);
        Result quiet = Trelk(args);
        EXPECT_EQ(quiet.code, 0) << quiet.err;
        EXPECT_EQ(quiet.err, "");
    }
    // Errors still show.
    Result failing = Trelk({"-q", "read", "-o", Path("read.ky0")});
    EXPECT_EQ(failing.code, 1);
    EXPECT_NE(failing.err.find("trelkctl: read: "), std::string::npos) << failing.err;
}

// A radio that stores one byte wrong: the write reports success, the check after it does not.
TEST_F(RadioCommand, VerifyReadsBackAndNamesTheFirstFieldTheRadioDoesNotHold)
{
    const pid_t faulty = StartRadio(TemplateImage("KUD41904"), {"--fault", "garble:10807"});
    Result clean = Trelk({"verify", TemplateProfile("KUD41904")});
    EXPECT_EQ(clean.code, 0) << clean.err;
    EXPECT_NE(clean.err.find("verify: the radio holds"), std::string::npos) << clean.err;

    Result written = Trelk({"--yes", "write", "--verify", TemplateProfile("KUD41904")});
    EXPECT_EQ(written.code, 1) << written.err;
    EXPECT_NE(written.err.find(text::Message(333)), std::string::npos) << "the write itself went through";
    EXPECT_NE(written.err.find("trelkctl: write: the radio does not hold what was written: frequency 2 "),
              std::string::npos)
        << written.err;
    EXPECT_EQ(written.err.find(text::Message(803)), std::string::npos) << "its own reset is not another transfer";
    Result after = Trelk({"verify", TemplateProfile("KUD41904")});
    EXPECT_EQ(after.code, 1) << after.err;
    EXPECT_NE(after.err.find("verify: the radio does not hold what was written: frequency 2 "), std::string::npos)
        << after.err;
    StopRadio(faulty);

    StartRadio(TemplateImage("KUR40800"));
    Result good = Trelk({"--yes", "write", "--verify", TemplateProfile("KUR40800")});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_NE(good.err.find("write: verified"), std::string::npos) << good.err;
}

TEST_F(RadioCommand, DiffNamesChangesInTheUsersTermsBetweenFilesAndTheRadio)
{
    StartRadio(TemplateImage("KUD41904"));
    ASSERT_EQ(Trelk({"read", "-o", Path("read.ky0")}).code, 0);
    std::string text = ProfileText(Path("read.ky0"));
    const std::string name = Attribute(text, "channel", "name");
    ASSERT_FALSE(name.empty());
    std::string changed = text;
    changed.replace(changed.find("name=\"" + name + "\""), name.size() + 7, "name=\"DOCK\"");
    std::ofstream(Path("changed.xml"), std::ios::binary) << changed;

    Result same = Trelk({"diff", Path("read.ky0"), Path("read.ky0")});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "");
    const std::string line = "channel 1 name: \"" + name + "\" \u2192 \"DOCK\"\n";
    Result files = Trelk({"diff", Path("read.ky0"), Path("changed.xml")});
    EXPECT_EQ(files.code, 1) << files.err;
    EXPECT_EQ(files.out, line);
    Result radioSame = Trelk({"diff", "radio", Path("read.ky0")});
    EXPECT_EQ(radioSame.code, 0) << radioSame.err << radioSame.out;
    Result radio = Trelk({"diff", "radio", Path("changed.xml")});
    EXPECT_EQ(radio.code, 1) << radio.err;
    EXPECT_EQ(radio.out, line);

    Result json = Trelk({"diff", "--json", Path("read.ky0"), Path("changed.xml")});
    EXPECT_EQ(json.code, 1);
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["equal"], false);
    ASSERT_EQ(parsed["differences"].size(), 1u);
    EXPECT_EQ(parsed["differences"][0]["where"], "channel 1");
    EXPECT_EQ(parsed["differences"][0]["field"], "name");
    EXPECT_EQ(parsed["differences"][0]["after"], "\"DOCK\"");

    std::ofstream(Path("plain.txt")) << "<a/>";
    Result bad = Trelk({"diff", Path("read.ky0"), Path("plain.txt")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("diff: " + Path("plain.txt") + " is not a profile"), std::string::npos) << bad.err;
}

TEST_F(RadioCommand, IdentifyAndCablesSpeakJson)
{
    StartRadio(TemplateImage("KUD41904"));
    StartRadio(TemplateImage("KUR40800"), {"--description", "a foreign device"}, "cable1");
    Result cables = Trelk({"cables", "--json"});
    ASSERT_EQ(cables.code, 0) << cables.err;
    const nlohmann::json listed = nlohmann::json::parse(cables.out);
    EXPECT_EQ(listed["programmingCables"], 1);
    ASSERT_EQ(listed["devices"].size(), 2u);
    EXPECT_EQ(listed["devices"][0]["programmingCable"], true);
    EXPECT_EQ(listed["devices"][1]["description"], "a foreign device");
    EXPECT_EQ(listed["devices"][1]["programmingCable"], false);

    Result identify = Trelk({"identify", "--json"});
    ASSERT_EQ(identify.code, 0) << identify.err;
    const nlohmann::json radio = nlohmann::json::parse(identify.out);
    EXPECT_EQ(radio["model"], "KUD41904");
    EXPECT_EQ(radio["kind"], "display");
    EXPECT_EQ(radio["powerClass"], 4);
    EXPECT_EQ(radio["firmware"], "R17");
    EXPECT_EQ(radio["codeplugVersion"], "R3");
    EXPECT_EQ(radio["region"], "04");
    EXPECT_EQ(radio["channelCapacity"], 19);
    EXPECT_EQ(radio["codeCount"], 219);
    EXPECT_EQ(radio["frequencyEntries"], 38);
    EXPECT_EQ(radio["cloneCompatibility"], 17);
    EXPECT_EQ(radio["passwordSet"], false);
}

TEST_F(RadioCommand, ProfileForAnotherRadioIsRefusedNamingBothModels)
{
    const pid_t radio = StartRadio(TemplateImage("KUD41904"), {}, "cable0", Path("after.img"));
    Result write = Trelk({"--yes", "write", TemplateProfile("KUR40800")});
    EXPECT_EQ(write.code, 1) << write.err;
    EXPECT_NE(write.err.find(text::FormatMessage(855, "KUR40800", "KUD41904")), std::string::npos) << write.err;
    StopRadio(radio);
    EXPECT_TRUE(sim::RadioImageFile::Load(Path("after.img")) == sim::RadioImageFile::Load(TemplateImage("KUD41904")))
        << "nothing was written";
}

TEST_F(RadioCommand, DryRunMakesEveryCheckAndWritesNothing)
{
    const pid_t radio = StartRadio(TemplateImage("KUD41904"), {}, "cable0", Path("after.img"));
    std::string text = ProfileText(TemplateProfile("KUD41904"));
    text = std::regex_replace(text, std::regex("powerupString=\"[^\"]*\""), "powerupString=\"DRYRUN\"");
    std::ofstream(Path("changed.ky0"), std::ios::binary) << text;
    Result dry = Trelk({"--yes", "write", "--dry-run", Path("changed.ky0")});
    EXPECT_EQ(dry.code, 0) << dry.err;
    EXPECT_NE(dry.err.find("dry run: " + Path("changed.ky0") + " can be written"), std::string::npos) << dry.err;
    EXPECT_EQ(dry.err.find(text::Message(333)), std::string::npos) << dry.err;
    // The checks still refuse what a write would refuse.
    Result refused = Trelk({"--yes", "write", "--dry-run", TemplateProfile("KUR40800")});
    EXPECT_EQ(refused.code, 1) << refused.err;
    EXPECT_EQ(Trelk({"write", "--dry-run", "--verify", Path("changed.ky0")}).code, 2);
    StopRadio(radio);
    EXPECT_TRUE(sim::RadioImageFile::Load(Path("after.img")) == sim::RadioImageFile::Load(TemplateImage("KUD41904")))
        << "nothing was written";
}

TEST_F(RadioCommand, TwoCablesAreRefused)
{
    StartRadio(TemplateImage("KUD41904"), {}, "cable0");
    StartRadio(TemplateImage("KUR40800"), {}, "cable1");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"read", "-o", Path("x.ky0")}, {"identify"}, {"reset"}}) {
        SCOPED_TRACE(args.front());
        Result run = Trelk(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(text::FormatMessage(397, 2)), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("x.ky0")));
    Result cables = Trelk({"cables"});
    EXPECT_EQ(cables.code, 0);
    EXPECT_NE(cables.out.find("2 programming cables"), std::string::npos) << cables.out;
}

TEST_F(RadioCommand, QuestionsAreAnsweredNoWithoutYes)
{
    // A 16-channel profile for a radio of capacity 8 is cut down only after a Yes.
    std::string image = ReadAll(TemplateImage("KUD21600")) + "@10E26 00 08\n";
    std::ofstream(Path("small.img")) << image;
    const pid_t radio = StartRadio(Path("small.img"), {}, "cable0", Path("after.img"));
    Result write = Trelk({"write", TemplateProfile("KUD21600")});
    EXPECT_EQ(write.code, 4) << write.err;
    EXPECT_NE(write.err.find(text::Message(319)), std::string::npos) << write.err;

    Result factory = Trelk({"factory-reset"});
    EXPECT_EQ(factory.code, 4) << factory.err;
    EXPECT_NE(factory.err.find(text::Message(508)), std::string::npos) << factory.err;
    StopRadio(radio);
    EXPECT_TRUE(sim::RadioImageFile::Load(Path("after.img")) == sim::RadioImageFile::Load(Path("small.img")))
        << "nothing was written";
}

// --- the radio's password ---------------------------------------------------------------------

TEST_F(RadioCommand, PasswordComesFromAFileOrTheEnvironmentNeverFromTheCommandLine)
{
    std::ofstream(Path("locked.img")) << ReadAll(TemplateImage("KUR40800")) << "@10009 32 34 36 38\n";
    std::ofstream(Path("right")) << "2468\n";
    std::ofstream(Path("wrong")) << "1357\n";
    StartRadio(Path("locked.img"));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::map<std::string, std::string> env;
        int code;
        bool wrongShown;
    };
    const Case cases[] = {
        {"no password given", {}, {}, 4, false},
        // A password that was given and is wrong is a failure, not a question answered No.
        {"wrong file", {"--password-file", Path("wrong")}, {}, 1, true},
        {"wrong variable", {}, {{"TRELK_PASSWORD", "1357"}}, 1, true},
        // Read no further than one line of 256 bytes.
        {"endless file", {"--password-file", "/dev/zero"}, {}, 1, false},
        {"missing file", {"--password-file", Path("none")}, {}, 1, false},
        {"right file", {"--password-file", Path("right")}, {}, 0, false},
        {"right variable", {}, {{"TRELK_PASSWORD", "2468"}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("read.ky0"));
        std::vector<std::string> args = {"read", "-o", Path("read.ky0")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Result run = Trelk(args, c.env);
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_EQ(run.err.find(text::Message(279)) != std::string::npos, c.wrongShown) << run.err;
        EXPECT_EQ(std::filesystem::exists(Path("read.ky0")), c.code == 0);
        EXPECT_EQ(run.err.find("2468"), std::string::npos) << "the password is never shown";
    }
    Result onCommandLine = Trelk({"read", "-o", Path("x.ky0"), "--password", "2468"});
    EXPECT_EQ(onCommandLine.code, 2) << onCommandLine.err;
    // An option that looks like a password is refused without its value.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"read", "-o", Path("x.ky0"), "--password=2468"},
          {"--password=2468", "read"},
          {"write", "--Password=2468", "x.ky0"}}) {
        Result refused = Trelk(args);
        EXPECT_EQ(refused.code, 2) << refused.err;
        EXPECT_NE(refused.err.find("unknown option"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.err.find("2468"), std::string::npos) << refused.err;
    }
}

TEST_F(RadioCommand, RawTextIsTheConverterOutputBeforeParsing)
{
    StartRadio(TemplateImage("KUD41904"));
    Result raw = Trelk({"read", "--raw-text", "-o", Path("raw.xml")});
    ASSERT_EQ(raw.code, 0) << raw.err;
    const std::string text = ReadAll(Path("raw.xml"));
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << "plain UTF-8, not the scrambled file form";
    EXPECT_EQ(Attribute(text, "factory_setting", "model"), "KUD41904");
    Result read = Trelk({"read", "-o", Path("read.ky0")});
    ASSERT_EQ(read.code, 0) << read.err;
    // The profile file holds the same profile, as the profile store leaves it.
    const std::string profile = ProfileText(Path("read.ky0"));
    for (const char* name : {"model", "serial", "codeplug_version"})
        EXPECT_EQ(Attribute(profile, "factory_setting", name), Attribute(text, "factory_setting", name))
            << name;
    EXPECT_EQ(ReadAll(Path("read.ky0")).rfind("\xFF\xFE", 0), 0u) << "the profile file form";
    EXPECT_EQ(read.err.find('%'), std::string::npos) << "no progress bar when stderr is not a terminal";
}

TEST_F(RadioCommand, IdentifySaysWhatTheRadioIs)
{
    std::ofstream(Path("locked.img")) << ReadAll(TemplateImage("KUR40800")) << "@10009 32 34 36 38\n";
    struct Case {
        std::string image;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {TemplateImage("KUD41904"),
         {"model:               KUD41904", "kind:                display", "power class:         4",
          "firmware:            R17", "codeplug version:    R3", "region:              04 (Trelk Americas)",
          "channel capacity:    19", "code count:          219", "frequency entries:   38",
          "clone compatibility: 17", "password:            none"}},
        {Path("locked.img"),
         {"model:               KUR40800", "kind:                rotary", "code count:          122",
          "password:            set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const pid_t radio = StartRadio(c.image);
        Result identify = Trelk({"identify"});
        EXPECT_EQ(identify.code, 0) << identify.err;
        for (const std::string& line : c.lines)
            EXPECT_NE(identify.out.find(line + "\n"), std::string::npos) << line << "\n" << identify.out;
        EXPECT_EQ(identify.out.find("2468"), std::string::npos) << "the password is never shown";
        StopRadio(radio);
    }
}

} // namespace
} // namespace trelk
