#pragma once

// Writing the 1024 x 1024 MapGrid as a file of floats.

#include <filesystem>

#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

// The Workspace's MapGrid as a file of its own, for tools that take the
// heights rather than the picture: 1024 x 1024 little-endian 32-bit floats,
// row 0 first, 4 MiB. Not written when `path` is the matrix or the header
// the grid was loaded from, when the file cannot be created, or when a
// write or the closing fails; a file not written whole is removed.
OperationResult writeGridFile(const Workspace& workspace, const std::filesystem::path& path);

}  // namespace terrafold
