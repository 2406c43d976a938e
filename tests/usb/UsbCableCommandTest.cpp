// trelkctl over the USB cable path: TRELK_CABLE=ftdi, the real libftdi1 and the emulated cable
// chip preloaded into trelkctl, its serial side wired to real trelk-radio-sim processes. The
// same commands over the simulated cable driver are the reference: the USB path must give
// exactly what they give.

#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "sim/RadioImageFile.h"

#include "tests/support/RadioCommandFixture.h"
#include "tests/support/ftdi-emulator/EmulatorRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace trelk {
namespace {

class UsbCable : public RadioCommand {
protected:
    void SetUp() override
    {
        RadioCommand::SetUp();
        m_simulatedCable = m_cableEnvironment;
        m_cableEnvironment = {{"TRELK_CABLE", "ftdi"},
                              {"LD_PRELOAD", TRELK_FTDI_EMULATOR_PRELOAD},
                              {"TRELK_FTDI_EMULATOR", Path("cables/cable0")},
                              {"TRELK_FTDI_EMULATOR_LOG", Path("usb.log")}};
    }

    // Runs trelkctl over the simulated cable driver instead.
    Result TrelkOverSimulatedCable(const std::vector<std::string>& args, const Environment& env = {})
    {
        const Environment usb = m_cableEnvironment;
        m_cableEnvironment = m_simulatedCable;
        Result run = Trelk(args, env);
        m_cableEnvironment = usb;
        return run;
    }

    std::string LastRecord(const std::string& what) const
    {
        return ftdiemu::LastRecord(Path("usb.log"), what);
    }

    Environment m_simulatedCable;
};

// Every line of trelkctl's error output that tells what went wrong (the "trelkctl:" lines).
std::string ErrorLines(const std::string& err)
{
    std::string lines;
    std::regex line("(^|\n)(trelkctl:[^\n]*)");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
        lines += (*it)[2].str() + "\n";
    return lines.empty() ? err : lines;
}

// --- every radio image of the data set -------------------------------------------------------

class EveryImage : public UsbCable, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryImage, IdentifyReadAndWriteGiveWhatTheSimulatedCableGives)
{
    const std::string image = std::string(TRELK_SOURCE_DIR "/data/sim/") + GetParam();
    const Environment password = {{"TRELK_PASSWORD", "2468"}};
    struct Run {
        Result identify, read, write;
        std::string profile;
    } runs[2];
    for (int usb = 0; usb < 2; ++usb) {
        SCOPED_TRACE(usb ? "USB cable" : "simulated cable");
        const std::string name = usb ? "usb" : "sim";
        const pid_t radio = StartRadio(image, {}, "cable0", Path(name + ".img"));
        auto trelk = [&](const std::vector<std::string>& args) {
            return usb ? Trelk(args, password) : TrelkOverSimulatedCable(args, password);
        };
        Run& run = runs[usb];
        run.identify = trelk({"identify"});
        EXPECT_EQ(run.identify.code, 0) << run.identify.err;
        run.read = trelk({"read", "-o", Path(name + ".ky0")});
        ASSERT_EQ(run.read.code, 0) << run.read.err;
        run.profile = ProfileText(Path(name + ".ky0"));
        run.write = trelk({"--yes", "write", Path(name + ".ky0")});
        EXPECT_EQ(run.write.code, 0) << run.write.err;
        StopRadio(radio);
    }
    EXPECT_EQ(runs[1].identify.out, runs[0].identify.out);
    EXPECT_EQ(runs[1].profile, runs[0].profile);
    EXPECT_EQ(runs[1].write.err, runs[0].write.err);
    EXPECT_TRUE(sim::RadioImageFile::Load(Path("usb.img")) == sim::RadioImageFile::Load(Path("sim.img")))
        << "the radio's memory after the write differs";
    // The line as the radio needs it: the latency timer lowered, no handshake.
    EXPECT_EQ(LastRecord("latency"), "2");
    EXPECT_EQ(LastRecord("flow"), "none");
    EXPECT_EQ(LastRecord("baud"), "16405 divisor 182.875");
    EXPECT_EQ(LastRecord("line"), "8N1");
}

INSTANTIATE_TEST_SUITE_P(DataSet, EveryImage,
                         ::testing::Values("display-4w.img", "rotary-2w.img", "rotary-4w-r16.img",
                                           "templates/KUD21600.img", "templates/KUD41904.img",
                                           "templates/KUD51912.img", "templates/KUP50270.img",
                                           "templates/KUP50273.img", "templates/KUR20400.img",
                                           "templates/KUR40800.img", "templates/KUR51612.img",
                                           "templates/KVR50604.img"));

// --- cables ------------------------------------------------------------------------------------

TEST_F(UsbCable, CablesListsEveryChipByItsProductString)
{
    StartRadio(TemplateImage("KUD41904"), {}, "cable0");
    StartRadio(TemplateImage("KUD41904"), {"--description", "Vu Trelk Cable"}, "cable1");
    StartRadio(TemplateImage("KUD41904"), {"--description", "Some Other Gadget"}, "cable2");
    m_cableEnvironment["TRELK_FTDI_EMULATOR"] =
        Path("cables/cable0") + "," + Path("cables/cable1") + "," + Path("cables/cable2");
    Result cables = Trelk({"cables"});
    EXPECT_EQ(cables.code, 0) << cables.err;
    EXPECT_EQ(cables.out, "0  Kyt Dozara Trelk Cable  [programming cable]\n"
                          "1  Vu Trelk Cable  [programming cable]\n"
                          "2  Some Other Gadget\n"
                          "2 programming cables\n");
}

