/*
 * Drives the built trelkctl program, mainly through a shell, and checks its exit codes, its output
 * and the files it leaves. Start joins environment, program, arguments and redirections into one
 * command, waits for it and reads the captured streams back from the test's temporary directory.
 * Many expected texts and encodings come from the project's own text functions, called in the test
 * process. Configuration written by one run stays for later runs of the same test, so the order of
 * runs matters where the language is seeded. Several tests skip themselves when the build has no
 * script engine.
 */
#include "platform/config/ProductConfig.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/text/TextFile.h"

#include "tests/support/ScopedConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trelk {
namespace {

// Result of one run. The code stays -1 unless the process exited by itself, so a crash cannot pass
// for an expected exit code.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Reads a whole file as raw bytes, without translating line ends. A file that cannot be opened
// gives an empty string, which lets callers poll for a file that does not exist yet.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The test framework builds a new fixture for each test, so dir is fresh every time and TearDown
// can delete it with all that the runs created.
class Trelkctl : public ::testing::Test {
protected:
    std::string dir = testing::MakeTempDir("trelkctl");
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs trelkctl with a shell command line tail, the environment given, and collects
    // its exit code and output.
    Outcome Start(const std::string& args, const std::string& env = "",
                  const std::string& input = "/dev/null", const std::string& output = "")
    {
        // The environment goes first and is read by the shell, so it may hold assignments, but
        // also a whole command such as "umask 077;" or a background job. When output names another
        // target, dir/out is not written by this run, so such callers look only at the code and
        // err.
        std::string command = env + " " TRELKCTL_PATH " " + args + " >" +
                              (output.empty() ? dir + "/out" : output) + " 2>" + dir + "/err <" + input;
        int status = std::system(command.c_str());
        Outcome run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(dir + "/out");
        run.err = ReadAll(dir + "/err");
        return run;
    }
    std::string Path(const std::string& name) { return dir + "/" + name; }
    // The build tree's installation with a configuration of the test's own.
    std::string Installed()
    {
        // The configuration home is the same for every call within a test. What the first run
        // stores there, such as the language, is found again by the later ones.
        return "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + Path("xdg");
    }
};

// Returns the permission bits without the file type, or 0 when the file cannot be examined, which
// matches neither of the modes expected below.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Covers three kinds of output target: a new regular file, the program's own standard output and a
// FIFO. Only the first may be created as a new file; the others must receive the bytes in place.
TEST_F(Trelkctl, SavedFilesFollowTheUmaskAndOutputsThatAreNotFilesAreKept)
{
    ASSERT_TRUE(text::WriteFileAtomically(Path("in.xml"), "<?xml version=\"1.0\"?><a/>"));
    const std::string encoded = text::EncodeScrambledUtf16("<?xml version=\"1.0\"?><a/>");
    // The radio's password is in every saved profile: a private umask keeps it private.
    for (const auto& [mask, mode] : {std::pair{"077", 0600}, {"022", 0644}}) {
        // The old file has to go first, so that the mode seen afterwards belongs to a newly
        // created file and not to the one from the previous mask.
        std::filesystem::remove(Path("new.ky0"));
        // umask is a shell builtin and the same shell starts trelkctl, which inherits it. A new
        // file asked for with 0666 becomes 0600 under 077 and 0644 under 022.
        Outcome run =
            Start("encode " + Path("in.xml") + " -o " + Path("new.ky0"), std::string("umask ") + mask + ";");
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(ModeOf(Path("new.ky0")), static_cast<mode_t>(mode)) << mask;
    }
    // -o /dev/stdout writes into whatever stdout is, here a file the shell opened.
    Outcome toStdout = Start("encode " + Path("in.xml") + " -o /dev/stdout");
    ASSERT_EQ(toStdout.code, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, encoded);
    // A FIFO gets the bytes and stays a FIFO.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until someone reads it, so a background cat is started in
    // the same command line before trelkctl.
    Outcome toFifo = Start("encode " + Path("in.xml") + " -o " + Path("fifo"),
                           "cat " + Path("fifo") + " >" + Path("got") + " & ");
    ASSERT_EQ(toFifo.code, 0) << toFifo.err;
    std::system("wait");
    // cat may still be copying when trelkctl has ended. The loop waits at most 500 times 10 ms,
    // about five seconds, and stops as soon as enough bytes have arrived.
    for (int i = 0; i < 500 && ReadAll(Path("got")).size() < encoded.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadAll(Path("got")), encoded);
    // A save that put a temporary file in place by renaming it would have turned the FIFO into a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
}

// Every write to /dev/full fails for lack of space. Short output may sit in a buffer until the end
// of the program, so a failure of the last flush has to change the exit code too.
TEST_F(Trelkctl, OutputThatCannotBeWrittenFails)
{
    ASSERT_TRUE(text::WriteFileAtomically(Path("in.xml"), "<?xml version=\"1.0\"?><a/>"));
    // A first run with normal output proves that the profile validates here. Without it, a failure
    // below could have another cause than the full device.
    Outcome validate = Start("validate " TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0", Installed());
    // Code 3 together with the word vbscript in the error text is how these tests recognise a
    // build that cannot load profiles. Any other code 3 is not skipped and fails the check that
    // follows.
    if (validate.code == 3 && validate.err.find("vbscript") != std::string::npos)
        GTEST_SKIP() << "this build has no script engine";
    ASSERT_EQ(validate.code, 0) << validate.err;
    for (const std::string& args :
         std::vector<std::string>{"validate " TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0",
                                  "decode " + Path("in.xml"), "--help"}) {
        Outcome run = Start(args, Installed(), "/dev/null", "/dev/full");
        EXPECT_EQ(run.code, 1) << args << "\n" << run.err;
        EXPECT_NE(run.err.find("cannot write the output"), std::string::npos) << args << "\n" << run.err;
    }
}

TEST_F(Trelkctl, PlainProfileWithAUtf8MarkIsAccepted)
{
    const std::string text = text::ReadTextFile(TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0").text;
    // The stream is a temporary object, so the file is flushed and closed at the end of this
    // statement, before trelkctl opens it. The three bytes in front are the UTF-8 byte order mark.
    std::ofstream(Path("marked.xml"), std::ios::binary) << "\xEF\xBB\xBF" << text;
    Outcome decode = Start("decode " + Path("marked.xml"));
    ASSERT_EQ(decode.code, 0) << decode.err;
    // Compared with the text without the mark: decode has to drop the three bytes rather than pass
    // them on.
    EXPECT_EQ(decode.out, text);
    Outcome validate = Start("validate " + Path("marked.xml"), Installed());
    if (validate.code == 3 && validate.err.find("vbscript") != std::string::npos)
        GTEST_SKIP() << "this build has no script engine";
    EXPECT_EQ(validate.code, 0) << validate.err << validate.out;
}

TEST_F(Trelkctl, WriteOfAFileThatIsNotAProfileSaysSo)
{
    std::ofstream(Path("garbage.ky0"), std::ios::binary) << "\x01\x02garbage\xFF";
    // The cable setting points at the test's directory, where no radio is simulated. The file has
    // to be judged first, or the run would complain about the radio instead.
    Outcome run = Start("write " + Path("garbage.ky0"), Installed() + " TRELK_CABLE=sim:" + dir);
    if (run.code == 3 && run.err.find("vbscript") != std::string::npos)
        GTEST_SKIP() << "this build has no script engine";
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("trelkctl: write: " + Path("garbage.ky0") + " is not a profile"),
              std::string::npos)
        << run.err;
    // Text 511 is the reason that ValidateAndWriteRefuseWithOneReason expects for a profile with
    // frequencies out of range. It would mislead here, where the file is no profile at all.
    EXPECT_EQ(run.err.find(text::Message(511)), std::string::npos) << run.err;
}

// Takes the version from the installed data, compares it with the one compiled in, and then asks
// each program that was built.
TEST_F(Trelkctl, EveryProgramSaysTheOneVersion)
{
    const std::string region = ReadAll(TRELK_SOURCE_DIR "/data/lib/Region.stv");
    const std::string marker = "<ProductVersion value=\"";
    const size_t at = region.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Cuts out the text between the marker's final quote and the next one. The marker is 23
    // characters long, so if it starts at 100 and the closing quote is at 128, the value starts at
    // 123 and has 128 - 100 - 23 = 5 characters.
    const std::string version =
        region.substr(at + marker.size(), region.find('"', at + marker.size()) - at - marker.size());
    EXPECT_EQ(version, TRELK_PROJECT_VERSION) << "the installed data and the build say one version";
    for (const std::string program :
         {"cli/trelkctl", "sim/trelk-radio-sim", "platform/script/runner/trelk-vbscript"}) {
        const std::string path = TRELK_BUILD_DIR "/" + program;
        if (!std::filesystem::exists(path))
            continue; // a build without that program
        // Both streams go into one file, and the comparison below covers all of it, so an extra
        // warning on either stream fails the test.
        std::system((path + " --version >" + Path("version") + " 2>&1").c_str());
        const std::string name = std::filesystem::path(program).filename().string();
        EXPECT_EQ(ReadAll(Path("version")), name + " (Trelk) " + version + "\n") << program;
    }
}

TEST_F(Trelkctl, RadioCommandsRefuseAnUnknownCableDriverAndAnOutputThatCannotBeWritten)
{
    // The driver name is checked by every command that talks to a radio, and the message starts
    // with the name of the command that was given.
    for (const char* command : {"cables", "identify", "reset"}) {
        Outcome run = Start(command, Installed() + " TRELK_CABLE=bogus");
        EXPECT_EQ(run.code, 1) << command << run.err;
        EXPECT_NE(
            run.err.find(std::string("trelkctl: ") + command + ": " + text::FormatMessage(852, "bogus")),
            std::string::npos)
            << run.err;
    }
    // Checked before any radio is looked for: here none is attached at all.
    Outcome read = Start("read -o " + Path("missing/dir/x.ky0"), Installed() + " TRELK_CABLE=sim:" + dir);
    EXPECT_EQ(read.code, 1) << read.err;
    // The whole error output is compared, so nothing about an absent radio may appear beside the
    // message. The temporary strings behind c_str() live until the end of the full expression,
    // long enough for FormatMessage.
    EXPECT_EQ(read.err,
              "trelkctl: read: " +
                  text::FormatMessage(851, Path("missing/dir/x.ky0").c_str(),
                                      ("the directory " + Path("missing/dir") + " does not exist").c_str()) +
                  "\n");
}

TEST_F(Trelkctl, JsonOutputsAreObjectsScriptsCanRead)
{
    Outcome info = Start("info --json", Installed());
    if (info.code == 3 && info.err.find("vbscript") != std::string::npos)
        GTEST_SKIP() << "this build has no script engine";
    ASSERT_EQ(info.code, 0) << info.err;
    // parse throws on anything that is not a single JSON value, so a stray line before or after
    // the object fails the test.
    const nlohmann::json installation = nlohmann::json::parse(info.out);
    EXPECT_EQ(installation["installPath"], TRELK_DATA_DIR);
    EXPECT_EQ(installation["version"], TRELK_PROJECT_VERSION);
    EXPECT_TRUE(installation["supportedRegions"].is_array());
    EXPECT_TRUE(installation["supportedLanguages"].is_array());

    std::ofstream(Path("bad.xml")) << "<?xml version=\"1.0\"?><ZantProfile/>";
    Outcome validate = Start("validate --json " TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0 " + Path("bad.xml"),
                             Installed());
    // One bad file is enough for code 1, yet the good file still gets its own entry. The entries
    // stand in the order of the arguments.
    EXPECT_EQ(validate.code, 1) << validate.err;
    const nlohmann::json checked = nlohmann::json::parse(validate.out);
    EXPECT_EQ(checked["ok"], false);
    ASSERT_EQ(checked["files"].size(), 2u);
    EXPECT_EQ(checked["files"][0]["ok"], true);
    EXPECT_EQ(checked["files"][0]["message"], "");
    EXPECT_EQ(checked["files"][1]["path"], Path("bad.xml"));
    EXPECT_EQ(checked["files"][1]["ok"], false);
    EXPECT_NE(checked["files"][1]["message"], "");
}

// validate makes every check a write makes, and both give the same reason, in one line that
// names the element and attribute rather than quoting the source.
TEST_F(Trelkctl, ValidateAndWriteRefuseWithOneReason)
{
    const std::string text = text::ReadTextFile(TRELK_SOURCE_DIR "/data/profiletemplate/KUR20400.ky0").text;
    // Every frequency in the template is replaced by 999000000, which leaves the XML well formed
    // but its values out of range.
    std::string far = text;
    // The search text is 17 characters long, so at + 17 is the first character of the value and
    // the next quote ends it. The search goes on at at + 1, and since the new value does not
    // contain the search text, the loop ends after the last match.
    for (size_t at = far.find("<frequency freq=\""); at != std::string::npos; at = far.find("<frequency freq=\"", at + 1))
        far.replace(at + 17, far.find('"', at + 17) - at - 17, "999000000");
    std::ofstream(Path("far.xml"), std::ios::binary) << far;
    std::string oneLine;
    // Dropping line ends and tabs puts the whole profile on one line. A message that quoted the
    // offending source line would then carry the entire file, which the size limit further down
    // would catch.
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\t')
            oneLine += c;
    // rx_code="0" is 11 characters long. If the template had no such attribute, replace would
    // throw and fail the test instead of letting an unchanged profile through.
    oneLine.replace(oneLine.find("rx_code=\"0\""), 11, "rx_code=\"banana\"");
    std::ofstream(Path("one.xml"), std::ios::binary) << oneLine;

    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {Path("far.xml"), text::Message(511)},
        {Path("one.xml"), "Element 'channel', attribute 'rx_code': 'banana' is not a valid value"},
    };
    for (const auto& c : cases) {
        Outcome validate = Start("validate " + c.file, Installed());
        if (validate.code == 3 && validate.err.find("vbscript") != std::string::npos)
            GTEST_SKIP() << "this build has no script engine";
        EXPECT_EQ(validate.code, 1) << validate.out;
        EXPECT_NE(validate.out.find(c.file + ": "), std::string::npos) << validate.out;
        EXPECT_NE(validate.out.find(c.reason), std::string::npos) << validate.out;
        EXPECT_LT(validate.out.size(), 400u) << "no kilobyte of source: " << validate.out;
        // --yes answers any question in advance, and no radio is simulated in dir. The write must
        // therefore fail on the profile itself, with the same reason as validate.
        Outcome write = Start("--yes write " + c.file, Installed() + " TRELK_CABLE=sim:" + dir);
        EXPECT_EQ(write.code, 1) << write.err;
        EXPECT_NE(write.err.find("trelkctl: write: " + c.file + ": "), std::string::npos) << write.err;
        EXPECT_NE(write.err.find(c.reason), std::string::npos) << write.err;
    }
    Outcome unknown = Start("new NOPE -o " + Path("n.ky0"), Installed());
    EXPECT_EQ(unknown.code, 1);
    // The error lists what is installed, starting with these two models in this order, so that the
    // user can correct the name.
    EXPECT_NE(unknown.err.find("new: no template or file 'NOPE'; installed templates: KUD21600, KUD41904"),
              std::string::npos)
        << unknown.err;
}

TEST_F(Trelkctl, FirstStartTakesTheLanguageOfTheLocaleWhenInstalled)
{
    // LC_MESSAGES goes before LANG, so the second case gives German although LANG is C. Japanese
    // is not among the installed languages and falls back to English, as the C locale does.
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"LANG=fr_FR.UTF-8", "French"}, {"LANG=C LC_MESSAGES=de_DE.UTF-8", "German"},
        {"LANG=ja_JP.UTF-8", "English"}, {"LANG=C", "English"},
    };
    int run = 0;
    for (const auto& c : cases) {
        // LC_ALL would override both other variables, so it is emptied, which counts as not set.
        // Each case gets a new configuration directory, fresh0, fresh1 and so on, because a
        // language stored by an earlier case would be used again.
        const std::string env = std::string("LC_ALL= ") + c.locale + " TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR
                                "/machine.conf XDG_CONFIG_HOME=" + Path("fresh" + std::to_string(run++));
        Outcome info = Start("info --json", env);
        if (info.code == 3 && info.err.find("vbscript") != std::string::npos)
            GTEST_SKIP() << "this build has no script engine";
        ASSERT_EQ(info.code, 0) << c.locale << info.err;
        EXPECT_EQ(nlohmann::json::parse(info.out)["currentLanguage"], c.language) << c.locale;
    }
    // trelkctl's own lines speak the user's language with the program's messages.
    const std::string french = "LC_ALL= LANG=fr_FR.UTF-8 TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR
                               "/machine.conf XDG_CONFIG_HOME=" + Path("french") + " TRELK_CABLE=sim:" + dir;
    // This is the first run with this configuration directory, so the language comes from the
    // locale. No radio is simulated in dir, which makes read fail with a message whose text can be
    // checked.
    Outcome read = Start("read -o " + Path("x.ky0"), french);
    EXPECT_EQ(read.code, 1);
    EXPECT_NE(read.err.find("trelkctl: read: aucun câble de programmation n'est branché"), std::string::npos)
        << read.err;
}

