#include "tests/support/ftdi-emulator/EmulatedChip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace trelk::ftdiemu {

namespace {

// Vendor requests of the chip.
constexpr std::uint8_t kReset = 0x00;
constexpr std::uint8_t kModemControl = 0x01;
constexpr std::uint8_t kFlowControl = 0x02;
constexpr std::uint8_t kBaudRate = 0x03;
constexpr std::uint8_t kDataCharacteristics = 0x04;
constexpr std::uint8_t kPollModemStatus = 0x05;
constexpr std::uint8_t kEventChar = 0x06;
constexpr std::uint8_t kErrorChar = 0x07;
constexpr std::uint8_t kSetLatency = 0x09;
constexpr std::uint8_t kGetLatency = 0x0A;
constexpr std::uint8_t kBitMode = 0x0B;
constexpr std::uint8_t kReadPins = 0x0C;
constexpr std::uint8_t kReadEeprom = 0x90;

// Values of the reset request: the whole port, or one of its two buffers.
constexpr std::uint16_t kResetPort = 0;
constexpr std::uint16_t kPurgeTransmit = 1;
constexpr std::uint16_t kPurgeReceive = 2;

constexpr std::uint16_t kFlowRtsCts = 0x0100;
constexpr std::uint16_t kFlowDtrDsr = 0x0200;
constexpr std::uint16_t kFlowXonXoff = 0x0400;

// The modem-status byte (CTS, DSR, RI and DCD are not driven by the radio cable) and the
// line-status byte with the transmitter empty.
constexpr std::uint8_t kModemStatus = 0x01;
constexpr std::uint8_t kLineStatusIdle = 0x60;

constexpr int kConfigurationLength = 9 + 9 + 7 + 7;

std::string FirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string Format(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

int CopyOut(const std::vector<std::uint8_t>& bytes, unsigned char* data, std::uint16_t length)
{
    const std::size_t n = std::min<std::size_t>(bytes.size(), length);
    if (n > 0)
        std::memcpy(data, bytes.data(), n);
    return static_cast<int>(n);
}

} // namespace

EmulatedChip::EmulatedChip(int index, std::string socketPath, const EmulatorSettings& settings, EventLog& log)
    : m_index(index), m_socketPath(std::move(socketPath)), m_settings(settings), m_log(log),
      m_line(settings.radioBaud)
{
    m_product = FirstLine(m_socketPath + ".desc");
    char serial[16];
    std::snprintf(serial, sizeof serial, "TK%06d", 1000 + index);
    m_serial = serial;
    m_kernelDriver = settings.faults.kernelDriver;
    m_log.Record(m_index, "plugged " + m_product);
}

EmulatedChip::~EmulatedChip()
{
    DisconnectRadio();
}

bool EmulatedChip::Gone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gone;
}

void EmulatedChip::Unplug(const std::string& why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UnplugLocked(why);
}

void EmulatedChip::UnplugLocked(const std::string& why)
{
    if (m_gone)
        return;
    m_gone = true;
    DisconnectRadio();
    m_log.Record(m_index, "gone " + why);
}

libusb_device_descriptor EmulatedChip::DeviceDescriptor() const
{
    libusb_device_descriptor d{};
    d.bLength = LIBUSB_DT_DEVICE_SIZE;
    d.bDescriptorType = LIBUSB_DT_DEVICE;
    d.bcdUSB = 0x0200;
    d.bMaxPacketSize0 = 8;
    d.idVendor = kVendorId;
    d.idProduct = kProductId;
    d.bcdDevice = kDeviceRelease;
    d.iManufacturer = 1;
    d.iProduct = 2;
    d.iSerialNumber = 3;
    d.bNumConfigurations = 1;
    return d;
}

