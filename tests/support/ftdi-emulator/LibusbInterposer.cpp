// The libusb-1.0 entry points, answered by the emulated bus instead of the host's USB stack.
// Loaded with LD_PRELOAD, these definitions come before the real library's for every caller
// (libftdi1 and the program itself). Every function that libftdi1 imports is here, so no
// emulated handle ever reaches the real library.

#include "tests/support/ftdi-emulator/EmulatedBus.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <set>
#include <thread>

#include <libusb.h>

using trelk::ftdiemu::EmulatedBus;
using trelk::ftdiemu::EmulatedChip;

// A context carries no state: the bus and the transfer queue belong to the whole process, so
// handling events on one context also runs transfers submitted under another.
struct libusb_context {
    int unused = 0;
};

// A reference-counted view of one cable. Each device listing creates new objects, so pointers from
// two listings differ even for the same cable. The count starts at 1 for the reference that the
// list hands out.
struct libusb_device {
    std::shared_ptr<EmulatedChip> chip;
    std::uint8_t address = 0;
    std::atomic<int> references{1};
};

// An open handle owns one reference to its device, taken in libusb_open and dropped in
// libusb_close, so the caller may free the device list while the handle is in use.
struct libusb_device_handle {
    libusb_device* device = nullptr;
    bool autoDetach = false;
};

namespace {

// The configuration descriptor with everything it points to, freed as one block.
struct ConfigBlock {
    // Has to stay the first member, because callers get and hand back only a pointer to it.
    libusb_config_descriptor config;
    libusb_interface interface;
    libusb_interface_descriptor alt;
    libusb_endpoint_descriptor endpoints[2];
};

// Guards the two containers below. It is released before a chip moves data or a callback runs, so
// a callback can submit or cancel transfers without deadlock.
std::mutex g_asyncMutex;
std::deque<libusb_transfer*> g_pending;
// Marks for transfers that were cancelled while still queued. They stay in g_pending, so their
// callback still runs, with the cancelled status, when events are handled.
std::set<libusb_transfer*> g_cancelled;

EmulatedBus& Bus()
{
    return EmulatedBus::Instance();
}

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Trace(const char* format, ...)
{
    // Checked first so that untraced calls skip the formatting.
    if (!Bus().Log().Tracing())
        return;
    // vsnprintf cuts a longer line to 255 characters and the terminator.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Bus().Log().Trace(text);
}

// The callers can return only a libusb error code, so the reason for a failure is printed here.
bool RefreshBus()
{
    std::string error;
    if (Bus().Refresh(error))
        return true;
    std::fprintf(stderr, "ftdi-emulator: %s\n", error.c_str());
    return false;
}

// Gives null for a null handle, which the asynchronous transfer code reports as
// LIBUSB_ERROR_NO_DEVICE.
EmulatedChip* ChipOf(libusb_device_handle* handle)
{
    return handle && handle->device ? handle->device->chip.get() : nullptr;
}

void Unreference(libusb_device* device)
{
    // fetch_sub returns the count before the subtraction, so exactly one thread sees 1 and deletes
    // the device.
    if (device && device->references.fetch_sub(1) == 1)
        delete device;
}

// Translates the code a bulk transfer returns into the status an asynchronous caller reads in its
// callback. Codes without a case of their own, such as LIBUSB_ERROR_IO, become
// LIBUSB_TRANSFER_ERROR.
libusb_transfer_status StatusOf(int result)
{
    switch (result) {
    case 0:
        return LIBUSB_TRANSFER_COMPLETED;
    case LIBUSB_ERROR_TIMEOUT:
        return LIBUSB_TRANSFER_TIMED_OUT;
    case LIBUSB_ERROR_NO_DEVICE:
        return LIBUSB_TRANSFER_NO_DEVICE;
    case LIBUSB_ERROR_PIPE:
        return LIBUSB_TRANSFER_STALL;
    default:
        return LIBUSB_TRANSFER_ERROR;
    }
}

// Runs the submitted transfers (one after the other, in submission order) and calls back.
int RunPendingTransfers(const timeval* tv, int* completed)
{
    // The whole queue is taken at once, so a transfer that a callback submits again waits for the
    // next call. Otherwise a callback that keeps resubmitting could hold this loop forever.
    std::deque<libusb_transfer*> batch;
    {
        std::lock_guard<std::mutex> lock(g_asyncMutex);
        batch.swap(g_pending);
    }
    if (batch.empty()) {
        // With nothing queued the call sleeps briefly, so a caller's event loop does not spin. No
        // timeval means 10 ms, and longer waits are capped: 0 s and 250000 us gives 250, cut to
        // 100 ms. A transfer submitted during the sleep is picked up by the next call.
        const long ms = tv ? tv->tv_sec * 1000 + tv->tv_usec / 1000 : 10;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 100L)));
        return 0;
    }
    for (libusb_transfer* transfer : batch) {
        bool cancelled = false;
        {
            std::lock_guard<std::mutex> lock(g_asyncMutex);
            // erase both tests and clears the mark, so the same transfer is not taken as cancelled
            // when it is submitted again.
            cancelled = g_cancelled.erase(transfer) > 0;
        }
        transfer->actual_length = 0;
        if (cancelled) {
            transfer->status = LIBUSB_TRANSFER_CANCELLED;
        } else {
            // The data moves here, on the thread that handles events; submitting only queued the
            // transfer.
            EmulatedChip* chip = ChipOf(transfer->dev_handle);
            const int result =
                chip ? chip->BulkTransfer(transfer->endpoint, transfer->buffer, transfer->length,
                                          &transfer->actual_length, transfer->timeout)
                     : LIBUSB_ERROR_NO_DEVICE;
            transfer->status = StatusOf(result);
        }
        // Read before the callback, which may itself free the transfer when this flag is not set.
        // After such a callback the transfer must not be touched.
        const bool freeAfter = (transfer->flags & LIBUSB_TRANSFER_FREE_TRANSFER) != 0;
        if (transfer->callback)
            transfer->callback(transfer);
        if (freeAfter)
            libusb_free_transfer(transfer);
        if (completed && *completed)
            break;
    }
    return 0;
}

} // namespace

