#pragma once

// One input warped onto the matrix grid a block of rows at a time.

#include <gdalwarper.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dem/matrix_grid.h"
#include "dem/resampling.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {

// One input warped onto its windows of the grid by GDAL's warper, a block of
// whole grid rows at a time, straight into the caller's heights: the work
// gdalwarp does for the chunks of its output, with no virtual dataset's small
// blocks and no copies of them in GDAL's block cache. The warper resamples
// each block's rows on `threads` threads, which share the rows out whole:
// the heights are the same whatever their number. The input must outlive
// it.
class WarpedRows {
public:
    // One window for each whole turn of longitude at which the input lies
    // on the grid: GDAL's transformer takes the grid's longitudes to the
    // input's own, whichever turn they are given in.
    WarpedRows(const SourceRaster& source, const MatrixGrid& grid, std::vector<GridWindow> windows,
               Resampling resampling, GDALDataType workingType, int threads);
    ~WarpedRows();
    WarpedRows(const WarpedRows&) = delete;
    WarpedRows& operator=(const WarpedRows&) = delete;

    // False when the input cannot be placed on the grid (GDAL's message says why).
    bool ready() const { return approximation_ != nullptr; }

    // Warps the input over `rowCount` rows from `firstRow` held in `heights`
    // (the working type, a whole grid row each): only the samples the input
    // has a height for are written, so an earlier input's heights stay
    // where this one has none. `noHeightsYet` says the rows hold nothing
    // but NaN, which spares the warper reading them back. False on a read
    // or warp error.
    bool warpInto(std::int64_t firstRow, std::int64_t rowCount, void* heights, bool noHeightsYet) const;

private:
    MatrixGrid grid_;
    std::vector<GridWindow> windows_;
    // For each window, the grid samples per input sample across and down it
    // as a whole: the warper's resampling scale, fixed for every block.
    std::vector<std::pair<double, double>> scales_;
    void* transformer_ = nullptr;    // input pixels to grid pixels
    void* approximation_ = nullptr;  // the same, interpolated along rows as gdalwarp does
    GDALWarpOptions* options_ = nullptr;
};

}  // namespace terrafold::dem
