#pragma once

// One input warped onto the matrix grid a block of rows at a time.

#include <gdalwarper.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dem/grid_to_input.h"
#include "dem/kernel_rows.h"
#include "dem/matrix_grid.h"
#include "dem/resampling_method.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {

// Who resamples: the tool's own kernel wherever it gives the warper's very
// heights (kernel_rows.h), or GDAL's warper everywhere (to compare them).
enum class Resampler { kernelWhereItHolds, warperOnly };

// One input warped onto its windows of the grid, a block of whole grid rows
// at a time, straight into the caller's heights: the work gdalwarp does for
// the chunks of its output, with no virtual dataset's small blocks and no
// copies of them in GDAL's block cache. Where the grid is about as fine as
// the input or finer, the tool's own kernel does it (the warper's heights,
// several times faster); elsewhere GDAL's warper. Both share each block's
// rows out whole over `threads` threads: the heights are the same whatever
// their number. The input must outlive it.
class WarpedRows {
public:
    // One window for each whole turn of longitude at which the input lies
    // on the grid: GDAL's transformer takes the grid's longitudes to the
    // input's own, whichever turn they are given in.
    WarpedRows(const SourceRaster& source, const MatrixGrid& grid, std::vector<GridWindow> windows,
               Resampling resampling, GDALDataType workingType, int threads,
               Resampler resampler = Resampler::kernelWhereItHolds);
    ~WarpedRows();
    WarpedRows(const WarpedRows&) = delete;
    WarpedRows& operator=(const WarpedRows&) = delete;

    // False when the input cannot be placed on the grid (GDAL's message says why).
    bool ready() const { return options_ != nullptr; }

    // Whether the tool's kernel resamples every window (unless a block
    // turns out to hold too many input samples for it).
    bool resampledByKernel() const
    {
        return kernel_ && std::find(byKernel_.begin(), byKernel_.end(), false) == byKernel_.end();
    }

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
    std::unique_ptr<GridToInput> places_;
    GDALWarpOptions* options_ = nullptr;
    // The windows the tool's own kernel resamples, with the warper's own
    // arithmetic; the warper does the rest.
    std::vector<bool> byKernel_;
    std::unique_ptr<KernelRows> kernel_;
};

}  // namespace terrafold::dem