extern "C" {

// Lets a test program tell that the emulator is loaded (it finds this with dlsym).
int trelk_ftdi_emulator_loaded()
{
    return 1;
}

int LIBUSB_CALL libusb_init(libusb_context** context)
{
    // The bus is refreshed before the context is allocated, so a failure leaves nothing to free
    // and *context unchanged. A null context asks for libusb's default one, which needs no object
    // here.
    if (!RefreshBus())
        return LIBUSB_ERROR_OTHER;
    if (context)
        *context = new libusb_context;
    Trace("libusb_init() = 0");
    return 0;
}

void LIBUSB_CALL libusb_exit(libusb_context* context)
{
    Trace("libusb_exit()");
    delete context;
}

void LIBUSB_CALL libusb_set_debug(libusb_context*, int) {}

int LIBUSB_CALL libusb_set_option(libusb_context*, enum libusb_option, ...)
{
    // Options are accepted without effect, and their extra arguments are not read.
    return 0;
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    // Refreshing at each listing lets a program that scans again see the current state of the bus.
    if (!RefreshBus())
        return LIBUSB_ERROR_OTHER;
    const std::vector<EmulatedBus::Cable> cables = Bus().Present();
    // The extra slot holds the null that libusb_free_device_list stops at: two cables give an
    // array of three, and the returned count is still 2.
    auto* devices = new libusb_device*[cables.size() + 1];
    for (std::size_t i = 0; i < cables.size(); ++i) {
        devices[i] = new libusb_device;
        devices[i]->chip = cables[i].chip;
        devices[i]->address = cables[i].address;
    }
    devices[cables.size()] = nullptr;
    *list = devices;
    Trace("libusb_get_device_list() = %zu", cables.size());
    return static_cast<ssize_t>(cables.size());
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unrefDevices)
{
    if (!list)
        return;
    // Without unrefDevices only the array is freed, and the caller still owes one
    // libusb_unref_device for each device.
    if (unrefDevices)
        for (libusb_device** device = list; *device; ++device)
            Unreference(*device);
    delete[] list;
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* device)
{
    device->references.fetch_add(1);
    return device;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* device)
{
    Unreference(device);
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device*)
{
    // Cables share one bus number, so a caller has to tell them apart by port or address.
    return 1;
}

uint8_t LIBUSB_CALL libusb_get_port_number(libusb_device* device)
{
    // Cable index 0 becomes port 1, because libusb uses port 0 for "not available".
    return static_cast<uint8_t>(device->chip->Index() + 1);
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* device)
{
    return device->address;
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    *descriptor = device->chip->DeviceDescriptor();
    return 0;
}

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device*, uint8_t configIndex,
                                             libusb_config_descriptor** config)
{
    Trace("libusb_get_config_descriptor(%u)", configIndex);
    // There is a single configuration, the same for each cable, so the device argument is not
    // used.
    if (configIndex != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    // The caller owns the block and gives it back through libusb_free_config_descriptor.
    auto* block = new ConfigBlock;
    EmulatedChip::FillConfiguration(block->config, block->interface, block->alt, block->endpoints);
    *config = &block->config;
    return 0;
}

int LIBUSB_CALL libusb_get_active_config_descriptor(libusb_device* device, libusb_config_descriptor** config)
{
    return libusb_get_config_descriptor(device, 0, config);
}

int LIBUSB_CALL libusb_get_config_descriptor_by_value(libusb_device* device, uint8_t value,
                                                      libusb_config_descriptor** config)
{
    // Configuration values count from 1 and indexes from 0, so value 1 is the descriptor at index
    // 0.
    return value == 1 ? libusb_get_config_descriptor(device, 0, config) : LIBUSB_ERROR_NOT_FOUND;
}

void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* config)
{
    // config is the first member of its block.
    delete reinterpret_cast<ConfigBlock*>(config);
}

