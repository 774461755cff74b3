#pragma once

// How each height of the matrix is made, decided once. planHeights looks at
// the inputs and the grid and says, for every input, which of its samples
// are copied as they are and which windows of the grid it is warped onto,
// by the tool's kernel or by GDAL's warper; and for the whole matrix,
// whether its int16 samples are those of a lone int16 input copied, of
// int16 inputs composed on each other, or heights rounded (after void
// filling, with --fill-voids); the blocks of rows they go through in and
// GDAL's block cache. Each kind has its executor, which decides nothing:
//   copied and warped heights   Mosaic (mosaic.h), WarpedRows (warped_rows.h)
//                               over KernelRows (kernel_rows.h) and GDAL's warper
//   int16 copied or composed    Int16Rows (int16_rows.h)
//   filled                      fillVoids (void_filling.h)
// The one thing found out as the rows go by: a block of a kernel's window
// that needs more input samples than kMaxHeldSamples goes to GDAL's warper
// (warped_rows.h), which gives the same heights.

#include <gdal.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/int16_copy.h"
#include "dem/matrix_grid.h"
#include "dem/problem.h"
#include "dem/resampling_method.h"
#include "dem/row_blocks.h"
#include "dem/source_rasters.h"
#include "dem/warped_rows.h"

namespace terrafold::dem {

// One input's part of the grid.
struct InputPlan {
    const SourceRaster* source = nullptr;
    // Its samples that lie on the grid as they are, in the order they are
    // laid: at its own longitudes (turn 0) last, so that it wins there.
    std::vector<SamplesOnGrid> copied;
    // An input round the globe warped across its edge: the input laid side
    // by side with itself, which its windows are of.
    std::unique_ptr<SourceRaster> laidSideBySide;
    std::vector<WarpedWindow> warped;

    const SourceRaster& warpedInput() const { return laidSideBySide ? *laidSideBySide : *source; }
};

// Where the matrix's int16 samples come from.
enum class MatrixSamples {
    loneInt16,      // one int16 input over the whole grid, its samples as they are
    composedInt16,  // int16 inputs, each copied as it is, a later one's over an earlier one's
    heights,        // float or double heights from the mosaic (or the filled file), rounded
};

struct HeightPlan {
    GDALDataType workingType = GDT_Float32;  // of the heights
    std::vector<InputPlan> inputs;           // in the order they are laid
    MatrixSamples samples = MatrixSamples::heights;
    std::vector<Int16Copy> int16Copies;  // loneInt16: the one; composedInt16: each, in order
    bool filled = false;                 // the heights go through void filling first
    // With filling, set where the heights to fill are read from int16Copies
    // instead of the mosaic: every input int16, copied as it is, with this
    // one void code, which their samples laid on each other then hold
    // exactly where the mosaic has no height.
    std::optional<std::int16_t> filledFromInt16;
    RowBlocks blocks;  // the blocks the heights are made in
    // GDAL's block cache, set once before any height is read: what a row of
    // blocks of the inputs copied or resampled by the kernel takes, unless
    // GDAL's warper warps one.
    std::int64_t blockCacheBytes = kGdalBlockCacheBytes;

    bool warps() const;
    // Whether a window of any input is resampled by `resampler`.
    bool resamplesBy(Resampler resampler) const;
};

struct PlanRequest {
    Resampling resampling = Resampling::bilinear;
    bool fillVoids = false;
    std::int64_t samplesPerRowBlock = kSamplesPerRowBlock;
    int threads = 1;
};

// Lays every input on the part of the grid it covers: an input whose samples
// lie on the grid as they are copied sample for sample, any other warped;
// where inputs overlap, the later one's heights are used, as gdalbuildvrt
// and gdalwarp do. An input is laid at every whole turn of longitude where
// it meets the grid (a 0..360 input on a -180..180 grid, an input across 180
// degrees); an input round the whole globe that the grid meets at two turns
// is warped as one raster across the meridian where they meet. Inputs that
// miss the grid are left out. The inputs must outlive the plan.
std::variant<HeightPlan, Problem> planHeights(const std::vector<SourceRaster>& sources, const MatrixGrid& grid,
                                              const PlanRequest& request, GdalMessageCapture& messages);

// Whether the tool's kernel may resample: where it gives the warper's very
// heights, or nowhere (GDAL's warper everywhere, to compare them).
enum class KernelUse { whereItRepeatsTheWarper, never };

// Who resamples each of the input's windows of the grid, at which scale:
// the kernel where it gives the warper's heights (KernelRows::handles, and
// a window the warper does not cut or bound in a way the kernel does not
// repeat), GDAL's warper elsewhere. Nothing when the input cannot be
// placed on the grid (GDAL's message says why).
std::optional<std::vector<WarpedWindow>> planWarpedWindows(const SourceRaster& input, const MatrixGrid& grid,
                                                           const std::vector<GridWindow>& windows,
                                                           Resampling resampling, GDALDataType workingType,
                                                           KernelUse kernelUse);

// Whether the input reaches the grid and every part of it that does lies
// sample for sample on it: the plan then copies it and warps none of it.
bool copiedAsItIs(const SourceRaster& source, const MatrixGrid& grid);

}  // namespace terrafold::dem