TEST_F(UsbCable, TwoCablesAreRefused)
{
    StartRadio(TemplateImage("KUD41904"), {}, "cable0");
    StartRadio(TemplateImage("KUR40800"), {}, "cable1");
    m_cableEnvironment["TRELK_FTDI_EMULATOR"] = Path("cables/cable0") + "," + Path("cables/cable1");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"read", "-o", Path("x.ky0")}, {"identify"}, {"reset"}}) {
        SCOPED_TRACE(args.front());
        Result run = Trelk(args);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(text::FormatMessage(kMsgSeveralCables, 2)), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("x.ky0")));
}

TEST_F(UsbCable, RefusedPermissionPointsToTheUdevRule)
{
    StartRadio(TemplateImage("KUD41904"));
    const Environment refused = {{"TRELK_FTDI_EMULATOR_FAULT", "access"}};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"read", "-o", Path("x.ky0")}, {"identify"}}) {
        SCOPED_TRACE(args.front());
        Result run = Trelk(args, refused);
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(text::Message(kMsgCableNoPermission)), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("70-trelk-cable.rules"), std::string::npos) << run.err;
    }
    Result cables = Trelk({"cables"}, refused);
    EXPECT_EQ(cables.code, 0);
    EXPECT_EQ(cables.out, "0  (no permission to open it)\n0 programming cables\n");
    EXPECT_NE(cables.err.find(text::Message(kMsgCableNoPermission)), std::string::npos) << cables.err;
    EXPECT_FALSE(std::filesystem::exists(Path("x.ky0")));
}

// --- the line and the chip ---------------------------------------------------------------------

TEST_F(UsbCable, ABoundKernelDriverIsDetachedAndTimedOutTransfersAreRiddenOut)
{
    StartRadio(TemplateImage("KUD41904"));
    Result reference = TrelkOverSimulatedCable({"read", "-o", Path("reference.ky0")});
    ASSERT_EQ(reference.code, 0) << reference.err;
    for (const char* fault :
         {"kernel-driver", "in-timeout:7", "out-timeout:7", "in-timeout:20,out-timeout:21"}) {
        SCOPED_TRACE(fault);
        std::filesystem::remove(Path("usb.log"));
        std::filesystem::remove(Path("read.ky0"));
        Result read = Trelk({"read", "-o", Path("read.ky0")}, {{"TRELK_FTDI_EMULATOR_FAULT", fault}});
        ASSERT_EQ(read.code, 0) << read.err;
        EXPECT_EQ(ProfileText(Path("read.ky0")), ProfileText(Path("reference.ky0")));
        const std::string log = ReadAll(Path("usb.log"));
        if (std::string(fault) == "kernel-driver")
            EXPECT_TRUE(ftdiemu::Recorded(Path("usb.log"), "kernel driver detached")) << log;
        else
            EXPECT_NE(log.find("-timeout transfer "), std::string::npos) << log;
    }
}

TEST_F(UsbCable, ADriverOffTheRadiosRateFailsTheTransfer)
{
    StartRadio(TemplateImage("KUD41904"));
    // The radio's side expects another rate: the driver's 16406 baud is more than 3 % off.
    for (const char* rate : {"19200", "15800"}) {
        SCOPED_TRACE(rate);
        Result identify = Trelk({"identify"}, {{"TRELK_FTDI_EMULATOR_RADIO_BAUD", rate}});
        EXPECT_EQ(identify.code, 1) << identify.err;
        EXPECT_EQ(identify.out, "");
        Result simulatedCable = TrelkOverSimulatedCable({"identify"}, {});
        EXPECT_EQ(simulatedCable.code, 0);
    }
    // Within the tolerance the radio reads every byte.
    Result close = Trelk({"identify"}, {{"TRELK_FTDI_EMULATOR_RADIO_BAUD", "16800"}});
    EXPECT_EQ(close.code, 0) << close.err;
}

// --- a pulled cable ----------------------------------------------------------------------------

TEST_F(UsbCable, APulledCableFailsLikeTheSimulatedOneAndTheNextCommandWorks)
{
    // The profile differs from the radio, so the write sends everything.
    std::string text = ProfileText(TemplateProfile("KUD41904"));
    text = std::regex_replace(text, std::regex("powerupString=\"[^\"]*\""), "powerupString=\"PULLED\"");
    std::ofstream(Path("changed.ky0"), std::ios::binary) << text;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* usbFault;   // the USB device goes after this many bytes out ...
        const char* radioFault; // ... as the simulated cable goes after this many answer bytes
    };
    const Case cases[] = {
        {"mid-read", {"read", "-o", Path("x.ky0")}, "unplug:150", "pull:900"},
        {"mid-write", {"--yes", "write", Path("changed.ky0")}, "unplug:800", "pull:900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pid_t radio = StartRadio(TemplateImage("KUD41904"), {"--fault", c.radioFault});
        Result simulated = TrelkOverSimulatedCable(c.args);
        EXPECT_EQ(simulated.code, 1) << simulated.err;
        StopRadio(radio);

        radio = StartRadio(TemplateImage("KUD41904"));
        Result usb = Trelk(c.args, {{"TRELK_FTDI_EMULATOR_FAULT", c.usbFault}});
        EXPECT_EQ(usb.code, 1) << usb.err;
        EXPECT_EQ(ErrorLines(usb.err), ErrorLines(simulated.err));
        EXPECT_NE(ReadAll(Path("usb.log")).find("0 gone unplugged after"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(Path("x.ky0")));
        // Plugged in again, the cable works.
        Result identify = Trelk({"identify"});
        EXPECT_EQ(identify.code, 0) << identify.err;
        EXPECT_NE(identify.out.find("KUD41904"), std::string::npos);
        StopRadio(radio);
    }
}

} // namespace
} // namespace trelk