int LIBUSB_CALL libusb_open(libusb_device* device, libusb_device_handle** handle)
{
    // The chip decides first: when it refuses, no handle is made, no reference is taken and
    // *handle stays unchanged.
    const int result = device->chip->Open();
    Trace("libusb_open(cable %d) = %d", device->chip->Index(), result);
    if (result != 0)
        return result;
    *handle = new libusb_device_handle;
    (*handle)->device = libusb_ref_device(device);
    return 0;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* handle)
{
    if (!handle)
        return;
    Trace("libusb_close(cable %d)", handle->device->chip->Index());
    // The chip is closed before the reference is dropped, since that may delete the device and
    // with it the way to the chip.
    handle->device->chip->Close();
    Unreference(handle->device);
    delete handle;
}

libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* handle)
{
    // No reference is added, so a caller that keeps the device after closing the handle has to
    // take its own.
    return handle->device;
}

int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* handle, int* configuration)
{
    const int result = ChipOf(handle)->GetConfiguration(*configuration);
    Trace("libusb_get_configuration() = %d (%d)", result, *configuration);
    return result;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* handle, int configuration)
{
    const int result = ChipOf(handle)->SetConfiguration(configuration);
    Trace("libusb_set_configuration(%d) = %d", configuration, result);
    return result;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* handle, int interface)
{
    const int result = ChipOf(handle)->ClaimInterface(interface, handle->autoDetach);
    Trace("libusb_claim_interface(%d) = %d", interface, result);
    return result;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* handle, int interface)
{
    const int result = ChipOf(handle)->ReleaseInterface(interface, handle->autoDetach);
    Trace("libusb_release_interface(%d) = %d", interface, result);
    return result;
}

int LIBUSB_CALL libusb_kernel_driver_active(libusb_device_handle* handle, int interface)
{
    const int result = ChipOf(handle)->KernelDriverActive(interface);
    Trace("libusb_kernel_driver_active(%d) = %d", interface, result);
    return result;
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle* handle, int interface)
{
    const int result = ChipOf(handle)->DetachKernelDriver(interface);
    Trace("libusb_detach_kernel_driver(%d) = %d", interface, result);
    return result;
}

int LIBUSB_CALL libusb_attach_kernel_driver(libusb_device_handle* handle, int interface)
{
    const int result = ChipOf(handle)->AttachKernelDriver(interface);
    Trace("libusb_attach_kernel_driver(%d) = %d", interface, result);
    return result;
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle* handle, int enable)
{
    Trace("libusb_set_auto_detach_kernel_driver(%d)", enable);
    // The flag is kept in the handle and passed along with each claim and release, so changing it
    // affects only later calls.
    handle->autoDetach = enable != 0;
    return 0;
}

