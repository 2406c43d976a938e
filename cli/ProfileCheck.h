#pragma once

#include <string>

namespace trelk {
class CRadioDataModel;
class CZantTrelkException;
} // namespace trelk

namespace trelk::cli {

// The user's message for a data-layer failure: the text of its message id, then what the
// trail says about the cause ("Desc:" and the line and position, the namespace left out, the
// source line only when it is short), in one line. verbose: the whole internal trail too.
std::string FailureText(const CZantTrelkException& failure, bool verbose);

// Every check a write or a save makes of a profile file before the radio is touched, in the
// order a write makes them: it loads through the profile store (schema, rule script, layout
// update), its channel frequencies lie in range (message 511), and the installation can write
// it (MURS frequencies, region, codeplug version). "" when it passes, else the reason.
std::string CheckProfileFile(const std::string& path, CRadioDataModel& store, bool verbose);

} // namespace trelk::cli