TEST_F(Trelkctl, EncodeRefusesWhatNoReaderWouldTake)
{
    // Half the limit in ASCII gives a saved form two bytes above it.
    {
        std::ofstream big(Path("big.xml"), std::ios::binary);
        big << "<?xml version=\"1.0\"?>";
        // The XML declaration is 21 characters long, so the file has exactly half the limit in
        // bytes. Each ASCII character takes two bytes in UTF-16, which reaches the limit, and the
        // two-byte mark at the start goes past it.
        big << std::string(text::kMaxTextFileBytes / 2 - 21, 'a');
    }
    ASSERT_EQ(std::filesystem::file_size(Path("big.xml")), text::kMaxTextFileBytes / 2);
    Outcome run = Start("encode " + Path("big.xml") + " -o " + Path("big.ky0"));
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("encode: the saved form would be"), std::string::npos) << run.err;
    // The refusal has to come before anything appears under the output name.
    EXPECT_FALSE(std::filesystem::exists(Path("big.ky0")));
}

// A save interrupted by Ctrl+C or a kill leaves the old file or the new one, and no
// temporary file beside it; the program ends as the signal ends programs.
TEST_F(Trelkctl, SignalDuringASaveLeavesNoTemporaryFile)
{
    {
        std::ofstream big(Path("big.xml"), std::ios::binary);
        // 24 << 20 is 25165824, so the saved form is about 48 MiB. The size keeps the save going
        // long enough for the polling below to see its temporary file.
        big << "<?xml version=\"1.0\"?><a>" << std::string(24u << 20, 'x') << "</a>";
    }
    const std::string old = text::EncodeScrambledUtf16("<?xml version=\"1.0\"?><old/>");
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Restored for each signal, so that the first attempt starts from known old content.
        ASSERT_TRUE(text::WriteFileAtomically(Path("target.ky0"), old));
        bool caught = false;
        // A fast machine may finish the save between two looks at the directory, so up to five
        // attempts are made. After an attempt that finished, the target already holds the new
        // content, which the check at the end allows.
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // The child becomes trelkctl directly, without a shell between, so pid is the program
            // that receives the signal and whose end is reported. If exec fails, _exit leaves
            // without running the test process's own cleanup in the child.
            if (pid == 0) {
                ::execl(TRELKCTL_PATH, TRELKCTL_PATH, "encode", Path("big.xml").c_str(), "-o",
                        Path("target.ky0").c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // Strike while the temporary file is being written.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!caught && std::chrono::steady_clock::now() < deadline) {
                // rfind with position 0 tests for a prefix. The final dot matters: target.ky0
                // itself does not match, only names that continue after it.
                for (const auto& entry : std::filesystem::directory_iterator(dir))
                    if (entry.path().filename().string().rfind("target.ky0.", 0) == 0)
                        caught = true;
                // WNOHANG makes this a look and not a wait. When it returns the pid, the child has
                // ended and been collected, so caught stays false and no signal is sent to a
                // number that may belong to another process.
                if (!caught && ::waitpid(pid, nullptr, WNOHANG) == pid)
                    break; // finished before it could be caught; try again
            }
            int status = 0;
            // Once caught, the child has not been collected yet, so its pid is still its own. The
            // wait status must show death by the very signal sent; a handler that cleaned up and
            // then called exit would not satisfy this.
            if (caught) {
                ::kill(pid, signal);
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            }
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().rfind("target.ky0.", 0), std::string::npos)
                    << entry.path();
            // The new content is judged by its length alone, worked out from the source text. A
            // partly written file would be neither equal to the old one nor of full length.
            const std::string now = ReadAll(Path("target.ky0"));
            EXPECT_TRUE(now == old || now.size() == text::ScrambledUtf16Size(ReadAll(Path("big.xml"))))
                << "the old or the whole new file, " << now.size() << " bytes";
        }
        EXPECT_TRUE(caught) << "the save was never seen in progress";
    }
}

