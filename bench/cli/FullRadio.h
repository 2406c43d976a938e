#pragma once

#include "bench/support/PacedSimulator.h"
#include "sim/RadioMemory.h"

#include <string>

namespace trelk::bench {

// The 4 W display radio of the model template with 19 channels, widened to 19 channels in use
// and 99 frequencies: the most a read or a write moves.
sim::RadioMemory FullRadio();

// The full radio, paced at the cable's rate, on the simulated cable "cables/cable0".
class PacedFullRadio : public PacedSimulator {
public:
    explicit PacedFullRadio(const char* dirPrefix) : PacedSimulator(FullRadio(), "cables/cable0", dirPrefix)
    {
    }
    // The environment entries that make trelkctl use this radio and this directory.
    std::vector<std::string> Environment() const;
};

// The radio's restart wait after the reset that ends a read or a write, in seconds (no
// line time: the process only waits).
double ResetWaitSeconds();

} // namespace trelk::bench
