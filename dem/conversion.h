#pragma once

// The conversion as one library call: an options struct the command line
// fills, a progress callback, and a result that carries the matrix's grid
// and heights or the file a failure concerns and why.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/operation_result.h"
#include "dem/height_samples.h"
#include "dem/matrix_grid.h"
#include "dem/problem.h"
#include "dem/resampling_method.h"
#include "dem/tuning.h"

namespace terrafold::dem {

// Everything a conversion needs, filled in by the command line; the values
// given here are the defaults of its options.
struct ConversionOptions {
    std::vector<std::string> inputs;   // any rasters GDAL reads; the first band holds the heights
    std::filesystem::path matrixPath;  // OUT.bin; its header goes beside it
    GridRequest grid;
    Resampling resampling = Resampling::bilinear;
    bool fillVoids = false;
    double fillDistance = 100;  // samples, from kLeastFillDistance to kLargestFillDistance
    std::int16_t missingCode = -9999;
    // How many samples the mosaic is read in at a time; a test makes it
    // small to see rows cross the blocks' boundaries.
    std::int64_t samplesPerRowBlock = kSamplesPerRowBlock;
    // How many threads read and warp; 0 for as many as the machine has
    // cores. The matrix is the same whatever their number.
    int threads = 0;
    // The signal that asked the conversion to stop, 0 while none did; the
    // conversion asks it as it goes and then removes every file it began.
    std::function<int()> interruptingSignal;
};

// The search distances of --fill-voids, in samples, that GDAL's fill
// (GDALFillNodata) can use. Below one sample it reaches no height: every
// void stays. It takes the distance in a C int and steps out to it column
// by column: from 2^31 less the grid's width up it overflows, filling
// nothing, part of the voids or crashing. No two samples of a matrix the
// load holds (fewer than 2^30, in at least 2 rows) lie 2^29 apart, so no
// larger distance could find more; fillVoids searches no further than the
// grid's width plus its height.
inline constexpr double kLeastFillDistance = 1;
inline constexpr double kLargestFillDistance = 536870912;  // 2^29

// Why a grid of fewer than 2 columns or rows is refused, however it was asked for.
inline constexpr const char* kTooFewSamples = "a matrix needs at least 2 columns and 2 rows";

// Whether the load can hold all of the grid's samples.
bool loadCanHold(const MatrixGrid& grid);

// The threads a conversion uses: --threads, or one a core.
int threadCount(const ConversionOptions& options);

// What a conversion did. status is ok, badInput, noOverlap, tooManySamples
// (a grid the load cannot hold, or whose places its header cannot say
// within kHeaderPlacesWithin of a sample) or outputFailed; on failure it
// names the file it is about and says why.
struct ConversionResult {
    ConversionStatus status;
    MatrixGrid grid;
    HeightSummary heights;
    std::int64_t filledCount = 0;  // voids filled with --fill-voids
    std::filesystem::path headerPath;

    explicit operator bool() const { return static_cast<bool>(status); }
};

// Reads the inputs, lays them on a latitude/longitude grid and writes the
// int16 matrix (row 0 northernmost) and its header. Nothing is written when
// it fails, and no file is left behind.
ConversionResult convertToMatrix(const ConversionOptions& options, const ProgressReport& progress = {});

}  // namespace terrafold::dem
