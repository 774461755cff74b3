#pragma once

// The inputs laid on the matrix grid: copied where their samples fall on
// it, warped elsewhere, and read back as rows of heights.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/matrix_grid.h"
#include "dem/row_blocks.h"
#include "dem/source_rasters.h"
#include "dem/warped_rows.h"

namespace terrafold::dem {

// One step of the mosaic, in the inputs' order: a run of inputs copied as
// they are, mosaicked in a virtual dataset of the grid's size, or one input
// warped a block of rows at a time.
struct MosaicLayer {
    DatasetHandle copied;
    // An input round the globe warped across its edge: the input laid side
    // by side with itself, which the warped rows read (and so outlives them).
    std::unique_ptr<SourceRaster> laidSideBySide;
    std::unique_ptr<WarpedRows> warped;
    std::vector<std::string> inputs;  // the names of the inputs it holds, for messages
};

// A lone int16 input that covers the whole grid with its samples on it, read
// straight into the matrix's int16 samples: no float mosaic in between.
struct WholeGridSamples {
    GDALRasterBandH band = nullptr;
    std::int64_t sourceColumn = 0;  // the input's sample at the grid's first
    std::int64_t sourceRow = 0;
    // The input's no-data code; unset when it has none an int16 can hold.
    std::optional<std::int16_t> voidCode;
};

// One int16 input's samples that lie on the grid as they are.
struct Int16Copy {
    GDALRasterBandH band = nullptr;
    SamplesOnGrid samples;
    std::optional<std::int16_t> voidCode;  // unset when it has none an int16 can hold
    std::string input;                     // its name, for messages
};

// Where composed int16 samples have no height (no int16 is this).
constexpr std::int32_t kNoComposedHeight = std::numeric_limits<std::int32_t>::min();

// The inputs laid on the matrix grid: heights, NaN where no input has one.
// It reads the inputs as it is read, so it holds no more than GDAL's block
// cache and a block of rows.
struct Mosaic {
    GDALDataType sampleType = GDT_Float32;
    std::vector<MosaicLayer> layers;
    // Set when the grid is one int16 input copied as it is.
    std::optional<WholeGridSamples> wholeGridSamples;
    // Otherwise, when every input is int16 and copied as it is (and their
    // no-data codes are int16 too): each of them in the order they are laid.
    std::vector<Int16Copy> int16Copies;
    // GDAL's block cache that reading its rows needs: what a row of blocks
    // of the inputs copied or resampled by the kernel takes, unless GDAL's
    // warper warps one.
    std::int64_t blockCacheBytes = kGdalBlockCacheBytes;

    // Reads whole rows of the grid in the sample type; the mosaic must
    // outlive the reader and stay where it is.
    RowReader rows(std::int64_t columns) const;

    // Reads whole rows of the lone input's int16 samples as they are; only
    // with wholeGridSamples set.
    RowReader samples(std::int64_t columns) const;

    // Reads whole rows of the int16 inputs laid on each other as int32:
    // kNoComposedHeight where none has a height, a later input's height
    // over an earlier one's. Only with int16Copies set; the composed rows
    // are what the float mosaic gives, without a float in between.
    RowReader composedSamples(std::int64_t columns) const;

    // Whether any input is warped.
    bool warps() const;

    // Whether GDAL's warper warps any input: its heights depend on how the
    // rows are cut into blocks, while copied ones and those the kernel
    // resamples do not.
    bool warpsByGdal() const;

    // The inputs of the layer whose reading failed last; empty while none did.
    const std::vector<std::string>& failedInputs() const { return failedInputs_; }

private:
    bool readRows(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount, void* heights) const;

    bool readLayer(const MosaicLayer& layer, std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount,
                   void* heights, bool& started) const;

    // A later run of copied inputs, read before it goes over the heights.
    mutable std::vector<unsigned char> laterRun_;
    // One int16 input's part of a block, before it goes over the others.
    mutable std::vector<std::int16_t> copyPart_;
    mutable std::vector<std::string> failedInputs_;
};

struct MosaicProblem {
    std::string subject;  // the input it is about
    std::string reason;
};

// Whether the input reaches the grid and every part of it that does lies
// sample for sample on it: buildMosaic then copies it and warps none of it.
bool copiedAsItIs(const SourceRaster& source, const MatrixGrid& grid);

// Lays every input on the part of the grid it covers: an input whose samples
// lie on the grid as it is (copied sample for sample, consecutive ones
// through one virtual dataset), any other warped by GDAL's warper with
// `resampling` on `threads` threads; where inputs overlap, the later one's
// heights are used, as gdalbuildvrt and gdalwarp do. An input is laid at
// every whole turn of longitude where it meets the grid (a 0..360 input on a
// -180..180 grid, an input across 180 degrees); an input round the whole
// globe that the grid meets at two turns is warped as one raster across
// the meridian where they meet. Inputs that miss the grid are left out. The
// inputs must outlive it. Where each input lies on the grid is the grid's to
// say; the mosaic only assembles the rows.
std::variant<Mosaic, MosaicProblem> buildMosaic(const std::vector<SourceRaster>& sources, const MatrixGrid& grid,
                                                Resampling resampling, int threads, GdalMessageCapture& messages);

}  // namespace terrafold::dem
