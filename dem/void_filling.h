#pragma once

// Filling the samples without a height from their surroundings, through
// GDAL, for --fill-voids.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "dem/gdal_support.h"
#include "dem/matrix_grid.h"
#include "dem/problem.h"
#include "dem/row_blocks.h"

namespace terrafold::dem {

// The heights copied into a temporary GeoTIFF in the run's work folder (it
// needs a raster GDAL can write, and one of any size must not have to fit
// in memory), with their voids filled there. The file goes with it.
class FilledHeights {
public:
    FilledHeights() = default;
    ~FilledHeights();
    FilledHeights(FilledHeights&& other) noexcept;
    FilledHeights& operator=(FilledHeights&&) = delete;

    GDALRasterBandH heights() const { return GDALGetRasterBand(dataset_.get(), 1); }
    std::int64_t voidsBefore() const { return voidsBefore_; }

private:
    friend struct VoidFiller;
    std::filesystem::path path_;
    DatasetHandle dataset_;
    std::int64_t voidsBefore_ = 0;
};

struct VoidFillingRequest {
    RowReader heights;                      // the mosaic, NaN where there is no height
    GDALDataType sampleType = GDT_Float32;  // what the reader reads
    MatrixGrid grid;
    double searchDistance = 100;          // in samples
    std::filesystem::path folder;         // where the work files go, GDAL's own too
    std::int64_t samplesPerRowBlock = 0;  // how many the copy reads at a time
    bool readAhead = false;               // the next block read while the last is copied
    std::string matrix;                   // the matrix they are for, which a failure names
};

// GDAL's block cache filling needs beyond the reading of the heights:
// GDALFillNodata goes through the heights, their mask and three work files
// of its own a row at a time, down and back up, and the heights' work file
// is in strips of rows, not tiles, so that a few rows of each are all the
// cache has to hold.
std::int64_t voidFillingBlockCacheBytes(const MatrixGrid& grid);

// The work file fillVoids writes into `folder`.
std::filesystem::path voidFillingWorkFile(const std::filesystem::path& folder);

// Copies the heights and fills every void that has heights within the search
// distance, by GDALFillNodata's inverse distance weighting; or why it could
// not, about the matrix. A search distance past the grid's width plus its
// height is searched as that: it reaches every sample there is, the same
// heights as any larger one.
std::variant<FilledHeights, Problem> fillVoids(const VoidFillingRequest& request, const ProgressSpan& copyProgress,
                                               const ProgressSpan& fillProgress, GdalMessageCapture& messages);

}  // namespace terrafold::dem
