#include "cli/interrupt_signals.h"

#include "core/interruption.h"

namespace terrafold::cli {
namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void recordStoppingSignal(int signalNumber) { requestInterruption(signalNumber); }

}  // namespace

InterruptSignals::InterruptSignals()
{
    clearInterruption();
    struct sigaction recording = {};
    recording.sa_handler = recordStoppingSignal;
    sigemptyset(&recording.sa_mask);
    // Reads and writes the signal cuts short are carried on by the file
    // layer, so system calls need not restart.
    for (int k = 0; k < 3; ++k) sigaction(kStoppingSignals[k], &recording, &earlier_[k]);
}

InterruptSignals::~InterruptSignals()
{
    for (int k = 0; k < 3; ++k) sigaction(kStoppingSignals[k], &earlier_[k], nullptr);
}

int exitStatusForSignal(int signalNumber) { return 128 + signalNumber; }

}  // namespace terrafold::cli
