#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/workspace.h"

namespace terrafold {

// Where a load stopped. The dialog ignores it (a failed load shows only in
// the fields); the command line reports it.
enum class LoadOutcome {
    ok,         // the samples were read and resampled
    noHeader,   // the header file cannot be opened
    badType,    // the type token is not "int16"
    noStorage,  // rows x columns samples cannot be held
    noMatrix,   // the matrix file cannot be opened
};

struct MatrixLoadResult {
    LoadOutcome outcome = LoadOutcome::ok;
    std::string headerName;  // bare name of the header looked for
    std::string typeToken;   // as read from position 6
    bool headerReaderFailed = false;
};

// Reads the matrix named by matrixFileName from `folder` (empty: the working
// directory) into the Workspace and resamples it into the MapGrid. Whatever
// happened, it ends by deriving scale from heightMin and heightMax.
MatrixLoadResult loadMatrix(Workspace& workspace, const std::filesystem::path& folder = {});

// The part of the load before any sample is read: the header into the
// Workspace and the type check. Outcome ok, noHeader or badType; scale is
// left alone.
MatrixLoadResult loadMatrixHeader(Workspace& workspace, const std::filesystem::path& folder = {});

// Whether the load can hold rows x columns samples: their byte count must fit
// a signed 32-bit integer. A size of zero, or sizes of opposite signs, hold
// nothing and fit; two negative sizes count by their product.
bool sampleCountFits(std::int32_t rows, std::int32_t columns);

// Replaces every invalid sample by 0. A sample is invalid when it equals
// missingValue (as 32-bit integers) or lies outside -8999..8999.
void replaceInvalidSamples(std::span<std::int16_t> samples, std::int32_t missingValue);

// Height units per palette step: the span from min(heightMin, 0) to
// heightMax, at least 255, times the single-precision 1/255.
float heightScaleFor(float heightMin, float heightMax);

}  // namespace terrafold
