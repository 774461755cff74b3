#pragma once

// Filling the samples without a height from their surroundings, for
// --fill-voids.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "dem/matrix_grid.h"
#include "dem/problem.h"
#include "dem/progress_span.h"
#include "dem/row_blocks.h"

namespace terrafold::dem {

struct VoidFillingRequest {
    RowReader heights;  // the mosaic, NaN where there is no height, read once from the first row on
    // Empty: the heights are kept in a work file for the pass up the rows.
    // Otherwise a reader of the very same heights in any order (int16
    // inputs read again), which the pass up reads them from instead.
    RowReader heightsAgain;
    bool doubles = false;  // the readers read doubles, not floats
    MatrixGrid grid;
    double searchDistance = 100;          // in samples
    std::filesystem::path folder;         // where the work files go
    std::int64_t samplesPerRowBlock = 0;  // how many the copy reads at a time, and the fill at most
    bool readAhead = false;               // the next block read while the last is copied
    std::string matrix;                   // the matrix they are for, which a failure names
    int threads = 1;                      // that fill a block of rows between them
    // Why a read of the heights failed: GDAL's message, or the reader's own.
    std::function<std::string()> readFailure = [] { return std::string{"the heights could not be read"}; };
};

// The work file fillVoids writes into `folder` first and always: what the
// pass down the rows found for the voids. The heights' own, when it keeps
// them, is beside it.
std::filesystem::path voidFillingWorkFile(const std::filesystem::path& folder);

// Takes the filled heights, a block of `rowCount` rows from `firstRow` on
// at a time, from the last block up, floats or doubles as the request's
// readers read them; false stops the filling.
using FilledRows = std::function<bool(std::int64_t firstRow, std::int64_t rowCount, const void* heights)>;

// Reads the heights down the rows, then fills, up the rows, every void that
// has heights within the search distance, by GDALFillNodata's inverse
// distance weighting (quadrant_fill.h), and hands each filled block to
// `filled`. Returns how many voids there were before, or why it could not
// fill them, about the matrix (with no reason where `filled` stopped it:
// its caller knows why). A search distance past the grid's width plus its
// height is searched as that: it reaches every sample there is, the same
// heights as any larger one. The work files are gone when it returns.
std::variant<std::int64_t, Problem> fillVoids(const VoidFillingRequest& request, const ProgressSpan& copyProgress,
                                              const ProgressSpan& fillProgress, const FilledRows& filled);

}  // namespace terrafold::dem
