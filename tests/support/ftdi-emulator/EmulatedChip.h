#pragma once

#include "tests/support/ftdi-emulator/EmulatorSettings.h"
#include "tests/support/ftdi-emulator/EventLog.h"
#include "tests/support/ftdi-emulator/SerialLine.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include <libusb.h>

namespace trelk::ftdiemu {

// One plugged-in cable: a USB-serial chip of the FT232R class whose UART is wired to a radio
// simulator's socket. It answers the standard and vendor control requests, packs received
// bytes into bulk IN packets behind the two modem-status bytes (sent when a packet is full or
// the latency timer expires), passes bulk OUT bytes on to the radio, and fails as told.
// The results are libusb's codes. Used by one thread at a time per call; calls lock.
class EmulatedChip {
public:
    static constexpr std::uint16_t kVendorId = 0x0403;
    static constexpr std::uint16_t kProductId = 0x6001;
    static constexpr std::uint16_t kDeviceRelease = 0x0600; // the chip class's bcdDevice
    static constexpr int kPacketSize = 64;
    static constexpr int kStatusBytes = 2;
    static constexpr std::size_t kTransmitBuffer = 128;
    static constexpr std::uint8_t kEndpointIn = 0x81;
    static constexpr std::uint8_t kEndpointOut = 0x02;

    // The product string is the first line of socketPath + ".desc", as the simulator writes it.
    EmulatedChip(int index, std::string socketPath, const EmulatorSettings& settings, EventLog& log);
    ~EmulatedChip();
    EmulatedChip(const EmulatedChip&) = delete;
    EmulatedChip& operator=(const EmulatedChip&) = delete;

    int Index() const { return m_index; }
    const std::string& SocketPath() const { return m_socketPath; }
    const std::string& Product() const { return m_product; }
    bool Gone() const;
    // Pulls the cable: every later call fails with LIBUSB_ERROR_NO_DEVICE.
    void Unplug(const std::string& why);

    libusb_device_descriptor DeviceDescriptor() const;
    // Fills a configuration with one vendor-class interface and its two 64-byte bulk endpoints.
    static void FillConfiguration(libusb_config_descriptor& config, libusb_interface& interface,
                                  libusb_interface_descriptor& alt,
                                  libusb_endpoint_descriptor (&endpoints)[2]);

    int Open();
    void Close();
    int GetConfiguration(int& configuration);
    int SetConfiguration(int configuration);
    int ClaimInterface(int interface, bool autoDetach);
    int ReleaseInterface(int interface, bool autoDetach);
    int KernelDriverActive(int interface);
    int DetachKernelDriver(int interface);
    int AttachKernelDriver(int interface);
    int ControlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                        std::uint16_t index, unsigned char* data, std::uint16_t length);
    int BulkTransfer(unsigned char endpoint, unsigned char* data, int length, int* transferred,
                     unsigned int timeoutMs);

private:
    using Clock = std::chrono::steady_clock;

    int StandardRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index, unsigned char* data,
                        std::uint16_t length);
    int VendorRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                      std::uint16_t index, unsigned char* data, std::uint16_t length);
    int StringDescriptor(std::uint8_t index, unsigned char* data, std::uint16_t length) const;
    int BulkIn(unsigned char* data, int length, int* transferred, unsigned int timeoutMs);
    int BulkOut(const unsigned char* data, int length, int* transferred, unsigned int timeoutMs);
    // Sends what the UART may send now; false when the radio's end is gone.
    bool Transmit(unsigned int timeoutMs);
    // Takes what the radio sent so far into the receive buffer; false when its end hung up.
    bool Receive();
    void WaitForRadio(Clock::time_point until);
    void ConnectRadio();
    void DisconnectRadio();
    bool FlowHoldsTransmitter() const;
    std::chrono::milliseconds Latency() const;
    void UnplugLocked(const std::string& why);

    const int m_index;
    const std::string m_socketPath;
    const EmulatorSettings m_settings;
    EventLog& m_log;
    std::string m_product;
    std::string m_serial;

    mutable std::mutex m_mutex;
    bool m_gone = false;
    bool m_kernelDriver = false;
    bool m_claimed = false;
    int m_openHandles = 0;
    int m_configuration = 1;
    int m_radioFd = -1;
    SerialLine m_line;
    std::uint16_t m_flow = 0; // flow-control request index, high byte
    std::uint16_t m_modemControl = 0;
    std::uint8_t m_latencyMs = 16;       // the chip's power-up latency timer
    std::deque<std::uint8_t> m_received; // from the radio, waiting for the host
    std::deque<std::uint8_t> m_transmit; // from the host, waiting for the UART
    Clock::time_point m_lastPacket{};
    std::uint64_t m_inTransfers = 0;
    std::uint64_t m_outTransfers = 0;
    std::uint64_t m_bytesOut = 0; // serial bytes the host sent
    std::uint64_t m_bytesIn = 0;  // serial bytes the host received
};

} // namespace trelk::ftdiemu
