#pragma once

#include "cli/Command.h"

namespace trelk {
class VirtualCP;
}

namespace trelk::cli {

// Compares what a write sends (the setting block, the channels, the frequency records and
// their count) between the image that was, or would be, written and the image read back
// from the radio. kExitOk when they agree; otherwise "COMMAND: the radio does not hold what
// was written: <first differing field>" and kExitFailure.
int VerifyWritten(CommandContext& context, const char* command, VirtualCP written, VirtualCP readBack);

} // namespace trelk::cli
