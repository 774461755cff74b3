#pragma once

// A small picture of a converted matrix in the map bitmap's colours, so
// that the user sees at a glance which area came out.

#include <cstdint>
#include <filesystem>

#include "dem/conversion.h"
#include "ui/platform/picture.h"

namespace terrafold::ui {

// The matrix `options` wrote, as `result` describes it, at most
// `longestSide` pixels wide or tall, its proportions kept: each pixel the
// nearest sample, coloured as the map bitmap colours it once the matrix is
// read (invalid samples as 0, the scale from the height range, no offset).
// Empty when the matrix cannot be read.
platform::Picture matrixPreview(const dem::ConversionOptions& options, const dem::ConversionResult& result,
                                int longestSide);

}  // namespace terrafold::ui