// A diff says that the codeplug password changed, never what it is, in lines and in JSON.
TEST_F(Trelkctl, DiffNeverShowsThePassword)
{
    const std::string profile = TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0";
    Outcome decoded = Start("decode " + profile);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    std::string text = decoded.out;
    // The template has an empty password. The searched text is 11 characters long, and because
    // both copies start out equal, the same position serves for both replacements.
    const size_t at = text.find("password=\"\"");
    ASSERT_NE(at, std::string::npos);
    std::string first = text, second = text;
    first.replace(at, 11, "password=\"2468\"");
    second.replace(at, 11, "password=\"1357\"");
    std::ofstream(Path("first.xml"), std::ios::binary) << first;
    std::ofstream(Path("second.xml"), std::ios::binary) << second;
    // The first case changes one password into another, where both sides must be hidden. The
    // second sets one where there was none: an empty password is shown as "", since that gives
    // nothing away.
    const struct {
        std::string a, b, line;
    } cases[] = {
        {Path("first.xml"), Path("second.xml"), "setting password: (hidden) \u2192 (hidden)\n"},
        {profile, Path("first.xml"), "setting password: \"\" \u2192 (hidden)\n"},
    };
    for (const auto& c : cases) {
        Outcome diff = Start("diff " + c.a + " " + c.b, Installed());
        EXPECT_EQ(diff.code, 1) << diff.err;
        // The line is the entire output, so the decoded and edited copy must not differ from the
        // scrambled original in anything else.
        EXPECT_EQ(diff.out, c.line);
        Outcome json = Start("diff --json " + c.a + " " + c.b, Installed());
        EXPECT_EQ(json.code, 1) << json.err;
        // Both output forms are searched for both passwords, whichever of the two files each came
        // from.
        for (const Outcome* run : {&diff, &json})
            for (const char* secret : {"2468", "1357"})
                EXPECT_EQ(run->out.find(secret), std::string::npos) << run->out;
    }
}

