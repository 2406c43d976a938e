#include "platform/cable/CableDriver.h"

#include "platform/cable/FtdiCableDriver.h"
#include "platform/cable/SimCableDriver.h"

#include <cstdlib>
#include <mutex>

namespace trelk::cable {

namespace {

std::mutex g_driverMutex;
std::shared_ptr<ICableDriver> g_driver;

} // namespace

bool AnyDeviceRefusesAccess(ICableDriver& driver)
{
    std::uint32_t count = 0;
    if (driver.CountDevices(count) != kCableOk)
        return false;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::string description;
        if (driver.GetDescription(index, description) == kCableNoPermission)
            return true;
    }
    return false;
}

std::shared_ptr<ICableDriver> CreateCableDriver(const std::string& choice)
{
    if (choice.empty() || choice == "ftdi")
        return std::make_shared<FtdiCableDriver>();
    const std::string simPrefix = "sim:";
    if (choice.compare(0, simPrefix.size(), simPrefix) == 0 && choice.size() > simPrefix.size())
        return std::make_shared<SimCableDriver>(choice.substr(simPrefix.size()));
    return nullptr;
}

std::shared_ptr<ICableDriver> DefaultCableDriver()
{
    std::lock_guard<std::mutex> lock(g_driverMutex);
    if (!g_driver) {
        const char* choice = std::getenv("TRELK_CABLE");
        g_driver = CreateCableDriver(choice ? choice : "");
        if (!g_driver)
            g_driver = std::make_shared<FtdiCableDriver>();
    }
    return g_driver;
}

void SetDefaultCableDriver(std::shared_ptr<ICableDriver> driver)
{
    std::lock_guard<std::mutex> lock(g_driverMutex);
    g_driver = std::move(driver);
}

} // namespace trelk::cable
