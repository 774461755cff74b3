/*
 * Streams 16-bit matrix samples into a 24-bit bitmap through one reader and one output file.
 * Refusals that need only sizes and paths come first, then the two files are opened, and header,
 * padded rows and commit follow in file order. Reader and writer each keep their own error number,
 * which the row loop checks after every row, so the row helpers return nothing.
 */
#include "core/editable_export.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/formats/editable_bitmap.h"
#include "core/interruption.h"
#include "core/io/block_reader.h"
#include "core/io/file_paths.h"
#include "core/io/output_file.h"
#include "core/io/utf8_paths.h"
#include "core/read_files.h"
#include "core/text/size_text.h"

namespace terrafold {
namespace {

OperationResult negativeSizeRefusal(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows)
{
    return failure(Outcome::negativeSize, utf8FromPath(matrixPath),
                   columns < 0 ? "the matrix has " + std::to_string(columns) + " columns"
                               : "the matrix has " + std::to_string(rows) + " rows");
}

// A sample the matrix file does not hold in full gives a black pixel.
void pixelsFromSamples(const std::uint8_t* sampleBytes, std::size_t samplesRead, std::size_t count,
                       std::uint8_t* pixels)
{
    convertSamplesToPixels(sampleBytes, samplesRead, pixels);
    // Clears what an earlier chunk left in the shared buffer: with count 4 and samplesRead 3, the
    // conversion fills 9 bytes and this zeroes the last 3.
    std::memset(pixels + 3 * samplesRead, 0, 3 * (count - samplesRead));
}

// One chunk of a row at a time, so that memory stays the same for any
// width; the samples are converted where they stand in the reader's window.
void writePixelRow(BlockReader& matrix, OutputFile& bitmap, std::uint64_t rowPosition, const EditablePicture& picture,
                   std::vector<std::uint8_t>& pixelBytes)
{
    auto width = static_cast<std::size_t>(picture.width);
    for (std::size_t first = 0; first < width; first += kEditablePixelsPerChunk) {
        std::size_t count = std::min(kEditablePixelsPerChunk, width - first);
        std::span<const std::uint8_t> samples = matrix.viewAt(rowPosition + 2 * first, 2 * count);
        // The division drops half a sample at the end of a cut-off file: 5 bytes give 2 samples,
        // and the third pixel turns black.
        pixelsFromSamples(samples.data(), samples.size() / 2, count, pixelBytes.data());
        bitmap.write(pixelBytes.data(), 3 * count);
    }
    // Bitmap rows end on a multiple of 4 bytes, so at most 3 are missing: 6 pixels take 18 bytes
    // and need 2 more.
    const std::uint8_t padding[3] = {};
    bitmap.write(padding, static_cast<std::size_t>(picture.rowBytes - 3 * width));
}

}  // namespace

OperationResult exportEditableBitmap(const Workspace& workspace, const std::filesystem::path& folder)
{
    return exportEditableBitmapFile(pathInFolder(folder, workspace.matrixFileName), workspace.columns, workspace.rows,
                                    pathInFolder(folder, kEditableBitmapName));
}

OperationResult exportEditableBitmapFile(const std::filesystem::path& matrixPath, std::int32_t columns,
                                         std::int32_t rows, const std::filesystem::path& bitmapPath,
                                         const ProgressReport& progress)
{
    // Zero passes this test; only a negative size is refused.
    if (columns < 0 || rows < 0) return negativeSizeRefusal(matrixPath, columns, rows);
    EditablePicture picture = editablePictureFor(columns, rows);
    if (picture.fileBytes > kLargestBitmapFile) {
        return failure(
            Outcome::tooLarge, utf8FromPath(bitmapPath),
            "a " + sizeText(picture.width, picture.height) + " picture is more than a bitmap file can hold (4 GiB)");
    }

    if (OperationResult refused = refuseFileThatIsRead({bitmapPath}, matrixFiles(matrixPath),
                                                       ", which the export would write over; choose another folder");
        !refused) {
        return refused;
    }
    BlockReader matrix;
    if (!matrix.open(matrixPath))
        return systemFailure(Outcome::noMatrix, utf8FromPath(matrixPath), matrix.errorNumber());
    OutputFile bitmap;
    if (!bitmap.create(bitmapPath))
        return systemFailure(Outcome::pictureUnavailable, utf8FromPath(bitmapPath), bitmap.errorNumber());

    auto header = editableBitmapHeader(picture);
    bitmap.write(header.data(), header.size());
    std::vector<std::uint8_t> pixelBytes(3 * kEditablePixelsPerChunk);
    // A picture of no rows skips the loop and is committed as a header alone.
    for (std::int32_t row = 0; row < picture.height; ++row) {
        // The row position comes from the matrix's columns, not the picture's width: 7 columns
        // give a picture 6 wide, and stepping by 6 would slip one sample further with each row.
        writePixelRow(matrix, bitmap, matrixRowPosition(row, columns), picture, pixelBytes);
        // Leaving returns abandon the bitmap, which removes the partial file.
        if (matrix.errorNumber() != 0) {
            return systemFailure(Outcome::readError, utf8FromPath(matrixPath), matrix.errorNumber());
        }
        if (bitmap.errorNumber() != 0) {
            return systemFailure(Outcome::writeError, utf8FromPath(bitmapPath), bitmap.errorNumber());
        }
        if (progress) progress(static_cast<double>(row + 1) / picture.height);
        // Also checked after the last row, so a signal during it still discards the bitmap; once
        // commit starts, signals are no longer looked at.
        if (interruptingSignal() != 0) return interruptedBeforeChanging(utf8FromPath(bitmapPath));
    }
    if (!bitmap.commit()) return systemFailure(Outcome::writeError, utf8FromPath(bitmapPath), bitmap.errorNumber());
    return success(utf8FromPath(bitmapPath));
}

}  // namespace terrafold
