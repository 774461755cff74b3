#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dem/height_samples.h"
#include "dem/matrix_grid.h"
#include "dem/resampling.h"

namespace terrafold::dem {

// About 2 million samples a block of rows: few reads, and 16 MiB of doubles
// at most for rows up to 16384 samples long.
constexpr std::int64_t kSamplesPerRowBlock = std::int64_t{1} << 21;

// Everything a conversion needs, filled in by the command line.
struct ConversionOptions {
    std::vector<std::string> inputs;  // any rasters GDAL reads; the first band holds the heights
    std::filesystem::path matrixPath;  // OUT.bin; its header goes beside it
    GridRequest grid;
    Resampling resampling = Resampling::bilinear;
    bool fillVoids = false;
    double fillDistance = 100;  // samples
    std::int16_t missingCode = -9999;
    // How many samples the mosaic is read in at a time; a test makes it
    // small to see rows cross the blocks' boundaries.
    std::int64_t samplesPerRowBlock = kSamplesPerRowBlock;
};

// The most samples the load can hold: their byte count must fit a signed
// 32-bit integer.
constexpr std::int64_t kMaxMatrixSamples = (std::int64_t{1} << 30) - 1;

// Whether the load can hold all of the grid's samples.
bool loadCanHold(const MatrixGrid& grid);

enum class ConversionOutcome {
    ok,
    badInput,        // an input cannot be opened, placed or warped
    noOverlap,       // no input reaches the requested area
    tooManySamples,  // the matrix would hold more than the load can
    outputFailed,    // OUT or its header cannot be written
};

// What a conversion did; on failure, the file it is about and why.
struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::ok;
    std::string subject;
    std::string reason;
    MatrixGrid grid;
    HeightSummary heights;
    std::int64_t filledCount = 0;  // voids filled with --fill-voids
    std::filesystem::path headerPath;

    explicit operator bool() const { return outcome == ConversionOutcome::ok; }
};

// Told the fraction done, from 0 to 1.
using ConversionProgress = std::function<void(double fractionDone)>;

// Reads the inputs, lays them on a latitude/longitude grid and writes the
// int16 matrix (row 0 northernmost) and its header. Nothing is written when
// it fails, and no file is left behind.
ConversionResult convertToMatrix(const ConversionOptions& options, const ConversionProgress& progress = {});

}  // namespace terrafold::dem