void EmulatedChip::FillConfiguration(libusb_config_descriptor& config, libusb_interface& interface,
                                     libusb_interface_descriptor& alt,
                                     libusb_endpoint_descriptor (&endpoints)[2])
{
    const std::uint8_t addresses[2] = {kEndpointIn, kEndpointOut};
    for (int i = 0; i < 2; ++i) {
        endpoints[i] = libusb_endpoint_descriptor{};
        endpoints[i].bLength = LIBUSB_DT_ENDPOINT_SIZE;
        endpoints[i].bDescriptorType = LIBUSB_DT_ENDPOINT;
        endpoints[i].bEndpointAddress = addresses[i];
        endpoints[i].bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
        endpoints[i].wMaxPacketSize = kPacketSize;
    }
    alt = libusb_interface_descriptor{};
    alt.bLength = LIBUSB_DT_INTERFACE_SIZE;
    alt.bDescriptorType = LIBUSB_DT_INTERFACE;
    alt.bNumEndpoints = 2;
    alt.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
    alt.bInterfaceSubClass = 0xFF;
    alt.bInterfaceProtocol = 0xFF;
    alt.iInterface = 2;
    alt.endpoint = endpoints;
    interface.altsetting = &alt;
    interface.num_altsetting = 1;
    config = libusb_config_descriptor{};
    config.bLength = LIBUSB_DT_CONFIG_SIZE;
    config.bDescriptorType = LIBUSB_DT_CONFIG;
    config.wTotalLength = kConfigurationLength;
    config.bNumInterfaces = 1;
    config.bConfigurationValue = 1;
    config.bmAttributes = 0xA0; // bus powered, remote wake-up
    config.MaxPower = 45;       // 90 mA
    config.interface = &interface;
}

int EmulatedChip::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (m_settings.faults.accessRefused) {
        m_log.Record(m_index, "open refused: no permission");
        return LIBUSB_ERROR_ACCESS;
    }
    ++m_openHandles;
    return 0;
}

void EmulatedChip::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openHandles > 0 && --m_openHandles == 0 && m_claimed) {
        m_claimed = false;
        DisconnectRadio();
    }
}

int EmulatedChip::GetConfiguration(int& configuration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    configuration = m_configuration;
    return 0;
}

int EmulatedChip::SetConfiguration(int configuration)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (configuration != 1 && configuration != 0 && configuration != -1)
        return LIBUSB_ERROR_NOT_FOUND;
    if (m_claimed || m_kernelDriver)
        return LIBUSB_ERROR_BUSY;
    m_configuration = configuration == 1 ? 1 : 0;
    return 0;
}

int EmulatedChip::ClaimInterface(int interface, bool autoDetach)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface != 0 || m_configuration != 1)
        return LIBUSB_ERROR_NOT_FOUND;
    if (m_kernelDriver) {
        if (!autoDetach) {
            m_log.Record(m_index, "claim refused: the kernel driver is bound");
            return LIBUSB_ERROR_BUSY;
        }
        m_kernelDriver = false;
        m_log.Record(m_index, "kernel driver detached");
    }
    if (!m_claimed) {
        m_claimed = true;
        m_log.Record(m_index, "claimed");
        ConnectRadio();
    }
    return 0;
}

int EmulatedChip::ReleaseInterface(int interface, bool autoDetach)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface != 0 || !m_claimed)
        return LIBUSB_ERROR_NOT_FOUND;
    m_claimed = false;
    DisconnectRadio();
    m_log.Record(m_index, "released after " + std::to_string(m_bytesOut) + " bytes out, " +
                              std::to_string(m_bytesIn) + " bytes in");
    if (autoDetach && m_settings.faults.kernelDriver)
        m_kernelDriver = true; // libusb binds the kernel's driver again
    return 0;
}

int EmulatedChip::KernelDriverActive(int interface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    return m_kernelDriver ? 1 : 0;
}

int EmulatedChip::DetachKernelDriver(int interface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface != 0 || !m_kernelDriver)
        return LIBUSB_ERROR_NOT_FOUND;
    m_kernelDriver = false;
    m_log.Record(m_index, "kernel driver detached");
    return 0;
}

int EmulatedChip::AttachKernelDriver(int interface)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (interface != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    if (m_kernelDriver || m_claimed)
        return LIBUSB_ERROR_BUSY;
    m_kernelDriver = true;
    return 0;
}

int EmulatedChip::ControlTransfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                  std::uint16_t index, unsigned char* data, std::uint16_t length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    switch (requestType & 0x60) {
    case LIBUSB_REQUEST_TYPE_STANDARD:
        return StandardRequest(request, value, index, data, length);
    case LIBUSB_REQUEST_TYPE_VENDOR:
        return VendorRequest(requestType, request, value, index, data, length);
    default:
        return LIBUSB_ERROR_PIPE; // the chip stalls requests it does not know
    }
}