TEST_F(Trelkctl, EncodeThenDecodeGivesTheTextBack)
{
    // Chosen to strain the conversion: line ends of two characters, an accented letter of two
    // bytes in UTF-8, and a symbol of four bytes that needs a surrogate pair in UTF-16.
    const std::string text = "<?xml version=\"1.0\"?>\r\n<a b=\"caf\xC3\xA9 \xF0\x9F\x93\xBB\"/>\r\n";
    ASSERT_TRUE(text::WriteFileAtomically(Path("in.xml"), text));
    Outcome encode = Start("encode " + Path("in.xml") + " -o " + Path("out.ky0"));
    ASSERT_EQ(encode.code, 0) << encode.err;
    EXPECT_EQ(ReadAll(Path("out.ky0")), text::EncodeScrambledUtf16(text));
    Outcome decode = Start("decode " + Path("out.ky0"));
    ASSERT_EQ(decode.code, 0) << decode.err;
    EXPECT_EQ(decode.out, text);
    // The name - stands for standard input in decode and encode alike. The next run also uses the
    // long form of the output option and must produce the same bytes as the first encode.
    EXPECT_EQ(Start("decode -", "", Path("out.ky0")).out, text);
    ASSERT_EQ(Start("--yes encode --output=" + Path("again.ky0") + " -", "", Path("in.xml")).code, 0);
    EXPECT_EQ(ReadAll(Path("again.ky0")), ReadAll(Path("out.ky0")));
}

