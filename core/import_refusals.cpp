/*
 * Measures a picture against the matrix and words each mismatch as a failure naming the file at
 * fault: the picture when it is too large, the matrix file when it is too short.
 */
#include "core/import_refusals.h"

#include "core/formats/editable_bitmap.h"
#include "core/read_files.h"

namespace terrafold {

OperationResult checkPictureIsNotTheMatrix(const std::filesystem::path& picturePath,
                                           const std::filesystem::path& matrixPath)
{
    return refuseFileThatIsRead({picturePath}, matrixFiles(matrixPath),
                                ", which the import would write into, not a picture to import; choose another picture");
}

OperationResult checkPictureFitsMatrix(std::string_view pictureNoun, std::int64_t width, std::int64_t height,
                                       std::int32_t columns, std::int32_t rows, const ImportFiles& files)
{
    const std::string noun{pictureNoun};
    // Equal sizes pass: 1024 pixels fit 1024 columns, 1025 do not. Width is judged before height,
    // so a picture too large both ways is reported as too wide.
    if (width > columns) {
        return failure(Outcome::tooWide, files.picture,
                       noun + " is " + std::to_string(width) + " pixels wide, the matrix has " +
                           std::to_string(columns) + " columns");
    }
    if (height > rows) {
        return failure(
            Outcome::tooTall, files.picture,
            noun + " is " + std::to_string(height) + " pixels high, the matrix has " + std::to_string(rows) + " rows");
    }
    return success(files.matrix);
}

OperationResult checkMatrixHoldsPicture(std::string_view pictureNoun, std::int64_t width, std::int64_t height,
                                        std::int32_t columns, std::uint64_t matrixBytes, const ImportFiles& files)
{
    // The last row is needed only as far as the picture's last pixel. With 100 columns, a picture
    // 10 wide and 3 high needs 2 * 200 + 2 * 10 = 420 bytes. The height must be at least 1, as
    // height - 1 is the last row's index.
    std::uint64_t matrixNeeded = matrixRowPosition(height - 1, columns) + 2 * static_cast<std::uint64_t>(width);
    if (matrixBytes < matrixNeeded) {
        return failure(Outcome::matrixTooShort, files.matrix,
                       "matrix file is " + std::to_string(matrixBytes) + " bytes, the " + std::string{pictureNoun} +
                           "'s pixels need " + std::to_string(matrixNeeded));
    }
    return success(files.matrix);
}

}  // namespace terrafold
