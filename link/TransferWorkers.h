#pragma once

#include "link/TransferHost.h"
#include "platform/base/TransferSink.h"

#include <atomic>

namespace trelk {

// The bodies of the five transfer workers; the caller runs each on a thread of its own for
// one command. Every worker takes the machine-wide radio-link mutex (waiting without limit,
// after posting (5, 0) to its target when another transfer holds it; failing with (3, -1)
// when there is no mutex to take),
// aims the host's radio link object at its target, clears the quiet flags, runs its jobs and
// releases the mutex.
namespace TransferWorkers {

// Reset job, posting to the main window.
void RunReset(ITransferHost& host);
// Factory reset job, posting to the main window.
void RunFactoryReset(ITransferHost& host);
// A new cleared radio information record, then the identify job into it.
void RunIdentify(ITransferHost& host);
// A new image; the preparation job; then, when it succeeded and the continue flag is still
// set, the read job into the image and the reset job. Afterwards shared word 2 is 0 and the
// transfer flag is cleared.
void RunRead(ITransferHost& host, ITransferSink& dialog, const std::atomic<bool>& continueFlag);
// The preparation job; then, when it succeeded and the continue flag is still set, the write
// job from the host's image and the reset job. Afterwards shared word 2 is 0, the transfer
// flag is cleared and the entered password is the image's password.
void RunWrite(ITransferHost& host, ITransferSink& dialog, const std::atomic<bool>& continueFlag);

} // namespace TransferWorkers

} // namespace trelk
