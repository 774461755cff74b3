#include "core/interruption.h"

#include <csignal>
#include <utility>

namespace terrafold {
namespace {

// The one type a signal handler may write and the program read.
volatile std::sig_atomic_t requestedBy = 0;

}  // namespace

void requestInterruption(int signalNumber) noexcept
{
    if (requestedBy == 0) requestedBy = signalNumber;
}

int interruptingSignal() noexcept { return requestedBy; }

OperationResult interruptedBeforeChanging(std::string file)
{
    return failure(Outcome::interrupted, std::move(file), "interrupted; it is as it was");
}

void clearInterruption() noexcept { requestedBy = 0; }

}  // namespace terrafold
