#include "platform/cable/FtdiCableDriver.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <ftdi.h>
#include <libusb.h>

namespace trelk::cable {

namespace {

using Clock = std::chrono::steady_clock;

struct ContextDeleter {
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using ContextPtr = std::unique_ptr<ftdi_context, ContextDeleter>;

// Runs `visit` over the FTDI devices of a fresh enumeration, in bus order, with their
// position among them; stops when it returns true. Gives false when USB cannot be listed.
bool ForEachFtdiDevice(ftdi_context* context,
                       const std::function<bool(libusb_device*, std::uint32_t)>& visit)
{
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(context->usb_ctx, &list);
    if (n < 0)
        return false;
    std::uint32_t position = 0;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0)
            continue;
        if (descriptor.idVendor != FtdiCableDriver::kVendorId)
            continue;
        if (visit(list[i], position++))
            break;
    }
    libusb_free_device_list(list, 1);
    return true;
}

// libftdi1 reports every failed open alike; libusb tells whether access was refused.
bool AccessRefused(libusb_device* device)
{
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(device, &handle);
    if (result == 0)
        libusb_close(handle);
    return result == LIBUSB_ERROR_ACCESS;
}

class FtdiCableDevice final : public ICableDevice {
public:
    explicit FtdiCableDevice(ContextPtr context) : m_context(std::move(context)) {}
    ~FtdiCableDevice() override { Close(); }

    CableStatus SetBaudRate(std::uint32_t baud) override
    {
        if (!m_context)
            return kCableInvalidHandle;
        if (baud == 0 || ftdi_set_baudrate(m_context.get(), static_cast<int>(baud)) < 0)
            return kCableInvalidBaudRate;
        return kCableOk;
    }

    CableStatus SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                       std::uint8_t parity) override
    {
        if (!m_context)
            return kCableInvalidHandle;
        if ((wordLength != kWordLength7 && wordLength != kWordLength8)
            || (stopBits != kStopBits1 && stopBits != kStopBits2) || parity > kParitySpace)
            return kCableInvalidParameter;
        auto bits = wordLength == kWordLength8 ? BITS_8 : BITS_7;
        auto stop = stopBits == kStopBits2 ? STOP_BIT_2 : STOP_BIT_1;
        auto par = static_cast<ftdi_parity_type>(parity);
        return ftdi_set_line_property(m_context.get(), bits, stop, par) < 0 ? kCableIoError : kCableOk;
    }

    CableStatus SetFlowControl(std::uint16_t mode, std::uint8_t xon, std::uint8_t xoff) override
    {
        if (!m_context)
            return kCableInvalidHandle;
        int result = 0;
        switch (mode) {
        case kFlowNone: result = ftdi_setflowctrl(m_context.get(), SIO_DISABLE_FLOW_CTRL); break;
        case kFlowRtsCts: result = ftdi_setflowctrl(m_context.get(), SIO_RTS_CTS_HS); break;
        case kFlowDtrDsr: result = ftdi_setflowctrl(m_context.get(), SIO_DTR_DSR_HS); break;
        case kFlowXonXoff: result = ftdi_setflowctrl_xonxoff(m_context.get(), xon, xoff); break;
        default: return kCableInvalidParameter;
        }
        return result < 0 ? kCableIoError : kCableOk;
    }

    CableStatus SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override
    {
        if (!m_context)
            return kCableInvalidHandle;
        m_readMs = readMs;
        m_writeMs = writeMs;
        // A USB transfer never waits longer than the whole read or write may take.
        m_context->usb_read_timeout = static_cast<int>(readMs > 0 ? readMs : 1);
        m_context->usb_write_timeout = static_cast<int>(writeMs > 0 ? writeMs : 1);
        return kCableOk;
    }

    CableStatus Purge(std::uint32_t mask) override
    {
        if (!m_context)
            return kCableInvalidHandle;
        if ((mask & kPurgeRx) && ftdi_tciflush(m_context.get()) < 0)
            return kCableIoError;
        if ((mask & kPurgeTx) && ftdi_tcoflush(m_context.get()) < 0)
            return kCableIoError;
        return kCableOk;
    }

