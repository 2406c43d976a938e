#include "tests/support/ftdi-emulator/EmulatedBus.h"

#include <sys/stat.h>

namespace trelk::ftdiemu {

EmulatedBus& EmulatedBus::Instance()
{
    // Never destroyed: libusb calls may still arrive from other threads while the process ends.
    static EmulatedBus* bus = new EmulatedBus;
    return *bus;
}

bool EmulatedBus::Refresh(std::string& error)
{
    EmulatorSettings settings = EmulatorSettings::FromEnvironment(error);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!error.empty())
        return false;
    if (m_read && settings == m_settings)
        return true;
    for (Slot& slot : m_slots)
        if (slot.chip)
            slot.chip->Unplug("the emulator was set up anew");
    m_slots.clear();
    m_settings = std::move(settings);
    m_read = true;
    m_log.Configure(m_settings.logPath, m_settings.trace);
    for (const std::string& socket : m_settings.sockets)
        m_slots.push_back(Slot{socket, nullptr, 0, 0});
    return true;
}

std::vector<EmulatedBus::Cable> EmulatedBus::Present()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Cable> present;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        struct stat info {};
        const bool listening = ::stat(slot.socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
        if (!listening) {
            // The simulator ended: its cable is out.
            if (slot.chip)
                slot.chip->Unplug("its simulator ended");
            slot.chip.reset();
            continue;
        }
        if (!slot.chip || (slot.chip->Gone() && info.st_ino != slot.socketInode)) {
            slot.chip = std::make_shared<EmulatedChip>(static_cast<int>(i), slot.socket, m_settings, m_log);
            slot.socketInode = info.st_ino;
            slot.address = m_nextAddress++;
        }
        if (!slot.chip->Gone())
            present.push_back(Cable{slot.chip, slot.address});
    }
    return present;
}

} // namespace trelk::ftdiemu
