#pragma once

#include <string>

namespace trelk {

class IPrompt;

// Whether a profile file (or a model template) may be opened by this installation: it can
// be read, holds no MURS frequency (message 284), loads and validates through a profile
// store (which reports its own failures), names a supported region and a codeplug version
// this installation supports (message 342), or else the unsupported region is reported.
// Run by New (on the chosen template) and Open before the document is made, and by the
// command line before it writes a profile to a radio.
bool CheckProfileCompatibility(const std::string& path, IPrompt& prompt);

} // namespace trelk