int EmulatedChip::StandardRequest(std::uint8_t request, std::uint16_t value, std::uint16_t,
                                  unsigned char* data, std::uint16_t length)
{
    if (request == LIBUSB_REQUEST_GET_STATUS)
        return CopyOut({0, 0}, data, length);
    if (request != LIBUSB_REQUEST_GET_DESCRIPTOR)
        return LIBUSB_ERROR_PIPE;
    const std::uint8_t type = static_cast<std::uint8_t>(value >> 8);
    if (type == LIBUSB_DT_STRING)
        return StringDescriptor(static_cast<std::uint8_t>(value & 0xFF), data, length);
    if (type == LIBUSB_DT_DEVICE) {
        const libusb_device_descriptor d = DeviceDescriptor();
        return CopyOut({d.bLength, d.bDescriptorType, 0x00, 0x02, 0, 0, 0, d.bMaxPacketSize0, 0x03, 0x04,
                        0x01, 0x60, 0x00, 0x06, 1, 2, 3, 1},
                       data, length);
    }
    if (type == LIBUSB_DT_CONFIG) {
        return CopyOut({9,
                        LIBUSB_DT_CONFIG,
                        kConfigurationLength,
                        0,
                        1,
                        1,
                        0,
                        0xA0,
                        45,
                        9,
                        LIBUSB_DT_INTERFACE,
                        0,
                        0,
                        2,
                        0xFF,
                        0xFF,
                        0xFF,
                        2,
                        7,
                        LIBUSB_DT_ENDPOINT,
                        kEndpointIn,
                        LIBUSB_TRANSFER_TYPE_BULK,
                        kPacketSize,
                        0,
                        0,
                        7,
                        LIBUSB_DT_ENDPOINT,
                        kEndpointOut,
                        LIBUSB_TRANSFER_TYPE_BULK,
                        kPacketSize,
                        0,
                        0},
                       data, length);
    }
    return LIBUSB_ERROR_PIPE;
}

int EmulatedChip::StringDescriptor(std::uint8_t index, unsigned char* data, std::uint16_t length) const
{
    if (index == 0)
        return CopyOut({4, LIBUSB_DT_STRING, 0x09, 0x04}, data, length); // US English only
    const std::string* text = nullptr;
    static const std::string kManufacturer = "FTDI";
    switch (index) {
    case 1:
        text = &kManufacturer;
        break;
    case 2:
        text = &m_product;
        break;
    case 3:
        text = &m_serial;
        break;
    default:
        return LIBUSB_ERROR_PIPE;
    }
    const std::size_t chars = std::min<std::size_t>(text->size(), 126);
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(2 + 2 * chars), LIBUSB_DT_STRING};
    for (std::size_t i = 0; i < chars; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((*text)[i]));
        bytes.push_back(0);
    }
    return CopyOut(bytes, data, length);
}

