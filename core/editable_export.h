#pragma once

// Exporting the editable bitmap: the matrix's samples, straight from its
// file, as a 24-bit bitmap a paint program can retouch. The import takes
// the retouched pixels back.

#include <cstdint>
#include <filesystem>

#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

// Writes the matrix file named by matrixFileName as "editable.bmp", both in
// `folder` (empty: the working directory), from the Workspace's columns and
// rows. A bitmap that would be the matrix or its header (a link of that
// name, or a matrix named so) is refused before anything is touched. The
// matrix is opened first, so a missing matrix leaves an existing
// "editable.bmp" as it was; negative sizes and a picture past the format's
// 4 GiB are refused before any file is touched; a read or write error
// removes the partial bitmap. The result is ok once "editable.bmp" is
// written whole.
OperationResult exportEditableBitmap(const Workspace& workspace, const std::filesystem::path& folder = {});

// The same with the matrix and the bitmap named by their own paths.
OperationResult exportEditableBitmapFile(const std::filesystem::path& matrixPath, std::int32_t columns,
                                         std::int32_t rows, const std::filesystem::path& bitmapPath,
                                         const ProgressReport& progress = {});

}  // namespace terrafold
