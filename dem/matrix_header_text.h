#pragma once

// The text of the matrix header the conversion writes, in the layout the
// load reads.

#include <string>
#include <string_view>

#include "core/formats/matrix_header_layout.h"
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

// What the header's text gives back of a grid: the load keeps each bound in
// single precision, the nearest float to the grid's coordinate, and the
// spacing line holds ten significant digits of arc seconds. A grid whose
// origin and spacing are already these values is the one the header says:
// the conversion samples on it, so that reading the header back gives the
// places the heights were taken at.
double headerCoordinate(double degrees);
double headerSpacing(double spacing);

// The distance from the float nearest `degrees` to its neighbours (the
// larger one, where they differ at a power of two): the header writes no
// place between them.
double headerCoordinateStep(double degrees);

// How far the header's bounds stand from the grid's outer sample centres,
// in spacings: the load spreads the samples evenly between the bounds it
// reads, so this is also how far its far row or column lies from where the
// heights were taken. Beyond kHeaderPlacesWithin the header cannot say the
// grid, and the conversion refuses it.
struct HeaderBoundsError {
    HeaderLine line = HeaderLine::west;  // the bound that stands farthest
    double spacings = 0;
};
HeaderBoundsError headerBoundsError(const MatrixGrid& grid);
inline constexpr double kHeaderPlacesWithin = 0.1;  // spacings

}  // namespace terrafold::dem