int EmulatedChip::VendorRequest(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                std::uint16_t index, unsigned char* data, std::uint16_t length)
{
    const bool in = (requestType & LIBUSB_ENDPOINT_IN) != 0;
    if (in) {
        switch (request) {
        case kPollModemStatus:
            return CopyOut({kModemStatus, m_transmit.empty() ? kLineStatusIdle : std::uint8_t{0}}, data,
                           length);
        case kGetLatency:
            return CopyOut({static_cast<std::uint8_t>(Latency().count())}, data, length);
        case kReadPins:
            return CopyOut({0xFF}, data, length);
        case kReadEeprom:
            return CopyOut({0xFF, 0xFF}, data, length); // a blank EEPROM word
        default:
            return LIBUSB_ERROR_PIPE;
        }
    }
    switch (request) {
    case kReset:
        if (value == kResetPort || value == kPurgeTransmit)
            m_transmit.clear();
        if (value == kResetPort || value == kPurgeReceive) {
            if (!Receive())
                return LIBUSB_ERROR_NO_DEVICE;
            m_received.clear();
        }
        if (value == kResetPort)
            m_log.Record(m_index, "reset");
        return 0;
    case kModemControl: {
        const std::uint16_t mask = value >> 8;
        m_modemControl = static_cast<std::uint16_t>((m_modemControl & ~mask) | (value & mask));
        return 0;
    }
    case kFlowControl: {
        m_flow = index & 0xFF00;
        std::string what = "flow none";
        if (m_flow & kFlowRtsCts)
            what = "flow rts-cts";
        else if (m_flow & kFlowDtrDsr)
            what = "flow dtr-dsr";
        else if (m_flow & kFlowXonXoff)
            what = Format("flow xon-xoff xon %.0f xoff %.0f", value & 0xFF, value >> 8);
        m_log.Record(m_index, what);
        return 0;
    }
    case kBaudRate:
        m_line.SetBaudRate(value, index);
        m_log.Record(m_index, Format("baud %.0f divisor %.3f", m_line.BaudRate(),
                                     SerialLine::DecodeDivisor(value, index)));
        return 0;
    case kDataCharacteristics:
        m_line.SetDataCharacteristics(value);
        m_log.Record(m_index, "line " + m_line.Describe());
        return 0;
    case kEventChar:
    case kErrorChar:
        return 0;
    case kSetLatency:
        m_latencyMs = static_cast<std::uint8_t>(value & 0xFF);
        m_log.Record(m_index, "latency " + std::to_string(m_latencyMs));
        return 0;
    case kBitMode:
        m_log.Record(m_index, Format("bitmode mode %.0f mask %.0f", value >> 8, value & 0xFF));
        return 0;
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

std::chrono::milliseconds EmulatedChip::Latency() const
{
    const int ms = m_settings.pinnedLatencyMs ? *m_settings.pinnedLatencyMs : m_latencyMs;
    return std::chrono::milliseconds(std::max(ms, 1));
}

bool EmulatedChip::FlowHoldsTransmitter() const
{
    // The radio cable drives neither CTS nor DSR, so a handshake on either never lets go.
    return (m_flow & (kFlowRtsCts | kFlowDtrDsr)) != 0;
}

int EmulatedChip::BulkTransfer(unsigned char endpoint, unsigned char* data, int length, int* transferred,
                               unsigned int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int scratch = 0;
    int& done = transferred ? *transferred : scratch;
    done = 0;
    if (m_gone)
        return LIBUSB_ERROR_NO_DEVICE;
    if (m_kernelDriver)
        return LIBUSB_ERROR_BUSY;
    if (length < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    if (endpoint == kEndpointIn)
        return BulkIn(data, length, &done, timeoutMs);
    if (endpoint == kEndpointOut)
        return BulkOut(data, length, &done, timeoutMs);
    return LIBUSB_ERROR_NOT_FOUND;
}

int EmulatedChip::BulkIn(unsigned char* data, int length, int* transferred, unsigned int timeoutMs)
{
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline =
        timeoutMs == 0 ? Clock::time_point::max() : start + std::chrono::milliseconds(timeoutMs);
    ++m_inTransfers;
    const auto& stalls = m_settings.faults.inTimeouts;
    if (std::find(stalls.begin(), stalls.end(), m_inTransfers) != stalls.end()) {
        m_log.Record(m_index, "in-timeout transfer " + std::to_string(m_inTransfers));
        std::this_thread::sleep_until(timeoutMs == 0 ? start + std::chrono::seconds(1) : deadline);
        return LIBUSB_ERROR_TIMEOUT;
    }
    const std::uint8_t lineStatus = m_transmit.empty() ? kLineStatusIdle : 0;
    for (;;) {
        if (!Receive())
            return LIBUSB_ERROR_NO_DEVICE;
        const Clock::time_point now = Clock::now();
        const int room = length - *transferred;
        const std::size_t dataPerPacket = kPacketSize - kStatusBytes;
        const bool full = m_received.size() >= dataPerPacket && room >= kPacketSize;
        // A full packet goes at once; a short one (status only, or some data) when the latency
        // timer has run out since the last packet. A short packet ends the transfer.
        if (full || now >= m_lastPacket + Latency()) {
            if (room < kStatusBytes)
                return 0;
            const std::size_t count = std::min<std::size_t>(
                {m_received.size(), dataPerPacket, static_cast<std::size_t>(room - kStatusBytes)});
            unsigned char* packet = data + *transferred;
            packet[0] = kModemStatus;
            packet[1] = lineStatus;
            std::copy_n(m_received.begin(), count, packet + kStatusBytes);
            m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(count));
            *transferred += kStatusBytes + static_cast<int>(count);
            m_bytesIn += count;
            m_lastPacket = now;
            if (!full || *transferred == length)
                return 0;
            continue;
        }
        if (now >= deadline)
            return LIBUSB_ERROR_TIMEOUT;
        WaitForRadio(std::min(m_lastPacket + Latency(), deadline));
    }
}

int EmulatedChip::BulkOut(const unsigned char* data, int length, int* transferred, unsigned int timeoutMs)
{
    const Clock::time_point start = Clock::now();
    ++m_outTransfers;
    const auto& stalls = m_settings.faults.outTimeouts;
    if (std::find(stalls.begin(), stalls.end(), m_outTransfers) != stalls.end()) {
        m_log.Record(m_index, "out-timeout transfer " + std::to_string(m_outTransfers));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(timeoutMs == 0 ? 1000 : timeoutMs));
        return LIBUSB_ERROR_TIMEOUT;
    }
    const std::optional<std::uint64_t>& unplugAfter = m_settings.faults.unplugAfterBytes;
    while (*transferred < length) {
        if (unplugAfter && m_bytesOut >= *unplugAfter) {
            Transmit(timeoutMs);
            UnplugLocked("unplugged after " + std::to_string(m_bytesOut) + " bytes out");
            return LIBUSB_ERROR_NO_DEVICE;
        }
        if (m_transmit.size() >= kTransmitBuffer) {
            if (!Transmit(timeoutMs))
                return LIBUSB_ERROR_NO_DEVICE;
            if (m_transmit.size() >= kTransmitBuffer) {
                // The handshake holds the UART: the chip takes no more until the time-out.
                std::this_thread::sleep_until(start +
                                              std::chrono::milliseconds(timeoutMs == 0 ? 1000 : timeoutMs));
                return LIBUSB_ERROR_TIMEOUT;
            }
        }
        m_transmit.push_back(data[*transferred]);
        ++*transferred;
        ++m_bytesOut;
    }
    return Transmit(timeoutMs) ? 0 : LIBUSB_ERROR_NO_DEVICE;
}

bool EmulatedChip::Transmit(unsigned int timeoutMs)
{
    if (FlowHoldsTransmitter())
        return true;
    if (m_radioFd < 0) {
        m_transmit.clear(); // nothing on the far end of the line
        return true;
    }
    std::vector<std::uint8_t> bytes(m_transmit.begin(), m_transmit.end());
    m_transmit.clear();
    if (!m_line.MatchesRadio())
        std::transform(bytes.begin(), bytes.end(), bytes.begin(), SerialLine::Garble);
    std::size_t sent = 0;
    const int waitMs = timeoutMs == 0 ? 1000 : static_cast<int>(timeoutMs);
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(m_radioFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pfd{m_radioFd, POLLOUT, 0};
            if (::poll(&pfd, 1, waitMs) > 0)
                continue;
        }
        UnplugLocked("the radio's end hung up");
        return false;
    }
    return true;
}

bool EmulatedChip::Receive()
{
    if (m_radioFd < 0)
        return true;
    const bool garble = !m_line.MatchesRadio();
    std::uint8_t buffer[512];
    for (;;) {
        const ssize_t n = ::recv(m_radioFd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                m_received.push_back(garble ? SerialLine::Garble(buffer[i]) : buffer[i]);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The simulator closed its end: the cable was pulled.
        UnplugLocked("the radio's end hung up");
        return false;
    }
}

void EmulatedChip::WaitForRadio(Clock::time_point until)
{
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero())
        return;
    if (m_radioFd < 0) {
        std::this_thread::sleep_until(until);
        return;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd pfd{m_radioFd, POLLIN, 0};
    ::ppoll(&pfd, 1, &wait, nullptr);
}

void EmulatedChip::ConnectRadio()
{
    if (m_radioFd >= 0)
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_socketPath.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        m_log.Record(m_index, "no radio on the line");
        return;
    }
    m_radioFd = fd;
    m_received.clear();
    m_transmit.clear();
}

void EmulatedChip::DisconnectRadio()
{
    if (m_radioFd >= 0) {
        ::close(m_radioFd);
        m_radioFd = -1;
    }
}

} // namespace trelk::ftdiemu