TEST_F(Trelkctl, CommandLineErrorsAreOneLineWithDocumentedCodes)
{
    ASSERT_TRUE(text::WriteFileAtomically(Path("f"), "<?xml?>"));
    ASSERT_TRUE(text::WriteFileAtomically(Path("plain"), "<a/>"));
    // A scrambled rule script that opens with a comment is text all the same.
    std::string script = "' rules\r\nOption Explicit\r\n";
    // Applying the same exclusive or twice gives the byte back, so this loop scrambles what decode
    // has to restore. The opening apostrophe, 0x27, becomes 0xD0.
    for (char& c : script)
        c = static_cast<char>(c ^ 0xF7);
    ASSERT_TRUE(text::WriteFileAtomically(Path("script.vbs"), script));
    // Code 2 stands for a command line that is wrong in itself, code 1 for a correct one that
    // fails on its files. Each err is a part of the message and not the whole of it.
    const struct {
        std::string args;
        int code;
        std::string err;
    } cases[] = {
        {"", 2, "Usage: trelkctl"},
        {"bogus", 2, "unknown command 'bogus'"},
        {"--frobnicate decode x", 2, "unknown option --frobnicate"},
        {"-y=x info", 2, "unknown option -y=x "},
        {"decode", 2, "decode: expected one FILE"},
        {"decode a b", 2, "decode: expected one FILE"},
        {"decode --raw " + Path("f"), 2, "decode: unknown option --raw"},
        {"decode " + Path("missing"), 1, "decode: cannot open '" + Path("missing") + "': no such file"},
        {"decode " + dir, 1, "is a directory"},
        {"encode " + Path("f"), 2, "encode: the output file is missing"},
        {"encode " + Path("f") + " -o", 2, "option -o needs a value"},
        {"encode " + Path("f") + " -o " + Path("no/such/dir/x"), 1, "encode: Cannot create a temporary file"},
        // Plain text without the declaration is taken as scrambled: its decoded text is not XML.
        {"decode " + Path("plain"), 1, "decode: " + Path("plain") + " is not XML in any form"},
        {"decode " + Path("script.vbs") + " --bogus", 2, "decode: unknown option --bogus"},
        {"encode " + Path("plain") + " -o " + Path("plain.ky0"), 1,
         "encode: " + Path("plain") + " is not XML"},
        {"info extra", 2, "info: no arguments expected"},
    };
    for (const auto& c : cases) {
        Outcome run = Start(c.args);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args << "\n" << run.err;
        // The count of one line is asked only of failures with code 1. The empty command line, for
        // example, gives code 2 and answers with the usage text.
        if (c.code == 1) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Path("plain.ky0"))) << "nothing saved from text that is not XML";
    Outcome decoded = Start("decode " + Path("script.vbs"));
    EXPECT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "' rules\r\nOption Explicit\r\n");
    // Asked for in any of these ways, help is a success and goes to standard output. The same
    // usage text for an empty command line is an error and goes to the error output.
    for (const char* help : {"--help", "help", "help decode", "decode --help", "encode -h", "info --help"}) {
        Outcome run = Start(help);
        EXPECT_EQ(run.code, 0) << help;
        EXPECT_EQ(run.out.rfind("Usage: trelkctl", 0), 0u) << help << "\n" << run.out;
    }
}

