#pragma once

#include <string>
#include <vector>

namespace trelk::bench {

// The trelkctl program a benchmark runs: built (the build's), or the one TRELK_BENCH_TRELKCTL
// names, to measure another build of the program against the same radio and installation.
std::string TrelkctlPath(const std::string& built);

// Runs trelkctl with args to its end, with this process's environment plus extra entries
// ("NAME=value") and the build's machine hive; stdin is /dev/null, stdout and stderr go to
// the files given. Its exit status, -1 when it could not run.
int RunTrelkctl(const std::string& trelkctl, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnvironment, const std::string& outPath = "/dev/null",
                const std::string& errPath = "/dev/null");

// A scratch directory of a benchmark's own, NAME under the temporary directory, with a
// directory for the user hive ("config") and a private runtime directory ("run").
std::string MakeScratchDirectory(const std::string& name);
// The environment entries that give trelkctl that user hive and runtime directory.
std::vector<std::string> ScratchEnvironment(const std::string& dir);

} // namespace trelk::bench
