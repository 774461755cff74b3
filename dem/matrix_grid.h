#pragma once

// The matrix's grid in degrees: the area and spacing the user asks for, and
// the grid of sample centres chosen from it and the inputs.

#include <cstdint>
#include <optional>
#include <vector>

namespace terrafold::dem {

// A box in degrees of longitude and latitude (WGS 84).
struct DegreeBox {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
};

// A regular grid of sample centres: sample (0, 0) stands at (west, north),
// columns go east and rows go south, the same spacing in both directions
// (the load's aspect assumes exactly that).
struct MatrixGrid {
    double west = 0;
    double north = 0;
    double spacing = 0;  // degrees
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    double east() const { return west + static_cast<double>(columns - 1) * spacing; }
    double south() const { return north - static_cast<double>(rows - 1) * spacing; }
    std::int64_t sampleCount() const { return columns * rows; }
};

// What one input covers, in degrees.
struct SourceFootprint {
    DegreeBox edges;        // the outer pixel edges
    double spacing = 0;     // its own sample spacing (the finer direction)
    // Set when the input is on a regular latitude/longitude grid: the centre
    // of one of its samples, so that a matrix at its spacing can be laid on
    // its samples and copy them without resampling.
    std::optional<std::pair<double, double>> sampleCentre;
};

// What the user asked for; whatever is left out is chosen from the inputs.
struct GridRequest {
    std::optional<DegreeBox> bounds;  // outer sample centres
    std::optional<double> spacing;    // degrees
    std::optional<std::pair<std::int64_t, std::int64_t>> size;  // columns, rows, at least 2 each
};

// The matrix grid for a request over the given inputs (at least one):
// - the area is the request's bounds, or the union of the inputs' sample
//   centres;
// - the spacing is the request's, or the one that fits the requested size
//   over the area (the larger of the two directions, so the whole area is
//   covered), or the finest input's;
// - the grid is anchored at the area's north-west sample, moved onto the
//   samples of an input that has the same spacing, and counts the whole
//   intervals that fit the area, to the nearest.
// A count beyond 2^31 comes out as 2^31, so sampleCount() cannot overflow;
// the caller compares it with what the tool can load.
MatrixGrid chooseMatrixGrid(const GridRequest& request, const std::vector<SourceFootprint>& sources);

// Whether a source on a latitude/longitude grid of `sourceSpacing` with a
// sample centred at `sourceCentre` lies sample for sample on `grid`.
bool liesOnGrid(const MatrixGrid& grid, double sourceSpacing, std::pair<double, double> sourceCentre);

// Whether two boxes share any area.
bool overlaps(const DegreeBox& a, const DegreeBox& b);

}  // namespace terrafold::dem
