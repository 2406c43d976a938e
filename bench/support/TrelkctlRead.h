#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace trelk::bench {

// Measures `trelkctl read` of a full radio (the 4 W display radio of the model template with
// 19 channels in use and 99 frequencies) as a whole process, against a radio that paces its
// bytes at the cable's rate, and compares it with the wire-time bound: every byte of every
// request and answer at 10 bits a byte. cableEnvironment gives, for the radio's directory
// (whose socket is DIR/cables/cable0), the variables ("NAME=value") that lead trelkctl to it.
//
// Counters: wire_s (the bound of one run), ratio (process time / bound), ratio_no_reset_wait
// (the same without the 2 s the reset job waits for the radio to restart, which is no line
// time), requests and line bytes of one run.
void MeasureFullRead(benchmark::State& state, const char* dirPrefix, const std::string& trelkctl,
                     const std::function<std::vector<std::string>(const std::string& dir)>& cableEnvironment);

} // namespace trelk::bench