TEST_F(Trelkctl, OptionsMayBeGroupedRepeatedAndPlacedAnywhereBeforeTheEnd)
{
    const std::string text = "<?xml version=\"1.0\"?>\r\n<a/>\r\n";
    ASSERT_TRUE(text::WriteFileAtomically(Path("in.xml"), text));
    const std::string in = Path("in.xml");
    // In -yqo the last letter takes the next word as its value, while in -o followed directly by a
    // path the rest of the word is the value. The last case names its output file info, like a
    // command, to show that only the first such word is the command.
    const struct {
        std::string args;
        std::string written; // the one file the command writes
    } cases[] = {
        // Global flags group with each other and with the command's own short option.
        {"encode -yqo " + Path("a.ky0") + " " + in, "a.ky0"},
        {"-yq encode " + in + " -o" + Path("b.ky0"), "b.ky0"},
        {"encode " + in + " -o " + Path("c.ky0") + " --yes --quiet", "c.ky0"},
        // The last of a repeated option is the one that counts.
        {"encode " + in + " --output=" + Path("lost.ky0") + " -o " + Path("d.ky0"), "d.ky0"},
        // A command name after the command is an operand, as any word after "--" is.
        {"encode -o " + Path("info") + " " + in, "info"},
    };
    for (const auto& c : cases) {
        Outcome run = Start(c.args);
        EXPECT_EQ(run.code, 0) << c.args << "\n" << run.err;
        EXPECT_EQ(ReadAll(Path(c.written)), text::EncodeScrambledUtf16(text)) << c.args;
    }
    // An output name that was overridden must not even be created as an empty file.
    EXPECT_FALSE(std::filesystem::exists(Path("lost.ky0")));
    // After -- nothing is an option any more, so -x is taken as a file name. The failure to open
    // it proves this: read as an option it would have given code 2. In the second case the word
    // after -- is still the command.
    for (const char* args : {"decode -- -x", "-- decode -x", "-q decode -- -x"}) {
        Outcome run = Start(args);
        EXPECT_EQ(run.code, 1) << args << "\n" << run.err;
        EXPECT_NE(run.err.find("decode: cannot open '-x'"), std::string::npos) << args << "\n" << run.err;
    }
    // "help" has a help of its own; a flag takes no value.
    Outcome helpHelp = Start("help help");
    EXPECT_EQ(helpHelp.code, 0) << helpHelp.err;
    EXPECT_EQ(helpHelp.out.rfind("Usage: trelkctl help [COMMAND]", 0), 0u) << helpHelp.out;
    // Four misuses: a value given to a flag, before and after the command, help for an unknown
    // command, and a group in which y is known but x is not.
    for (const char* args : {"info --json=yes", "--yes=no info", "help bogus", "-yx info"}) {
        Outcome run = Start(args);
        EXPECT_EQ(run.code, 2) << args << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << "\n" << run.err;
    }
}

TEST_F(Trelkctl, CommandLineErrorsAreInTheChosenLanguage)
{
    // The first run seeds the configuration with the locale's language, German.
    const std::string german = Installed() + " LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8";
    // This run must come first. It stores German in the test's configuration, where the runs below
    // find it.
    ASSERT_EQ(Start("info", german).code, 0);
    // Loads the German texts into the test process as well, so the expected lines come from the
    // same resource that trelkctl uses. They are copied into strings before the resource is
    // unloaded, because Message and FormatMessage answer in English again afterwards.
    ASSERT_TRUE(text::LoadLanguageResource(TRELK_SOURCE_DIR "/data/lang/trelk_de.txt").loaded);
    const std::string unknownOption = text::FormatMessage(kMsgCliUnknownOption, "--raw");
    const std::string unknownCommand = text::FormatMessage(kMsgCliUnknownCommand, "bogus");
    const std::string helpUsage = text::Message(kMsgCliHelpUsage);
    const std::string generalUsage = text::Message(kMsgCliGeneralUsage);
    text::UnloadLanguageResource();
    // If the German resource lacked this text and English came back, the comparisons below would
    // pass without proving anything.
    ASSERT_NE(unknownOption, text::FormatMessage(kMsgCliUnknownOption, "--raw")) << "a German text";
    const struct {
        std::string args;
        int code;
        std::string err;
    } cases[] = {
        {"decode --raw x", 2, "trelkctl: decode: " + unknownOption},
        {"bogus", 2, "trelkctl: " + unknownCommand},
    };
    for (const auto& c : cases) {
        Outcome run = Start(c.args, german);
        EXPECT_EQ(run.code, c.code) << c.args << "\n" << run.err;
        // Only the start is compared, so more text may follow the message on its line.
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.args << "\n" << run.err;
    }
    EXPECT_EQ(Start("help help", german).out, helpUsage);
    EXPECT_EQ(Start("--help", german).out.rfind(generalUsage, 0), 0u);
    // The manual page the build makes stays English, whatever the builder's language.
    EXPECT_NE(Start("--man-page", german).out.find("Programs and inspects business two"),
              std::string::npos);
}

