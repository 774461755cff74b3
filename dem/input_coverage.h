#pragma once

// What one input covers as the conversion sees it, for a front end to show
// before anything is converted.

#include <string>

#include "dem/matrix_grid.h"
#include "dem/problem.h"

namespace terrafold::dem {

// The input's outer pixel edges in degrees of WGS 84, its own sample
// spacing in arc seconds (the finer direction) and the name of the
// coordinate system it is stored in. status is badInput, with the
// conversion's own reason, for an input the conversion would refuse.
struct InputCoverage {
    ConversionStatus status;
    DegreeBox edges;
    double spacingArcSeconds = 0;
    std::string coordinateSystem;

    explicit operator bool() const { return static_cast<bool>(status); }
};

// Opens `input` as the conversion opens it, then closes it again.
InputCoverage describeInput(const std::string& input);

// One line for the input: its name, edges (to seven digits), spacing (in
// the header's exact text) and coordinate system.
std::string coverageLine(const std::string& input, const InputCoverage& coverage);

}  // namespace terrafold::dem
