// The USB cable driver as the link uses it: the real FtdiCableDriver and the real libftdi1 in
// this process, over the emulated cable chip, against in-process radio simulators. The program
// runs itself again with the emulator preloaded when it was started without it.

#include "platform/cable/FtdiCableDriver.h"
#include "platform/cable/CableDriver.h"
#include "platform/cable/SimCableDriver.h"
#include "sim/RadioImageFile.h"
#include "sim/SimulatorServer.h"

#include "tests/support/ScopedConfig.h"
#include "tests/support/ftdi-emulator/EmulatorRecord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <ftdi.h>
#include <unistd.h>

namespace trelk::cable {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Requests the radio answers, with their answers' lengths (README of the simulator).
const Bytes kStatusRequest = {0xF2, 0x23, 0x09, 0xE1};
const Bytes kFirmwareRequest = {0xF2, 0x23, 0x03, 0xE7};
const Bytes kPrepareRequest = {0xF2, 0x22, 0x16, 0xD5};

const char* const kEmulatorVariables[] = {"TRELK_FTDI_EMULATOR", "TRELK_FTDI_EMULATOR_FAULT",
                                          "TRELK_FTDI_EMULATOR_RADIO_BAUD", "TRELK_FTDI_EMULATOR_LATENCY",
                                          "TRELK_FTDI_EMULATOR_LOG"};

class FtdiCable : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testing::MakeTempDir("trelk-usb");
        for (const char* name : kEmulatorVariables)
            ::unsetenv(name);
        ::setenv("TRELK_FTDI_EMULATOR", Socket("cable0").c_str(), 1);
        ::setenv("TRELK_FTDI_EMULATOR_LOG", (m_dir + "/usb.log").c_str(), 1);
    }

    void TearDown() override
    {
        m_radios.clear();
        for (const char* name : kEmulatorVariables)
            ::unsetenv(name);
        std::filesystem::remove_all(m_dir);
    }

    std::string Socket(const std::string& name) const { return m_dir + "/" + name; }

    sim::SimulatorServer& StartRadio(const std::string& name = "cable0", sim::RadioOptions options = {},
                                     const std::string& description = sim::kDefaultCableDescription)
    {
        sim::ServerOptions server{Socket(name), description};
        m_radios.push_back(std::make_unique<sim::SimulatorServer>(
            sim::RadioImageFile::Load(TRELK_SOURCE_DIR "/data/sim/display-4w.img"), std::move(options),
            server));
        m_radios.back()->Start();
        return *m_radios.back();
    }

    // Opens cable 0 and sets the line up as the radio link does.
    std::unique_ptr<ICableDevice> OpenLine(std::uint32_t baud = 16406, std::uint8_t bits = kWordLength8,
                                           std::uint8_t stop = kStopBits1, std::uint8_t parity = kParityNone)
    {
        std::unique_ptr<ICableDevice> device;
        EXPECT_EQ(m_driver.Open(0, device), kCableOk);
        if (!device)
            return nullptr;
        EXPECT_EQ(device->SetBaudRate(baud), kCableOk);
        EXPECT_EQ(device->SetDataCharacteristics(bits, stop, parity), kCableOk);
        EXPECT_EQ(device->SetFlowControl(kFlowNone, 0, 0), kCableOk);
        EXPECT_EQ(device->SetTimeouts(120, 120), kCableOk);
        return device;
    }

    // Sends a request and reads up to `expect` bytes back (echo and answer).
    static Bytes Exchange(ICableDevice& device, const Bytes& request, std::uint32_t expect,
                          CableStatus* readStatus = nullptr)
    {
        EXPECT_EQ(device.Purge(kPurgeRx | kPurgeTx), kCableOk);
        std::uint32_t written = 0;
        EXPECT_EQ(device.Write(request.data(), static_cast<std::uint32_t>(request.size()), written),
                  kCableOk);
        EXPECT_EQ(written, request.size());
        Bytes answer(expect);
        std::uint32_t got = 0;
        const CableStatus status = device.Read(answer.data(), expect, got);
        if (readStatus)
            *readStatus = status;
        else
            EXPECT_EQ(status, kCableOk);
        answer.resize(got);
        return answer;
    }

    // The same exchange over the simulated cable driver: what the radio says.
    Bytes ExchangeOverSimulatedCable(const Bytes& request, std::uint32_t expect)
    {
        const std::string dir = m_dir + "/simcable";
        std::filesystem::create_directory(dir);
        std::filesystem::create_symlink(Socket("cable0"), dir + "/cable0");
        SimCableDriver driver(dir);
        std::unique_ptr<ICableDevice> device;
        EXPECT_EQ(driver.Open(0, device), kCableOk);
        EXPECT_EQ(device->SetTimeouts(120, 120), kCableOk);
        Bytes answer = Exchange(*device, request, expect);
        device->Close();
        std::filesystem::remove_all(dir);
        return answer;
    }

    std::string LastRecord(const std::string& what) const
    {
        return ftdiemu::LastRecord(m_dir + "/usb.log", what);
    }
    bool Recorded(const std::string& event) const { return ftdiemu::Recorded(m_dir + "/usb.log", event); }

    std::string m_dir;
    FtdiCableDriver m_driver;
    std::vector<std::unique_ptr<sim::SimulatorServer>> m_radios;
};

