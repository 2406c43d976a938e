#pragma once

#include "tests/support/ftdi-emulator/EmulatedChip.h"
#include "tests/support/ftdi-emulator/EmulatorSettings.h"
#include "tests/support/ftdi-emulator/EventLog.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

namespace trelk::ftdiemu {

// The emulated USB bus: the cables the environment names, each one chip while its simulator
// socket exists. The settings are read again whenever a libusb context is made or the devices
// are listed; when they changed (a test that points the emulator elsewhere) every cable is
// pulled and the new ones are plugged in. A cable that went away stays away until a simulator
// makes its socket anew (a replug); the next process sees it again.
class EmulatedBus {
public:
    struct Cable {
        std::shared_ptr<EmulatedChip> chip;
        std::uint8_t address = 0;
    };

    static EmulatedBus& Instance();

    // False, with the reason, when the settings cannot be read.
    bool Refresh(std::string& error);
    // The cables plugged in now, in the order of the settings.
    std::vector<Cable> Present();
    EventLog& Log() { return m_log; }

private:
    struct Slot {
        std::string socket;
        std::shared_ptr<EmulatedChip> chip;
        ino_t socketInode = 0;
        std::uint8_t address = 0;
    };

    std::mutex m_mutex;
    bool m_read = false;
    EmulatorSettings m_settings;
    std::vector<Slot> m_slots;
    std::uint8_t m_nextAddress = 2;
    EventLog m_log;
};

} // namespace trelk::ftdiemu
