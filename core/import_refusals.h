#pragma once

// The refusals the bitmap and PNG imports share: a picture that does not
// fit the matrix, or a matrix file too short for it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/operation_result.h"

namespace terrafold {

// The refusals every import of a picture into the matrix shares, whatever
// the picture's format, worded alike and found before the first write. The
// picture's noun ("bitmap", "image") starts each sentence.

// The two files as the caller named them, for the failure's message.
struct ImportFiles {
    std::string picture;
    std::string matrix;
};

// The picture must be neither the matrix it goes into nor the matrix's
// header, however either is named or linked: the import would rewrite the
// very file it reads. Asked before either file is opened; the command line
// asks it first too, before it looks at what the picture holds.
OperationResult checkPictureIsNotTheMatrix(const std::filesystem::path& picturePath,
                                           const std::filesystem::path& matrixPath);

// A picture of width x height samples must lie inside the matrix's columns
// and rows: the import writes in place and never grows a row or the file.
OperationResult checkPictureFitsMatrix(std::string_view pictureNoun, std::int64_t width, std::int64_t height,
                                       std::int32_t columns, std::int32_t rows, const ImportFiles& files);

// The matrix file must already hold every sample under the picture, which
// starts at row 0, column 0 with `columns` as the row stride.
OperationResult checkMatrixHoldsPicture(std::string_view pictureNoun, std::int64_t width, std::int64_t height,
                                        std::int32_t columns, std::uint64_t matrixBytes, const ImportFiles& files);

}  // namespace terrafold
