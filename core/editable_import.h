#pragma once

// Importing an editable bitmap: the pixels of a retouched 24-bit bitmap
// written back into the matrix file in place, after every check that can
// refuse it has passed, so that a refused bitmap leaves the matrix as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

// Writes the pixels of the 24-bit bitmap `bitmapName` into the matrix file
// named by matrixFileName, in place, both in `folder` (empty: the working
// directory); columns is the matrix's row stride. The start notification is
// called once, when both files are open and before anything is read. After
// it, and before a single byte is written, a file is refused (false, the
// matrix untouched) whose bit count or compression no bitmap has (its first
// two bytes, "BM" or not, are not looked at), and so is a bitmap that
// announces no pixels, is not 24-bit uncompressed, is wider than columns or
// taller than rows, ends before its last pixel, would write past the matrix
// file's end, or whose size does not fit the format's 32-bit fields. False
// without the notification when a file cannot be opened or the bitmap is
// the matrix or its header (checkPictureIsNotTheMatrix).
OperationResult importEditableBitmap(std::string_view bitmapName, const Workspace& workspace,
                                     const std::function<void()>& startNotification,
                                     const std::filesystem::path& folder = {});

// The same with the bitmap and the matrix named by their own paths.
OperationResult importEditableBitmapFile(const std::filesystem::path& bitmapPath,
                                         const std::filesystem::path& matrixPath, std::int32_t columns,
                                         std::int32_t rows, const std::function<void()>& startNotification,
                                         const ProgressReport& progress = {});

}  // namespace terrafold
