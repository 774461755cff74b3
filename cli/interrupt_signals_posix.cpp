#include <csignal>

#include "cli/interrupt_signals.h"
#include "core/interruption.h"

namespace terrafold::cli {
namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void recordStoppingSignal(int signalNumber) { requestInterruption(signalNumber); }

struct sigaction earlierHandlers[3] = {};

}  // namespace

InterruptSignals::InterruptSignals()
{
    clearInterruption();
    struct sigaction recording = {};
    recording.sa_handler = recordStoppingSignal;
    sigemptyset(&recording.sa_mask);
    // Reads and writes the signal cuts short are carried on by the file
    // layer, so system calls need not restart.
    for (int k = 0; k < 3; ++k) sigaction(kStoppingSignals[k], &recording, &earlierHandlers[k]);
}

InterruptSignals::~InterruptSignals()
{
    for (int k = 0; k < 3; ++k) sigaction(kStoppingSignals[k], &earlierHandlers[k], nullptr);
}

}  // namespace terrafold::cli