TEST_F(FtdiCable, ListsEveryChipWithItsProductString)
{
    StartRadio("cable0");
    StartRadio("cable1", {}, "Some Other Gadget");
    ::setenv("TRELK_FTDI_EMULATOR",
             (Socket("cable0") + "," + Socket("cable1") + "," + Socket("absent")).c_str(), 1);
    std::uint32_t count = 0;
    ASSERT_EQ(m_driver.CountDevices(count), kCableOk);
    ASSERT_EQ(count, 2u) << "a socket without a simulator is no cable";
    std::string description;
    EXPECT_EQ(m_driver.GetDescription(0, description), kCableOk);
    EXPECT_EQ(description, "Kyt Dozara Trelk Cable");
    EXPECT_EQ(m_driver.GetDescription(1, description), kCableOk);
    EXPECT_EQ(description, "Some Other Gadget");
    EXPECT_EQ(m_driver.GetDescription(2, description), kCableDeviceNotFound);
    EXPECT_FALSE(AnyDeviceRefusesAccess(m_driver));
}

TEST_F(FtdiCable, LineSetupReachesTheChipAndAnswersMatchTheSimulatedCable)
{
    StartRadio();
    std::unique_ptr<ICableDevice> device = OpenLine();
    ASSERT_TRUE(device);
    EXPECT_EQ(LastRecord("baud"), "16405 divisor 182.875");
    EXPECT_EQ(LastRecord("line"), "8N1");
    EXPECT_EQ(LastRecord("flow"), "none");
    EXPECT_EQ(LastRecord("latency"), std::to_string(FtdiCableDriver::kLatencyMs));
    for (const Bytes& request : {kStatusRequest, kFirmwareRequest, kPrepareRequest}) {
        const Bytes overUsb = Exchange(*device, request, 64);
        EXPECT_GT(overUsb.size(), request.size()) << "the radio answered";
        EXPECT_EQ(Bytes(overUsb.begin(), overUsb.begin() + static_cast<long>(request.size())), request)
            << "the cable's echo comes first";
        device->Close();
        EXPECT_EQ(overUsb, ExchangeOverSimulatedCable(request, 64));
        device = OpenLine();
        ASSERT_TRUE(device);
    }
}

TEST_F(FtdiCable, LineSettingsOffTheRadiosGarbleEveryByte)
{
    struct Case {
        const char* name;
        std::uint32_t baud;
        std::uint8_t bits, stop, parity;
        const char* radioBaud; // empty: the radio's own 16406
        bool answered;
    };
    const Case cases[] = {
        {"the radio's rate", 16406, kWordLength8, kStopBits1, kParityNone, "", true},
        {"2.4 % fast", 16800, kWordLength8, kStopBits1, kParityNone, "", true},
        {"2.6 % slow", 15980, kWordLength8, kStopBits1, kParityNone, "", true},
        {"3.6 % fast", 17000, kWordLength8, kStopBits1, kParityNone, "", false},
        {"3.7 % slow", 15800, kWordLength8, kStopBits1, kParityNone, "", false},
        {"9600 baud", 9600, kWordLength8, kStopBits1, kParityNone, "", false},
        {"a radio at 19200", 16406, kWordLength8, kStopBits1, kParityNone, "19200", false},
        {"the driver at the radio's 19200", 19200, kWordLength8, kStopBits1, kParityNone, "19200", true},
        {"7 data bits", 16406, kWordLength7, kStopBits1, kParityNone, "", false},
        {"2 stop bits", 16406, kWordLength8, kStopBits2, kParityNone, "", false},
        {"even parity", 16406, kWordLength8, kStopBits1, kParityEven, "", false},
    };
    StartRadio();
    const Bytes expected = ExchangeOverSimulatedCable(kStatusRequest, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.radioBaud)
            ::setenv("TRELK_FTDI_EMULATOR_RADIO_BAUD", c.radioBaud, 1);
        else
            ::unsetenv("TRELK_FTDI_EMULATOR_RADIO_BAUD");
        std::unique_ptr<ICableDevice> device = OpenLine(c.baud, c.bits, c.stop, c.parity);
        ASSERT_TRUE(device);
        const Bytes got = Exchange(*device, kStatusRequest, 64);
        if (c.answered) {
            EXPECT_EQ(got, expected);
        } else {
            // The cable's own echo crosses the chip's settings twice and survives; the radio
            // reads garbage and stays silent.
            EXPECT_EQ(got, kStatusRequest);
        }
        device->Close();
    }
}

