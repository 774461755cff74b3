#pragma once

// The matrix's grid in degrees: the area and spacing the user asks for, the
// grid of sample centres chosen from it and the inputs, and where each input
// lies on that grid.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace terrafold::dem {

// A box in degrees of longitude and latitude (WGS 84).
struct DegreeBox {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
};

// What one input covers, in degrees.
struct SourceFootprint {
    DegreeBox edges;     // the outer pixel edges
    double spacing = 0;  // its own sample spacing (the finer direction)
    // Set when the input is on a regular latitude/longitude grid of square
    // samples: the centre of one of its samples, so that a matrix at its
    // spacing can be laid on its samples and copy them without resampling.
    // Samples taller than wide (or wider than tall) are always warped.
    std::optional<std::pair<double, double>> sampleCentre;
};

// An input moved east by a whole number of turns (degrees, 0 where its own
// longitudes are the matrix's) to lie on the matrix.
struct Placement {
    double turn = 0;
    SourceFootprint footprint;
};

// A rectangle of grid samples.
struct GridWindow {
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    bool empty() const { return columns <= 0 || rows <= 0; }
};

// The samples of an input that fall on the grid as they are: `columns` x
// `rows` of them from its sample (sourceColumn, sourceRow) on, landing on
// the grid from its sample (gridColumn, gridRow) on.
struct SamplesOnGrid {
    std::int64_t sourceColumn = 0;
    std::int64_t sourceRow = 0;
    std::int64_t gridColumn = 0;
    std::int64_t gridRow = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    bool empty() const { return columns <= 0 || rows <= 0; }
};

// A regular grid of sample centres: sample (0, 0) stands at (west, north),
// columns go east and rows go south, the same spacing in both directions
// (the load's aspect assumes exactly that). Everything about where things
// lie on the matrix is answered here.
struct MatrixGrid {
    double west = 0;
    double north = 0;
    double spacing = 0;  // degrees
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    double east() const { return west + static_cast<double>(columns - 1) * spacing; }
    double south() const { return north - static_cast<double>(rows - 1) * spacing; }
    std::int64_t sampleCount() const { return columns * rows; }

    // The area the grid's pixels cover: half a spacing beyond its outer samples.
    DegreeBox edges() const;

    // The geotransform (pixel edges) of the grid's rows from `firstRow` on,
    // as GDAL wants it.
    std::array<double, 6> geoTransform(std::int64_t firstRow = 0) const;

    // Whether an input reaches into the grid's pixels, at some whole turn
    // of longitude.
    bool reaches(const SourceFootprint& source) const;

    // Each whole turn of longitude (0 among them) at which the input
    // reaches into the grid's pixels, from west to east, with its footprint
    // moved there: an input in 0..360 meets a matrix in -180..180 twice, an
    // input across 180 degrees meets a matrix that ends there at both sides.
    std::vector<Placement> placementsOf(const SourceFootprint& source) const;

    // Whether a source on a latitude/longitude grid of `sourceSpacing` with a
    // sample centred at `sourceCentre` lies sample for sample on the grid.
    bool holdsSamplesOf(double sourceSpacing, std::pair<double, double> sourceCentre) const;

    // For an input of `sourceColumns` x `sourceRows` samples that lies
    // sample for sample on the grid, which of its samples fall inside and
    // where (empty when none does); nothing for any other input.
    std::optional<SamplesOnGrid> samplesOnGrid(const SourceFootprint& source, std::int64_t sourceColumns,
                                               std::int64_t sourceRows) const;

    // The first column whose sample centre lies at or east of `longitude`
    // (a rounding's worth west of it counting as at it), held to the grid.
    std::int64_t firstColumnFrom(double longitude) const;

    // The input's edges on the grid, widened by a pixel on each side so that
    // a sample whose centre sits on an edge is not lost to rounding, and
    // held to the grid.
    GridWindow windowOf(const SourceFootprint& source) const;
};

// What the user asked for; whatever is left out is chosen from the inputs.
struct GridRequest {
    std::optional<DegreeBox> bounds;                            // outer sample centres
    std::optional<double> spacing;                              // degrees
    std::optional<std::pair<std::int64_t, std::int64_t>> size;  // columns, rows, at least 2 each
};

// The area a request covers, as outer sample centres: its bounds, or the
// union of the inputs' sample centres (across the 180th meridian where they
// lie on both sides of it, as spanOfLongitudes says).
DegreeBox matrixArea(const GridRequest& request, const std::vector<SourceFootprint>& sources);

// The matrix grid for a request over the given inputs (at least one):
// - the area is matrixArea's;
// - the spacing is the request's, or the one that fits the area into both
//   counts of the requested size (the larger of the two directions' spacing;
//   the other direction then has fewer samples, as many as fit the area),
//   or the finest input's;
// - the grid is anchored at the area's north-west sample, moved onto the
//   samples of an input that has the same spacing, and counts the whole
//   intervals that fit the area, to the nearest;
// - a grid on no input's samples takes the spacing and then the origin the
//   header's text gives back (headerSpacing, headerCoordinate), so that its
//   samples are taken where the load, reading the header, puts them; one
//   on an input's samples stays on them, which the header says to within
//   its floats' rounding, so that the input is copied as it is.
// The outer rows' centres never leave -90..90. A count beyond 2^31
// comes out as 2^31, so sampleCount() cannot overflow; the caller compares
// it with what the tool can load, and refuses fewer than 2 columns or rows.
MatrixGrid chooseMatrixGrid(const GridRequest& request, const std::vector<SourceFootprint>& sources);

// Whether two spacings are the same one, told apart from rounding: 3 / 3600
// typed by a user and 1 / 1200 from a file's geotransform are.
bool sameSpacing(double a, double b);

}  // namespace terrafold::dem
