// `trelkctl read` of a full radio over the USB cable path: TRELK_CABLE=ftdi, the real libftdi1
// and the emulated cable chip preloaded, against a radio paced at the cable's rate. The chip
// holds back a packet that is not full until its latency timer runs out, so every short answer
// waits up to the timer: the driver lowers it to 2 ms; the second case keeps the chip at
// libftdi1's default of 16 ms, and the ratio of the two shows what the setting buys.
#include "bench/support/TrelkctlRead.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// state.range(0): the chip's latency timer held at this many milliseconds; 0 leaves it to
// the driver.
void BM_UsbReadFullRadio(benchmark::State& state)
{
    const long latency = state.range(0);
    trelk::bench::MeasureFullRead(state, "trelk-usb-bench", TRELKCTL_PATH, [latency](const std::string& dir) {
        std::vector<std::string> environment = {"TRELK_CABLE=ftdi", "LD_PRELOAD=" TRELK_FTDI_EMULATOR_PATH,
                                                "TRELK_FTDI_EMULATOR=" + dir + "/cables/cable0"};
        if (latency > 0)
            environment.push_back("TRELK_FTDI_EMULATOR_LATENCY=" + std::to_string(latency));
        return environment;
    });
}

BENCHMARK(BM_UsbReadFullRadio)
    ->ArgName("held_latency_ms")
    ->Arg(0)
    ->Arg(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
