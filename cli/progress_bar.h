#pragma once

// The progress shown on the terminal while a long command runs.

#include <chrono>
#include <string>

#include "core/operation_result.h"

namespace terrafold::cli {

// A one-line bar on stderr for work that runs long: drawn only when stderr is
// a terminal and only once the work has run for more than a second, so short
// runs, pipes and logs see nothing of it. The line is cleared at the end.
class ProgressBar {
public:
    explicit ProgressBar(std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // What the core calls with the fraction done; empty when stderr is no terminal.
    ProgressReport report();

    // Clears the bar, before anything else is printed.
    void finish();

private:
    void update(double fraction);
    void draw(double fraction);

    std::string label_;
    bool terminal_ = false;
    bool shown_ = false;
    int drawnPercent_ = -1;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace terrafold::cli
