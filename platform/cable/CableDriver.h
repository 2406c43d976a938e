#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace trelk::cable {

// Status codes of the driver calls. The numbering follows the vendor driver library that
// the radio tools were first built on, so a stored status reads the same everywhere.
enum CableStatus : int {
    kCableOk = 0,
    kCableInvalidHandle = 1,
    kCableDeviceNotFound = 2,
    kCableDeviceNotOpened = 3,
    kCableIoError = 4,
    kCableInsufficientResources = 5,
    kCableInvalidParameter = 6,
    kCableInvalidBaudRate = 7,
    kCableOtherError = 18,
    // Not one of the vendor library's codes (numbered clear of them): the system refused
    // access to the device, as when the user may not open its device node.
    kCableNoPermission = 64,
};

// Arguments of the line settings, with the driver library's values.
constexpr std::uint8_t kWordLength8 = 8;
constexpr std::uint8_t kWordLength7 = 7;
constexpr std::uint8_t kStopBits1 = 0;
constexpr std::uint8_t kStopBits2 = 2;
constexpr std::uint8_t kParityNone = 0;
constexpr std::uint8_t kParityOdd = 1;
constexpr std::uint8_t kParityEven = 2;
constexpr std::uint8_t kParityMark = 3;
constexpr std::uint8_t kParitySpace = 4;
constexpr std::uint16_t kFlowNone = 0x0000;
constexpr std::uint16_t kFlowRtsCts = 0x0100;
constexpr std::uint16_t kFlowDtrDsr = 0x0200;
constexpr std::uint16_t kFlowXonXoff = 0x0400;
constexpr std::uint32_t kPurgeRx = 1;
constexpr std::uint32_t kPurgeTx = 2;

// One opened device. Reads follow the classic serial-cable semantics the link relies on: a
// read returns when the count has arrived or the read time-out has passed, with whatever
// arrived (kCableOk and fewer bytes on a time-out).
class ICableDevice {
public:
    virtual ~ICableDevice() = default;
    virtual CableStatus SetBaudRate(std::uint32_t baud) = 0;
    virtual CableStatus SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                               std::uint8_t parity) = 0;
    virtual CableStatus SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff) = 0;
    virtual CableStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
    virtual CableStatus Purge(std::uint32_t mask) = 0;
    virtual CableStatus Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) = 0;
    virtual CableStatus Write(const std::uint8_t* buffer, std::uint32_t count,
                              std::uint32_t& written) = 0;
    // Releases the device; the object is of no further use afterwards.
    virtual CableStatus Close() = 0;
};

// The attached devices of one kind of cable access: counted, described and opened by index.
class ICableDriver {
public:
    virtual ~ICableDriver() = default;
    virtual CableStatus CountDevices(std::uint32_t& count) = 0;
    // The device description of the device at index (its product string).
    virtual CableStatus GetDescription(std::uint32_t index, std::string& description) = 0;
    virtual CableStatus Open(std::uint32_t index, std::unique_ptr<ICableDevice>& device) = 0;
};

// True when some attached device cannot be described or opened because the system refuses
// this user access to it (the cable's device permissions are missing).
bool AnyDeviceRefusesAccess(ICableDriver& driver);

// Makes the driver a TRELK_CABLE value names: "ftdi" (USB cables, the default and what an
// empty value means) or "sim:DIR" (every Unix socket in DIR is one attached cable). An
// unknown value gives nothing.
std::shared_ptr<ICableDriver> CreateCableDriver(const std::string& choice);

// The process's driver: the one set last by SetDefaultCableDriver, else the one made once
// from the TRELK_CABLE environment variable (or the USB driver when that is unknown: the
// desktop program says so at start, trelkctl refuses to go on).
std::shared_ptr<ICableDriver> DefaultCableDriver();
void SetDefaultCableDriver(std::shared_ptr<ICableDriver> driver);

} // namespace trelk::cable
