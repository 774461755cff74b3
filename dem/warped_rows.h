#pragma once

// One input warped onto the matrix grid a block of rows at a time.

#include <gdalwarper.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/grid_to_input.h"
#include "dem/kernel_rows.h"
#include "dem/matrix_grid.h"
#include "dem/resampling_method.h"
#include "dem/row_sharing.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {

// Who resamples a window of an input: the tool's own kernel (kernel_rows.h)
// or GDAL's warper.
enum class Resampler { kernel, gdalWarper };

// One window of the grid an input is warped onto, as the plan has it
// (height_plan.h): who resamples it, at which scale, and for the kernel,
// the chunks the warper would cut it into.
struct WarpedWindow {
    GridWindow window;
    // The grid samples per input sample across and down the window as a
    // whole: the warper's resampling scale, fixed for every block.
    std::pair<double, double> scale{1.0, 1.0};
    Resampler by = Resampler::gdalWarper;
    std::vector<KernelChunk> chunks;  // the kernel's: warperChunks
};

// Whether GDAL's warper is given the window's rows a few at a time: onto a
// grid coarser than the input across or down it reads more input samples
// than it writes. Only for an input on a north-up latitude/longitude grid,
// where the source window GDAL works out for a few rows holds every input
// sample they reach: for a turned or projected one it may miss one at an
// edge that the whole block's window holds, and leave a height out.
bool warpedInPieces(const SourceRaster& input, const WarpedWindow& warped);

// One input warped onto its windows of the grid, a block of whole grid rows
// at a time, straight into the caller's heights: the work gdalwarp does for
// the chunks of its output, with no virtual dataset's small blocks and no
// copies of them in GDAL's block cache. Each window goes to the resampler
// the plan gave it; a block of a kernel's window whose input samples pass
// kMaxHeldSamples (an input rotated far from north-up) goes to the warper,
// which gives the same heights, more slowly. Both share each block's rows
// out whole over `threads` threads (the kernel over those of
// `kernelThreads`, which every warped input of a mosaic shares): the heights
// are the same whatever their number. The input and the kernel's threads
// must outlive it.
class WarpedRows {
public:
    // One window for each whole turn of longitude at which the input lies
    // on the grid: GDAL's transformer takes the grid's longitudes to the
    // input's own, whichever turn they are given in.
    WarpedRows(const SourceRaster& source, const MatrixGrid& grid, std::vector<WarpedWindow> windows,
               Resampling resampling, GDALDataType workingType, int threads, RowSharing& kernelThreads);
    ~WarpedRows();
    WarpedRows(const WarpedRows&) = delete;
    WarpedRows& operator=(const WarpedRows&) = delete;

    // False when the input cannot be placed on the grid (GDAL's message says why).
    bool ready() const { return options_ != nullptr; }

    // Warps the input over `rowCount` rows from `firstRow` held in `heights`
    // (the working type, a whole grid row each): only the samples the input
    // has a height for are written, so an earlier input's heights stay
    // where this one has none. `noHeightsYet` says the rows hold nothing
    // but NaN, which spares the warper reading them back. False on a read
    // or warp error.
    bool warpInto(std::int64_t firstRow, std::int64_t rowCount, void* heights, bool noHeightsYet) const;

private:
    // The block of rows being warped; the band over its heights is made
    // for the first window GDAL's warper warps.
    struct Block {
        std::int64_t firstRow = 0;
        std::int64_t rowCount = 0;
        void* heights = nullptr;
        bool noHeightsYet = false;
        DatasetHandle band;
    };

    // GDAL's warper over one window's rows from `top` to `bottom`.
    bool warpByGdal(const WarpedWindow& warped, std::int64_t top, std::int64_t bottom, Block& block) const;

    MatrixGrid grid_;
    std::vector<WarpedWindow> windows_;
    std::unique_ptr<GridToInput> places_;
    const SourceRaster& source_;
    GDALWarpOptions* options_ = nullptr;
    std::unique_ptr<KernelRows> kernel_;  // when the kernel resamples any window
};

// The grid samples per input sample across and down `window`, as the warper
// works them out for one chunk, from the input's exact transformer set to
// the whole grid (warped_rows.cpp says why it is the window's).
std::pair<double, double> windowScale(void* exactTransformer, const GridWindow& window, int inputColumns,
                                      int inputRows);

}  // namespace terrafold::dem
