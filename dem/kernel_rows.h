#pragma once

// One input resampled onto grid rows by the tool's own kernel: GDAL gives
// the places, the kernel the heights.

#include <gdal.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "dem/grid_to_input.h"
#include "dem/matrix_grid.h"
#include "dem/resampling_kernel.h"
#include "dem/resampling_method.h"
#include "dem/row_sharing.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {

// What became of a block: resampled, a read error (GDAL's message says
// which), or too many input samples under it for the kernel to hold
// (kMaxHeldSamples): the warper resamples that block. Which inputs and
// windows the kernel takes is the plan's to say (height_plan.h); how many
// input samples a block needs is known only once its rows are placed.
enum class KernelOutcome { resampled, failed, tooLarge };

// A piece of a window as GDAL's warper cuts it (grid pixels), and the
// input samples it reads for it (none: the warper skips the piece).
struct KernelChunk {
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    SampleEdges source;
};

// Whether the warper cuts a window into chunks by their memory and how
// much of their source window the input fills, as when it is given the
// whole window, or never, as when it is given the window in pieces of a few
// rows (warped_rows.h, warpedInPieces): then each piece is one chunk.
enum class ChunkCuts { asTheWarperCutsAWindow, none };

// How GDAL's warper would cut `window` into chunks and bound each, worked
// out with the input's exact transformer (`places`, which it sets to the
// whole grid): none where the kernel cannot repeat it (kernel_rows.cpp
// says where). Uncut, the window is one chunk whose source window holds
// every piece's.
std::optional<std::vector<KernelChunk>> warperChunks(GridToInput& places, const MatrixGrid& grid,
                                                     const GridWindow& window, GDALRasterBandH band,
                                                     Resampling resampling, GDALDataType workingType, ChunkCuts cuts);

// The input's samples under successive blocks of rows, each read once:
// rows the last block held that the next one needs are kept.
class HeldRows {
public:
    struct Box {
        std::int64_t west = 0;
        std::int64_t east = 0;
        std::int64_t north = 0;
        std::int64_t south = 0;
    };

    // Holds at least the samples in `wanted` (and the bytes of those it
    // holds), in `type`; false on a read error.
    bool hold(GDALRasterBandH band, GDALDataType type, const Box& wanted);
    // Lets go of every sample held.
    void release();
    const Box& box() const { return box_; }
    const unsigned char* bytes() const { return bytes_.data(); }

private:
    Box box_;
    std::vector<unsigned char> bytes_;
};

// Resamples an input onto windows of the grid a block of rows at a time, as
// GDAL's warper does when given each window whole (as gdalwarp is given a
// grid that is the window): the warper cuts the window into the same
// chunks (where the input's outline leaves much of a chunk's source window
// empty, as for polar inputs), places each chunk's rows with GDAL's
// approximate transformer called on the same pieces of rows, bounds each
// place by the same chunk's source window, and resamples with the same
// arithmetic (resampling_kernel.h), but without the warper's per-sample
// dispatch, mask bits and chunk copies. Each block reads the input's
// samples under it once into one buffer, and its rows are shared out over
// the threads of `rows`, which every input's kernel of a mosaic shares (one
// reads at a time). The input and `rows` must outlive it.
class KernelRows {
public:
    KernelRows(const SourceRaster& source, const MatrixGrid& grid, Resampling resampling, GDALDataType workingType,
               RowSharing& rows);
    ~KernelRows();
    KernelRows(const KernelRows&) = delete;
    KernelRows& operator=(const KernelRows&) = delete;

    // Whether the kernel gives the warper's heights for this input at this
    // scale (grid samples per input sample across and down): any input
    // whose band has no mask but its no-data code, no alpha band and at
    // least 4 x 4 samples, in float or double, at any scale (the warper's
    // four-sample formulas, or its wider kernel onto a coarser grid).
    static bool handles(const SourceRaster& source, GDALDataType workingType, ResamplingScale scale);

    bool ready() const { return !transformers_.empty(); }

    // Resamples the window's rows from `top` to `bottom` (grid rows) into
    // `heights`, a block of whole grid rows from `firstRow`: only where the
    // input has a height. `chunks` are the window's (warperChunks), `scale`
    // its resampling scale (warped_rows.h, windowScale).
    KernelOutcome resampleInto(const GridWindow& window, const std::vector<KernelChunk>& chunks, ResamplingScale scale,
                               std::int64_t firstRow, std::int64_t top, std::int64_t bottom, void* heights) const;

private:
    struct Transformer;
    struct Extent;
    class BlockPieces;
    // A window's rows within a block of grid rows from `firstRow`.
    struct KernelBlock {
        const GridWindow& window;
        const std::vector<KernelChunk>& chunks;
        ResamplingScale scale;
        std::int64_t firstRow;
    };
    Extent placesReached(const KernelBlock& block, const BlockPieces& pieces, std::int64_t top, std::int64_t bottom,
                         int parts) const;
    std::int64_t rowsABand(const KernelBlock& block, std::int64_t rows) const;
    template <typename Sample, typename Height>
    void resampleRows(const KernelBlock& block, const BlockPieces& pieces, const HeldWindow<Sample>& held,
                      std::int64_t from, std::int64_t to, int part, Height* heights) const;
    template <typename Sample, typename Height>
    KernelOutcome resampleAs(const KernelBlock& block, std::int64_t top, std::int64_t bottom, Height* heights) const;
    template <typename Sample, typename Height>
    KernelOutcome resampleBand(const KernelBlock& block, const BlockPieces& pieces, std::int64_t top,
                               std::int64_t bottom, Height* heights) const;

    GDALRasterBandH band_ = nullptr;
    std::int64_t inputColumns_ = 0;
    std::int64_t inputRows_ = 0;
    MatrixGrid grid_;
    Resampling resampling_;
    GDALDataType workingType_;
    bool hasNoData_ = false;
    double noData_ = 0;
    // One per thread: GDAL's transformers are not shared between threads.
    std::vector<std::unique_ptr<Transformer>> transformers_;
    mutable HeldRows held_;
    RowSharing& rowSharing_;
};

}  // namespace terrafold::dem
