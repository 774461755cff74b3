#pragma once

// Degrees and arc seconds: the user and the header give the matrix's
// spacing in arc seconds, the grid holds it in degrees.

namespace terrafold::dem {

inline constexpr double kArcSecondsPerDegree = 3600;

}  // namespace terrafold::dem