int LIBUSB_CALL libusb_reset_device(libusb_device_handle* handle)
{
    // Nothing on the chip is reset; the call only tells whether the cable is still there.
    return ChipOf(handle)->Gone() ? LIBUSB_ERROR_NO_DEVICE : 0;
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* handle, uint8_t requestType, uint8_t request,
                                        uint16_t value, uint16_t index, unsigned char* data, uint16_t length,
                                        unsigned int timeout)
{
    // The timeout appears in the trace but is not passed to the chip.
    const int result = ChipOf(handle)->ControlTransfer(requestType, request, value, index, data, length);
    Trace("libusb_control_transfer(type 0x%02x, request 0x%02x, value 0x%04x, index 0x%04x, length %u, "
          "timeout %u) = %d",
          requestType, request, value, index, length, timeout, result);
    return result;
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                     unsigned char* data, int length, int* transferred, unsigned int timeout)
{
    // A local count lets the caller pass a null transferred, and it is reported on failure too, so
    // bytes moved before an error are not lost.
    int done = 0;
    const int result = ChipOf(handle)->BulkTransfer(endpoint, data, length, &done, timeout);
    if (transferred)
        *transferred = done;
    Trace("libusb_bulk_transfer(endpoint 0x%02x, length %d, timeout %u) = %d (%d bytes)", endpoint, length,
          timeout, result, done);
    return result;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index,
                                                   unsigned char* data, int length)
{
    // String index 0 is the table of language codes, not a text, and a length below 1 leaves no
    // room for the terminator.
    if (index == 0 || length <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    unsigned char raw[255];
    EmulatedChip* chip = ChipOf(handle);
    // The text has to be requested in a language the device offers, so the language table comes
    // first. It needs 4 bytes: a 2-byte header and one code, low byte first, so 0x09 0x04 reads as
    // 0x0409.
    int n = chip->ControlTransfer(LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR, LIBUSB_DT_STRING << 8, 0,
                                  raw, sizeof raw);
    if (n < 4)
        return n < 0 ? n : LIBUSB_ERROR_IO;
    const uint16_t language = static_cast<uint16_t>(raw[2] | (raw[3] << 8));
    n = chip->ControlTransfer(LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
                              static_cast<uint16_t>((LIBUSB_DT_STRING << 8) | index), language, raw,
                              sizeof raw);
    if (n < 2)
        return n < 0 ? n : LIBUSB_ERROR_IO;
    // raw[0] is the length the descriptor claims. If it exceeded the n bytes received, the loop
    // below would read bytes that this answer did not fill.
    if (raw[1] != LIBUSB_DT_STRING || raw[0] > n)
        return LIBUSB_ERROR_IO;
    int out = 0;
    // Each two-byte character becomes one output byte, with '?' for anything beyond ASCII. A
    // 10-byte descriptor holds four characters; with length 4, three are copied and the last place
    // is kept for the terminator, which the result does not count.
    for (int i = 2; i + 1 < raw[0] && out < length - 1; i += 2)
        data[out++] = (raw[i + 1] == 0 && raw[i] < 0x80) ? raw[i] : '?';
    data[out] = 0;
    Trace("libusb_get_string_descriptor_ascii(%u) = %d", index, out);
    return out;
}

struct libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int isoPackets)
{
    if (isoPackets < 0)
        return nullptr;
    // The packet descriptors lie directly behind the transfer in the same block. calloc clears the
    // flags and the callback, so a new transfer frees nothing by itself and calls nobody until the
    // caller fills it in.
    const std::size_t size = sizeof(libusb_transfer) + sizeof(libusb_iso_packet_descriptor) * isoPackets;
    auto* transfer = static_cast<libusb_transfer*>(std::calloc(1, size));
    if (transfer)
        transfer->num_iso_packets = isoPackets;
    return transfer;
}

void LIBUSB_CALL libusb_free_transfer(struct libusb_transfer* transfer)
{
    if (!transfer)
        return;
    // The buffer must come from malloc or a relative when this flag is set, since it goes to free.
    if (transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER)
        std::free(transfer->buffer);
    std::free(transfer);
}

int LIBUSB_CALL libusb_submit_transfer(struct libusb_transfer* transfer)
{
    EmulatedChip* chip = ChipOf(transfer->dev_handle);
    // A refusal here means the transfer was never queued, so no callback will follow.
    if (!chip || chip->Gone())
        return LIBUSB_ERROR_NO_DEVICE;
    // RunPendingTransfers can carry out only bulk transfers, so other types are turned away before
    // they are queued.
    if (transfer->type != LIBUSB_TRANSFER_TYPE_BULK)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(g_asyncMutex);
    // Only the pointer is queued, so the transfer and its buffer must stay valid until the
    // callback has run.
    g_pending.push_back(transfer);
    return 0;
}

int LIBUSB_CALL libusb_cancel_transfer(struct libusb_transfer* transfer)
{
    std::lock_guard<std::mutex> lock(g_asyncMutex);
    // This also applies once event handling has taken the transfer from the queue: it then runs to
    // its normal end.
    if (std::find(g_pending.begin(), g_pending.end(), transfer) == g_pending.end())
        return LIBUSB_ERROR_NOT_FOUND;
    // The transfer is still in use after this returns; the caller has to keep handling events
    // until the callback reports the cancellation.
    g_cancelled.insert(transfer);
    return 0;
}

int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context*, struct timeval* tv, int* completed)
{
    return RunPendingTransfers(tv, completed);
}

int LIBUSB_CALL libusb_handle_events_timeout(libusb_context*, struct timeval* tv)
{
    return RunPendingTransfers(tv, nullptr);
}

int LIBUSB_CALL libusb_handle_events(libusb_context*)
{
    // With nothing queued this returns after about 10 ms instead of waiting for an event, so
    // callers have to loop.
    return RunPendingTransfers(nullptr, nullptr);
}

int LIBUSB_CALL libusb_handle_events_completed(libusb_context*, int* completed)
{
    return RunPendingTransfers(nullptr, completed);
}

} // extern "C"
