#pragma once

// Ctrl-C, a kill or a closed terminal during a command that writes: the
// signal is recorded instead of ending the process, so that the command
// stops where stopping leaves every file as it was, and then exits as the
// signal would have.

#include <csignal>

namespace terrafold::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP are recorded
// (core/interruption.h) instead of ending the process; the earlier handlers
// come back when it goes.
class InterruptSignals {
public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

private:
    struct sigaction earlier_[3] = {};
};

// 128 + the signal's number, as a shell reports a process the signal ended.
int exitStatusForSignal(int signalNumber);

}  // namespace terrafold::cli
