#pragma once

// Whether the conversion has been asked to stop (a signal, told by the
// command line). GDAL's progress callbacks and the row loops ask it.

#include <functional>

namespace terrafold::dem {

// While it lives, conversionStopSignal() asks `interruptingSignal`. Set for
// the length of a conversion rather than passed down: GDAL's callbacks carry
// the progress span only, and a process converts one thing at a time.
class StopCheckScope {
public:
    explicit StopCheckScope(std::function<int()> interruptingSignal);
    ~StopCheckScope();
    StopCheckScope(const StopCheckScope&) = delete;
    StopCheckScope& operator=(const StopCheckScope&) = delete;
};

// The signal that asked the conversion to stop, 0 while none did.
int conversionStopSignal();

}  // namespace terrafold::dem
