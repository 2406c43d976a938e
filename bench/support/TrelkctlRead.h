#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace trelk::bench {

// Measures `trelkctl read` of a full radio (the 4 W display radio of the model template with
// 19 channels in use and 99 frequencies) as a whole process, against a radio that paces its
// bytes at the cable's rate, and compares it with the bound: every byte of every request and
// answer at 10 bits a byte, plus the radio's restart wait after the reset that ends the
// transfer (TransferAgent::kResetWait; no line time, the process only waits).
// cableEnvironment gives, for the radio's directory (whose socket is DIR/cables/cable0), the
// variables ("NAME=value") that lead trelkctl to it.
//
// Counters: wire_s (the line time of one run), bound_s (wire_s plus the restart wait), ratio
// (process time / bound), ratio_wire (the process time without the restart wait / wire_s),
// requests and line bytes of one run.
using CableEnvironment = std::function<std::vector<std::string>(const std::string& dir)>;
void MeasureFullRead(benchmark::State& state, const char* dirPrefix, const std::string& trelkctl,
                     const CableEnvironment& cableEnvironment);

// The same for `trelkctl write` of the full radio's own profile (read once beforehand).
void MeasureFullWrite(benchmark::State& state, const char* dirPrefix, const std::string& trelkctl,
                      const CableEnvironment& cableEnvironment);

} // namespace trelk::bench