// Beyond the command line: each command's help, trelkctl's own failure lines and labels, and
// the terms of a diff follow the chosen language; the JSON objects keep their English terms.
TEST_F(Trelkctl, HelpFailuresLabelsAndDiffTermsAreInTheChosenLanguage)
{
    const std::string german = Installed() + " LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8";
    // The very first run, before anything is stored, already speaks the locale's language.
    const Outcome firstHelp = Start("write --help", german);
    // Run after the first help on purpose: that help had no stored language to rely on, while all
    // later runs find the one stored here.
    ASSERT_EQ(Start("info", german).code, 0);
    const std::string profile = TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0";
    Outcome decoded = Start("decode " + profile);
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    std::string changed = decoded.out;
    // The search for the name starts at the first channel element, because other elements before
    // it may have a name attribute too.
    const size_t name = changed.find("name=\"", changed.find("<channel "));
    ASSERT_NE(name, std::string::npos);
    // The opening name=" is 6 characters long. With name at 200 and the closing quote at 212, the
    // old name has 212 - 200 - 6 = 6 characters.
    const std::string oldName = changed.substr(name + 6, changed.find('"', name + 6) - name - 6);
    changed.replace(name + 6, oldName.size(), "DOCK");
    std::ofstream(Path("changed.xml"), std::ios::binary) << changed;
    std::ofstream(Path("exists.ky0")) << "x";

    ASSERT_TRUE(text::LoadLanguageResource(TRELK_SOURCE_DIR "/data/lang/trelk_de.txt").loaded);
    const std::string writeUsage = text::Message(kMsgCliWriteUsage);
    const std::string writeSummary = text::Message(kMsgCliWriteSummary);
    const std::string noTemplate = text::FormatMessage(kMsgCliNoTemplate, "NOPE", "KUD21600, KUD41904");
    const std::string exists = text::FormatMessage(kMsgCliOutputExists, Path("exists.ky0").c_str());
    const std::string installLabel = text::Message(kMsgCliLabelInstallPath) + ":";
    // The expected diff line is put together from its German parts. Message returns the raw text,
    // so the %s for the channel number is filled in by hand.
    std::string diffLine = text::Message(kMsgDiffChannel);
    diffLine.replace(diffLine.find("%s"), 2, "1");
    diffLine += " " + text::Message(kMsgDiffFieldName) + ": \"" + oldName + "\" \u2192 \"DOCK\"\n";
    text::UnloadLanguageResource();
    ASSERT_NE(writeUsage, text::Message(kMsgCliWriteUsage)) << "a German text";
    ASSERT_NE(installLabel, text::Message(kMsgCliLabelInstallPath) + ":") << "a German text";

    EXPECT_EQ(firstHelp.out, writeUsage);
    EXPECT_EQ(Start("write --help", german).out, writeUsage);
    EXPECT_NE(Start("--help", german).out.find(writeSummary + "\n"), std::string::npos);
    Outcome unknown = Start("new NOPE -o " + Path("n.ky0"), german);
    EXPECT_NE(unknown.err.find("trelkctl: new: " + noTemplate), std::string::npos) << unknown.err;
    Outcome read = Start("read -o " + Path("exists.ky0"), german + " TRELK_CABLE=sim:" + dir);
    // An existing output file is refused before any radio is looked for. The whole error output is
    // compared, so no complaint about the absent radio may follow.
    EXPECT_EQ(read.err, "trelkctl: read: " + exists + "\n");

    // info's values line up after the longest label, counted in characters (German labels
    // hold umlauts).
    Outcome info = Start("info", german);
    ASSERT_EQ(info.out.rfind(installLabel, 0), 0u) << info.out;
    std::istringstream lines(info.out);
    // Collects the column at which each value starts. A set keeps equal columns once, so aligned
    // output leaves exactly one entry however many lines there are.
    std::set<size_t> columns;
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        const std::string before = line.substr(0, value);
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are left out of the count.
        // "Größe:" has 8 bytes but counts as 6, so padding worked out in bytes would show up here
        // as a second column.
        columns.insert(std::count_if(before.begin(), before.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    }
    EXPECT_EQ(columns.size(), 1u) << info.out;

    Outcome diff = Start("diff " + profile + " " + Path("changed.xml"), german);
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_EQ(diff.out, diffLine);
    Outcome json = Start("diff --json " + profile + " " + Path("changed.xml"), german);
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    // The same German configuration is in force here, yet the terms are English, so scripts can
    // rely on them in any language.
    EXPECT_EQ(parsed["differences"][0]["where"], "channel 1");
    EXPECT_EQ(parsed["differences"][0]["field"], "name");
}

// A configuration directory that cannot be used is a start-up failure, code 3, and the message has
// to name both the directory and the system's reason.
TEST_F(Trelkctl, UnwritableConfigurationNamesItsDirectoryAndTheReason)
{
    // A regular file takes the place of the configuration home, so creating a directory below it
    // fails with "Not a directory", even for root.
    std::ofstream(Path("file")) << "not a directory";
    struct Case {
        std::string home;
        std::string reason;
    };
    std::vector<Case> cases = {
        {Path("file"), "'" + Path("file") + "/trelk' cannot be created: Not a directory"}};
    if (::geteuid() != 0) { // permissions do not hold root back
        ASSERT_EQ(::mkdir(Path("locked").c_str(), 0700), 0);
        // The inner directory can be read and entered but not written to. Its parent keeps 0700,
        // so TearDown can still remove it.
        ASSERT_EQ(::mkdir(Path("locked/trelk").c_str(), 0500), 0);
        cases.push_back(
            {Path("locked"), "'" + Path("locked") + "/trelk' cannot be written to: Permission denied"});
    }
    for (const Case& c : cases) {
        Outcome run =
            Start("validate " TRELK_SOURCE_DIR "/data/profiletemplate/KUD41904.ky0",
                  "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + c.home);
        EXPECT_EQ(run.code, 3) << run.err;
        // Other lines may come first, so only the text from the last message of the command
        // onwards is examined. Without such a message substr throws, which fails the test.
        const std::string last = run.err.substr(run.err.rfind("trelkctl: validate: "));
        EXPECT_NE(last.find("configuration directory " + c.reason), std::string::npos) << run.err;
        EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << last;
    }
}

TEST_F(Trelkctl, InfoNeedsAUsableInstallation)
{
    // No install path: the settings cannot be found.
    config::Hive machine;
    // Two ordinary settings are present, so the file is a real configuration that lacks just the
    // install path.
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
    // The spaces are part of the expectation: they pin the column at which the values start in
    // English.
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
    // The page starts with the UTF-8 mark, directly followed by the html element.
    EXPECT_EQ(html.rfind("\xEF\xBB\xBF<html>", 0), 0u);
    for (const char* text : {"KUD41904", "CHAN 1", "462.762500 (2W limit)", "Radio Information"})
        EXPECT_NE(html.find(text), std::string::npos) << text;
    // No "$#" may be left anywhere in the finished page.
    EXPECT_EQ(html.find("$#"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("1.jpg"))) << "the Detailed Report has no pictures";

    // The handout gets a directory of its own, so its pictures are found beside the page and
    // cannot be mixed up with files of the first report.
    std::filesystem::create_directory(Path("copies"));
    run = Start("report --handout --output=" + Path("copies/handout.htm") + " " + profile, env);
    ASSERT_EQ(run.code, 0) << run.err;
    html = ReadAll(Path("copies/handout.htm"));
    EXPECT_NE(html.find("Your radio dealer<BR>Street and number"), std::string::npos);
    for (const char* picture : {"HandoutHeader.jpg", "HandoutFooter.jpg", "Display.jpg", "10.jpg"}) {
        EXPECT_NE(html.find(picture), std::string::npos) << picture;
        // A name in the page is not enough: the picture has to lie next to it, with the same bytes
        // as the installed one.
        EXPECT_EQ(ReadAll(Path(std::string("copies/") + picture)), ReadAll(TRELK_DATA_DIR "/Report/" + std::string(picture)));
    }
}

TEST_F(Trelkctl, ReportRefusesWhatItCannotDo)
{
    const std::string env = "TRELK_MACHINE_CONFIG=" TRELK_BUILD_DIR "/machine.conf XDG_CONFIG_HOME=" + Path("xdg");
    const std::string profile = TRELK_DATA_DIR "/profiletemplate/KUR51612.ky0";
    // The code 2 cases fail on the command line, before the relative name x.htm could be used. The
    // last two have a correct command line and fail on the profile or on the output directory.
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
    // The run with the absent profile named this path, so a report file created before the profile
    // was loaded would be found here.
    EXPECT_FALSE(std::filesystem::exists(Path("x.htm")));
    // A profile that does not load: its reason in one line, the program's trail only with
    // --verbose.
    std::ofstream(Path("broken.ky0")) << "<?xml version=\"1.0\"?><nothing/>";
    const std::string broken = "report --detailed " + Path("broken.ky0") + " -o " + Path("x.htm");
    Outcome plain = Start(broken, env);
    EXPECT_EQ(plain.code, 1) << plain.err;
    EXPECT_EQ(std::count(plain.err.begin(), plain.err.end(), '\n'), 1) << plain.err;
    // The double colon serves as the sign of the internal trail, whose entries name program
    // functions. It must be absent by default and present with --verbose.
    EXPECT_EQ(plain.err.find("::"), std::string::npos) << plain.err;
    EXPECT_NE(Start("--verbose " + broken, env).err.find("::"), std::string::npos);
}

} // namespace
} // namespace trelk
