#pragma once

// Loading a matrix: the text header beside it is read by token position into
// the Workspace, the sample type checked, and the signed 16-bit samples the
// grid reaches read row by row and resampled into the MapGrid. The scale
// the map bitmap uses is derived here too.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <span>

#include "core/formats/matrix_header.h"
#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

// The most samples a load holds: their byte count must fit a signed 32-bit
// integer, so fewer than 2^30 of them.
constexpr int kLoadableSampleCountBits = 30;
constexpr std::int64_t kMaxLoadableSamples = (std::int64_t{1} << kLoadableSampleCountBits) - 1;

// Reads the matrix named by matrixFileName from `folder` (empty: the working
// directory) into the Workspace and resamples it into the MapGrid. Whatever
// happened, it ends by deriving scale from heightMin and heightMax. The
// result names the header (the matrix file where that cannot be opened).
// The dialog ignores it: a failed load shows only in the fields.
OperationResult loadMatrix(Workspace& workspace, const std::filesystem::path& folder = {});

// The part of the load before any sample is read: the header into the
// Workspace, the type check and whether the samples could be held. Outcome
// ok, noHeader, badType or noStorage; scale is left alone.
OperationResult loadMatrixHeader(Workspace& workspace, const std::filesystem::path& folder = {});

// Reads the header text and stores each value it said in its Workspace
// field: west, south, east, north, rows, columns, heightMin, heightMax,
// missingValue. Once the reader fails the fields of later positions keep
// their values, and those it had read stay changed.
HeaderReading readHeaderTokens(std::istream& text, Workspace& workspace);

// Stores the values a header reading holds in their Workspace fields and
// leaves the others alone.
void applyHeaderReading(const HeaderReading& reading, Workspace& workspace);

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
