/*
 * Prepares a simulated radio with 19 channels in use and 99 frequency records, starting from a
 * template image, and supplies the environment and reset wait that go with such runs.
 */
#include "bench/cli/FullRadio.h"

#include "codeplug/RadioMemory.h"
#include "codeplug/VirtualCP.h"
#include "link/TransferAgent.h"
#include "sim/RadioImageFile.h"

#include <chrono>

namespace trelk::bench {

sim::RadioMemory FullRadio()
{
    sim::RadioMemory memory = sim::RadioImageFile::Load(TRELK_SOURCE_DIR "/data/sim/templates/KUD41904.img");
    const std::uint32_t channelsInUse = radiomem::kSettingBlockAddress + 6;
    // Keeps the top bit and replaces the seven below it: 0x88 becomes 0x93.
    memory.Set(channelsInUse, static_cast<std::uint8_t>((memory.Get(channelsInUse) & 0x80) | 19));
    const std::uint32_t frequencyCount = radiomem::kLimitBlockAddress + 6;
    memory.Set(frequencyCount, 99);
    // Stored high byte first: 0x01 and 0x2C give 300.
    const std::uint32_t synthBase =
        (memory.Get(radiomem::kSynthBaseAddress) << 8) | memory.Get(radiomem::kSynthBaseAddress + 1);
    for (std::uint32_t i = 0; i < 99; ++i) {
        VirtualCP::Frequency frequency;
        // Steps of 12.5 kHz from 451 MHz make each record different; the last, i = 98, is 452.225
        // MHz.
        VirtualCP::SetFrequencyHz(frequency, 451000000 + 12500 * i, synthBase);
        frequency.powerLevel = 3;
        frequency.bandwidth = 1;
        std::array<std::uint8_t, radiomem::kFrequencyRecordSize> record{};
        VirtualCP::PackFrequency(frequency, record);
        memory.Write(static_cast<std::uint32_t>(radiomem::kFrequencyRecordsAddress +
                                                radiomem::kFrequencyRecordSize * i),
                     record);
    }
    memory.KeepAsFactoryCopy();
    return memory;
}

std::vector<std::string> PacedFullRadio::Environment() const
{
    return {"TRELK_CABLE=sim:" + Dir() + "/cables", "XDG_RUNTIME_DIR=" + Dir(),
            "XDG_CONFIG_HOME=" + Dir() + "/config"};
}

double ResetWaitSeconds()
{
    // A duration in double keeps fractions of a second.
    return std::chrono::duration<double>(TransferAgent::kResetWait).count();
}

} // namespace trelk::bench