    // ftdi_read_data returns as soon as a USB packet carried no data (the chip sends its
    // status every latency period), so the count is collected against a deadline here.
    CableStatus Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
    {
        got = 0;
        if (!m_context)
            return kCableInvalidHandle;
        auto deadline = Clock::now() + std::chrono::milliseconds(m_readMs);
        while (got < count) {
            int n = ftdi_read_data(m_context.get(), buffer + got, static_cast<int>(count - got));
            // A USB transfer that timed out brought nothing; only the deadline ends the read.
            if (n == LIBUSB_ERROR_TIMEOUT)
                n = 0;
            if (n < 0)
                return kCableIoError;
            got += static_cast<std::uint32_t>(n);
            if (got < count && Clock::now() >= deadline)
                break;
        }
        return kCableOk;
    }

    CableStatus Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override
    {
        written = 0;
        if (!m_context)
            return kCableInvalidHandle;
        // ftdi_write_data tells nothing of the bytes taken when a USB transfer times out, so the
        // chunks go out here: a time-out gives the bytes taken so far, as a serial write with a
        // time-out does, and the link sends the frame again instead of giving up.
        const std::uint32_t chunk = std::max(1u, m_context->writebuffer_chunksize);
        while (written < count) {
            int moved = 0;
            const int size = static_cast<int>(std::min(count - written, chunk));
            // libftdi1 names endpoints from the chip's side: in_ep is the one the chip takes data on.
            const int result = libusb_bulk_transfer(m_context->usb_dev, static_cast<unsigned char>(m_context->in_ep),
                                                    const_cast<std::uint8_t*>(buffer + written), size, &moved,
                                                    m_context->usb_write_timeout);
            written += static_cast<std::uint32_t>(std::max(moved, 0));
            if (result == LIBUSB_ERROR_TIMEOUT)
                return kCableOk;
            if (result < 0)
                return kCableIoError;
        }
        return kCableOk;
    }

    CableStatus Close() override
    {
        if (!m_context)
            return kCableInvalidHandle;
        int result = ftdi_usb_close(m_context.get());
        m_context.reset();
        return result < 0 ? kCableIoError : kCableOk;
    }

private:
    ContextPtr m_context;
    std::uint32_t m_readMs = 0;
    std::uint32_t m_writeMs = 0;
};

} // namespace

CableStatus FtdiCableDriver::CountDevices(std::uint32_t& count)
{
    count = 0;
    ContextPtr context(ftdi_new());
    if (!context)
        return kCableInsufficientResources;
    bool listed = ForEachFtdiDevice(context.get(), [&](libusb_device*, std::uint32_t) {
        ++count;
        return false;
    });
    return listed ? kCableOk : kCableIoError;
}

CableStatus FtdiCableDriver::GetDescription(std::uint32_t index, std::string& description)
{
    description.clear();
    ContextPtr context(ftdi_new());
    if (!context)
        return kCableInsufficientResources;
    CableStatus status = kCableDeviceNotFound;
    ForEachFtdiDevice(context.get(), [&](libusb_device* device, std::uint32_t position) {
        if (position != index)
            return false;
        char text[64] = {};
        if (ftdi_usb_get_strings(context.get(), device, nullptr, 0, text, sizeof text, nullptr, 0) < 0) {
            status = AccessRefused(device) ? kCableNoPermission : kCableIoError;
        } else {
            text[sizeof text - 1] = '\0';
            description = text;
            status = kCableOk;
        }
        return true;
    });
    return status;
}

CableStatus FtdiCableDriver::Open(std::uint32_t index, std::unique_ptr<ICableDevice>& device)
{
    device.reset();
    ContextPtr context(ftdi_new());
    if (!context)
        return kCableInsufficientResources;
    context->module_detach_mode = AUTO_DETACH_SIO_MODULE;
    CableStatus status = kCableDeviceNotFound;
    ForEachFtdiDevice(context.get(), [&](libusb_device* usbDevice, std::uint32_t position) {
        if (position != index)
            return false;
        if (ftdi_usb_open_dev(context.get(), usbDevice) == 0)
            status = kCableOk;
        else
            status = AccessRefused(usbDevice) ? kCableNoPermission : kCableDeviceNotOpened;
        return true;
    });
    if (status != kCableOk)
        return status;
    // Chips too old for a latency timer still work, only slower.
    ftdi_set_latency_timer(context.get(), kLatencyMs);
    device = std::make_unique<FtdiCableDevice>(std::move(context));
    return kCableOk;
}

} // namespace trelk::cable
