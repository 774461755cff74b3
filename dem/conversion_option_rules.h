#pragma once

// The rules a conversion's options obey before any input is opened, in the
// words both front ends show: the command line after the option's name, the
// convert window in a box over the field. Each check gives the refusal's
// words, or nothing when the value is accepted.

#include <cstdint>
#include <string>

#include "dem/matrix_grid.h"

namespace terrafold::dem {

// More threads than any machine has cores only cost memory.
inline constexpr long long kMostThreads = 1024;

// An area of outer sample centres, in degrees.
std::string boundsProblem(const DegreeBox& bounds);

// A sample spacing in arc seconds.
std::string spacingProblem(double arcSeconds);

// The largest columns and rows of the matrix, in place of a spacing.
std::string sizeProblem(std::int64_t columns, std::int64_t rows);

// How far void filling searches, in samples.
std::string fillDistanceProblem(double samples);

// How many threads read and warp the inputs.
std::string threadsProblem(long long threads);

// A number as the refusals and the help write it: the shortest text that
// reads back as the value, the same in every locale.
std::string shortestNumberText(double value);

}  // namespace terrafold::dem
