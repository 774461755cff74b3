#pragma once

// A request to stop, made from a signal handler and looked at by the long
// operations where stopping leaves every file as it was.

#include <string>

#include "core/operation_result.h"

namespace terrafold {

// Records that `signalNumber` asked the process to stop; safe in a signal
// handler. The first signal is the one kept.
void requestInterruption(int signalNumber) noexcept;

// The signal that asked to stop, 0 while none did.
int interruptingSignal() noexcept;

// The failure of an operation that stopped when asked, before it changed
// `file`.
OperationResult interruptedBeforeChanging(std::string file);

// Forgets a request: for a front end that runs one operation after another.
void clearInterruption() noexcept;

}  // namespace terrafold