TEST_F(FtdiCable, AHandshakeTheCableNeverGivesHoldsTheTransmitter)
{
    struct Case {
        std::uint16_t mode;
        const char* recorded;
        bool answered;
    };
    // The radio cable drives neither CTS nor DSR.
    const Case cases[] = {
        {kFlowNone, "none", true},
        {kFlowRtsCts, "rts-cts", false},
        {kFlowDtrDsr, "dtr-dsr", false},
        {kFlowXonXoff, "xon-xoff xon 17 xoff 19", true},
    };
    StartRadio();
    const Bytes expected = ExchangeOverSimulatedCable(kStatusRequest, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        std::unique_ptr<ICableDevice> device = OpenLine();
        ASSERT_TRUE(device);
        EXPECT_EQ(device->SetFlowControl(c.mode, 0x11, 0x13), kCableOk);
        EXPECT_EQ(LastRecord("flow"), c.recorded);
        EXPECT_EQ(Exchange(*device, kStatusRequest, 64), c.answered ? expected : Bytes{});
        device->Close();
    }
}

TEST_F(FtdiCable, ABoundKernelDriverIsDetachedAndARefusedOpenIsToldApart)
{
    struct Case {
        const char* fault;
        CableStatus status; // of describing and of opening
        const char* record;
    };
    const Case cases[] = {
        {"kernel-driver", kCableOk, "kernel driver detached"},
        {"access", kCableNoPermission, "open refused: no permission"},
    };
    StartRadio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ::setenv("TRELK_FTDI_EMULATOR_FAULT", c.fault, 1);
        std::string description;
        EXPECT_EQ(m_driver.GetDescription(0, description), c.status);
        EXPECT_EQ(AnyDeviceRefusesAccess(m_driver), c.status == kCableNoPermission);
        std::unique_ptr<ICableDevice> device;
        EXPECT_EQ(m_driver.Open(0, device), c.status);
        EXPECT_EQ(device != nullptr, c.status == kCableOk);
        EXPECT_TRUE(Recorded(c.record));
    }
}

TEST_F(FtdiCable, TimeOutsGiveFewerBytesNeverAnError)
{
    StartRadio();
    const Bytes expected = ExchangeOverSimulatedCable(kStatusRequest, 64);
    // A read with nothing to read: no bytes after the read time-out, and the line still works.
    std::unique_ptr<ICableDevice> device = OpenLine();
    ASSERT_TRUE(device);
    Bytes buffer(16);
    std::uint32_t got = 99;
    EXPECT_EQ(device->Read(buffer.data(), 16, got), kCableOk);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(Exchange(*device, kStatusRequest, 64), expected);
    device->Close();

    // A bulk IN transfer the chip never answers (its time-out is the whole read's): the read
    // comes back short, and the answer is still there for the next read.
    ::setenv("TRELK_FTDI_EMULATOR_FAULT", "in-timeout:2", 1);
    device = OpenLine();
    ASSERT_TRUE(device);
    Bytes answer = Exchange(*device, kStatusRequest, static_cast<std::uint32_t>(expected.size()));
    Bytes rest(expected.size());
    std::uint32_t more = 0;
    EXPECT_EQ(device->Read(rest.data(), static_cast<std::uint32_t>(expected.size() - answer.size()), more),
              kCableOk);
    answer.insert(answer.end(), rest.begin(), rest.begin() + more);
    EXPECT_EQ(answer, expected);
    device->Close();

    // A bulk OUT transfer the chip never takes: a short write and no error, so the link can
    // send the frame again.
    ::setenv("TRELK_FTDI_EMULATOR_FAULT", "out-timeout:1", 1);
    device = OpenLine();
    ASSERT_TRUE(device);
    std::uint32_t written = 99;
    EXPECT_EQ(device->Write(kStatusRequest.data(), 4, written), kCableOk);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(Exchange(*device, kStatusRequest, 64), expected);
}

