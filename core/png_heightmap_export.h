#pragma once

// The export of a matrix as the 16-bit greyscale PNG heightmap.

#include <cstdint>
#include <filesystem>

#include "core/operation_result.h"

namespace terrafold {

// Writes the matrix file as a 16-bit greyscale PNG of columns x rows pixels
// (every column and row), top line = matrix row 0, grey = sample + 32768,
// with a text chunk that says so. A PNG that would be the matrix or its
// header is refused before anything is touched. The matrix is opened first, so a missing
// matrix leaves an existing PNG as it was; sizes of 0 or less are refused
// before any file is touched; a read, encoding or write error removes the
// partial PNG. Samples past the matrix file's end are written as 0.
OperationResult exportPngHeightmapFile(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows,
                                       const std::filesystem::path& pngPath, const ProgressReport& progress = {});

}  // namespace terrafold
