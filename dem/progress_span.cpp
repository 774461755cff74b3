/*
 * Maps a step's fraction, clamped to 0 through 1, into its part of the whole.
 */
#include "dem/progress_span.h"

#include <algorithm>

namespace terrafold::dem {

void ProgressSpan::operator()(double fraction) const
{
    // With start 0.2 and share 0.5, a fraction of 0.5 reports 0.45.
    if (report != nullptr && *report) (*report)(start + share * std::clamp(fraction, 0.0, 1.0));
}

}  // namespace terrafold::dem