TEST_F(FtdiCable, AsynchronousTransfersRunInTheEventCalls)
{
    StartRadio();
    const Bytes expected = ExchangeOverSimulatedCable(kStatusRequest, 64);
    // libftdi1's submitted transfers, straight on the chip: the line set up as the driver does.
    ftdi_context* context = ftdi_new();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(ftdi_usb_open(context, 0x0403, 0x6001), 0) << ftdi_get_error_string(context);
    EXPECT_EQ(context->type, TYPE_R) << "libftdi1 takes the chip for the cable's chip class";
    EXPECT_EQ(ftdi_set_baudrate(context, 16406), 0);
    EXPECT_EQ(ftdi_set_line_property(context, BITS_8, STOP_BIT_1, NONE), 0);
    EXPECT_EQ(ftdi_set_latency_timer(context, 2), 0);
    Bytes request = kStatusRequest;
    ftdi_transfer_control* sent =
        ftdi_write_data_submit(context, request.data(), static_cast<int>(request.size()));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(ftdi_transfer_data_done(sent), static_cast<int>(request.size()));
    Bytes answer(expected.size());
    ftdi_transfer_control* received =
        ftdi_read_data_submit(context, answer.data(), static_cast<int>(answer.size()));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(ftdi_transfer_data_done(received), static_cast<int>(expected.size()));
    EXPECT_EQ(answer, expected);
    EXPECT_EQ(ftdi_usb_close(context), 0);
    ftdi_free(context);
}

TEST_F(FtdiCable, APulledCableFailsEveryLaterCall)
{
    struct Case {
        const char* name;
        const char* usbFault;   // the chip goes once this many bytes went out ...
        const char* radioFault; // ... or the simulator hangs up
    };
    const Case cases[] = {
        {"unplugged mid-write", "unplug:6", ""},
        {"simulator hung up", "", "pull:3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::RadioOptions options;
        if (*c.radioFault)
            options.faults.Add(c.radioFault);
        m_radios.clear();
        StartRadio("cable0", options);
        ::setenv("TRELK_FTDI_EMULATOR", Socket("cable0").c_str(), 1);
        ::setenv("TRELK_FTDI_EMULATOR_FAULT", c.usbFault, 1);
        std::unique_ptr<ICableDevice> device = OpenLine();
        ASSERT_TRUE(device);
        CableStatus readStatus = kCableOk;
        std::uint32_t written = 0;
        EXPECT_EQ(device->Write(kStatusRequest.data(), 4, written), kCableOk);
        Bytes answer(64);
        std::uint32_t got = 0;
        readStatus = device->Read(answer.data(), 64, got);
        CableStatus writeStatus = device->Write(kStatusRequest.data(), 4, written);
        EXPECT_TRUE(readStatus == kCableIoError || writeStatus == kCableIoError);
        EXPECT_EQ(device->Read(answer.data(), 64, got), kCableIoError);
        EXPECT_EQ(device->Purge(kPurgeRx), kCableIoError);
        EXPECT_EQ(device->Close(), kCableIoError);
        std::uint32_t count = 9;
        EXPECT_EQ(m_driver.CountDevices(count), kCableOk);
        EXPECT_EQ(count, 0u) << "the cable is gone";
        ::setenv("TRELK_FTDI_EMULATOR", "", 1); // the next case plugs a new cable in
    }
}

} // namespace
} // namespace trelk::cable

int main(int argc, char** argv)
{
    if (!::dlsym(RTLD_DEFAULT, "trelk_ftdi_emulator_loaded")) {
        ::setenv("LD_PRELOAD", TRELK_FTDI_EMULATOR_PRELOAD, 1);
        ::execv("/proc/self/exe", argv);
        std::perror("cannot run again with the emulated cable chip preloaded");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
