#pragma once

// The text of the matrix header the conversion writes, in the layout the
// load reads.

#include <string>
#include <string_view>

#include "dem/height_samples.h"
#include "dem/matrix_grid.h"

namespace terrafold::dem {

// The matrix's text header: the thirteen lines "name = value" of the
// header layout, each value at the token position the load reads it from.
// No value holds whitespace (a name with a blank would move every later
// value), bounds are written with the digits that read back as exactly the
// single-precision value the load keeps, and the missing code is written as
// given.
std::string matrixHeaderText(std::string_view matrixFileName, const MatrixGrid& grid, const HeightSummary& heights,
                             int missingCode);

// A float's shortest text that the load's reading (strtod, then single
// precision) gives back exactly; "C" locale whatever the process's.
std::string exactFloatText(float value);

}  // namespace terrafold::dem
