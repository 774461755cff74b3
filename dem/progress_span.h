#pragma once

// A step's share of a conversion's progress.

#include <functional>

namespace terrafold::dem {

// The fraction of one step mapped into [start, start + share] of the whole
// and handed to `report`, when there is one.
struct ProgressSpan {
    const std::function<void(double)>* report = nullptr;
    double start = 0;
    double share = 1;

    void operator()(double fraction) const;
};

}  // namespace terrafold::dem
