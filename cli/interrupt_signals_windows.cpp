// Stopping requests on Windows: the C runtime turns Ctrl-C and Ctrl-Break at
// the console into SIGINT and SIGBREAK, and has SIGTERM; there is no SIGHUP.
#include <csignal>

#include "cli/interrupt_signals.h"
#include "core/interruption.h"

namespace terrafold::cli {
namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGBREAK, SIGTERM};

using Handler = void (*)(int);
Handler earlierHandlers[3] = {};

// The runtime puts the default handler back before it calls this one, so a
// second Ctrl-C ends the process as it would have.
extern "C" void recordStoppingSignal(int signalNumber) { requestInterruption(signalNumber); }

}  // namespace

InterruptSignals::InterruptSignals()
{
    clearInterruption();
    for (int k = 0; k < 3; ++k) earlierHandlers[k] = std::signal(kStoppingSignals[k], recordStoppingSignal);
}

InterruptSignals::~InterruptSignals()
{
    for (int k = 0; k < 3; ++k) std::signal(kStoppingSignals[k], earlierHandlers[k]);
}

}  // namespace terrafold::cli
