#pragma once

// Ctrl-C, a kill or a closed terminal during a command that writes: the
// signal is recorded instead of ending the process, so that the command
// stops where stopping leaves every file as it was, and then exits as the
// signal would have.

namespace terrafold::cli {

// While it lives, SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl-C, Ctrl-Break
// and SIGTERM) are recorded (core/interruption.h) instead of ending the
// process; the earlier handlers come back when it goes. One lives at a time.
class InterruptSignals {
public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;
};

// 128 + the signal's number, as a shell reports a process the signal ended.
inline int exitStatusForSignal(int signalNumber) { return 128 + signalNumber; }

}  // namespace terrafold::cli
