#include "core/editable_import.h"

#include <algorithm>
#include <span>
#include <string>

#include "core/formats/editable_bitmap.h"
#include "core/import_refusals.h"
#include "core/interruption.h"
#include "core/io/block_reader.h"
#include "core/io/file_paths.h"
#include "core/io/in_place_file.h"
#include "core/io/little_endian.h"
#include "core/io/utf8_paths.h"
#include "core/text/size_text.h"

namespace terrafold {
namespace {

constexpr std::int32_t kMostBridgedSamples = 8;
constexpr char kPictureNoun[] = "bitmap";
constexpr char kNeitherPictureText[] = "neither a 24-bit bitmap nor a PNG";

// What the import takes from the two headers. Only the pixel offset, the
// size and the pixel format count; the signature, the sizes and the header
// length are not looked at, so any bitmap of 24-bit uncompressed pixels
// converts, whatever program wrote it, and whether or not it starts with
// "BM": the pixel format's fields also tell a bitmap from a file that is
// none.
struct BitmapLayout {
    std::uint32_t pixelOffset = 0;  // unsigned in the format: past 2 GiB it is a position, not a sign
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint64_t rowBytes = 0;
};

// Bytes a short file lacks read as zero, so an empty file has no pixels.
BitmapLayout readBitmapLayout(BlockReader& bitmap)
{
    std::uint8_t header[kBitmapHeadersSize] = {};
    bitmap.readAt(0, header, sizeof header);
    BitmapLayout layout;
    layout.pixelOffset = getLittleEndian32(header + bitmap_field::kPixelOffset);
    layout.width = getLittleEndianSigned32(header + bitmap_field::kWidth);
    layout.height = getLittleEndianSigned32(header + bitmap_field::kHeight);
    layout.bitCount = getLittleEndian16(header + bitmap_field::kBitCount);
    layout.compression = getLittleEndian32(header + bitmap_field::kCompression);
    layout.rowBytes = layout.width > 0 ? editableRowBytes(static_cast<std::uint64_t>(layout.width)) : 0;
    return layout;
}

// The bit counts and compressions a bitmap's information header can hold
// (BITMAPINFOHEADER's: uncompressed, run-length, bit fields, embedded JPEG
// or PNG, and the CMYK ones).
bool isBitmapBitCount(std::uint16_t bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

bool isBitmapCompression(std::uint32_t compression)
{
    return compression <= 6 || (compression >= 11 && compression <= 13);
}

// A file reads as a bitmap when its fields at a bitmap's places hold a
// bitmap's pixel format. Anything else, an empty file, a JPEG or text, is
// neither of the two formats the tool imports (the PNG is told by its
// signature before this is asked). The sizes do not decide it: the export
// of a matrix of one row writes a bitmap of no rows, which is a bitmap
// without pixels.
bool readsAsBitmap(const BitmapLayout& layout)
{
    return isBitmapBitCount(layout.bitCount) && isBitmapCompression(layout.compression);
}

std::string noPixelsText(const BitmapLayout& layout)
{
    if (layout.width > 0 && layout.height < 0) {
        return "bitmap is stored top line first (height " + std::to_string(layout.height) +
               "); only bitmaps stored bottom line first convert";
    }
    return "bitmap has no pixels to convert (" + sizeText(layout.width, layout.height) + ")";
}

// Every reason to refuse the bitmap's announced shape, found before the
// first write.
OperationResult checkShape(const BitmapLayout& layout, std::int32_t columns, std::int32_t rows,
                           const ImportFiles& files)
{
    if (!readsAsBitmap(layout)) return failure(Outcome::notAPicture, files.picture, kNeitherPictureText);
    if (layout.width <= 0 || layout.height <= 0) return failure(Outcome::noPixels, files.picture, noPixelsText(layout));
    if (layout.bitCount != 24 || layout.compression != 0) {
        return failure(Outcome::notTrueColour, files.picture,
                       "bitmap has " + std::to_string(layout.bitCount) + " bits per pixel and compression " +
                           std::to_string(layout.compression) + "; only 24-bit uncompressed pixels convert");
    }
    return checkPictureFitsMatrix(kPictureNoun, layout.width, layout.height, columns, rows, files);
}

// The lengths both files need for the pixels to go from one to the other.
OperationResult checkLengths(const BitmapLayout& layout, std::int32_t columns, std::uint64_t bitmapBytes,
                             std::uint64_t matrixBytes, const ImportFiles& files)
{
    auto width = static_cast<std::uint64_t>(layout.width);
    auto height = static_cast<std::uint64_t>(layout.height);
    if (layout.pixelOffset + layout.rowBytes * height > kLargestBitmapFile) {
        return failure(
            Outcome::tooLarge, files.picture,
            "a " + sizeText(layout.width, layout.height) + " picture is more than a bitmap file can hold (4 GiB)");
    }
    std::uint64_t bitmapNeeded = layout.pixelOffset + (height - 1) * layout.rowBytes + 3 * width;
    if (bitmapBytes < bitmapNeeded) {
        return failure(Outcome::bitmapTooShort, files.picture,
                       "bitmap ends before its last pixel: " + std::to_string(bitmapBytes) + " bytes, " +
                           std::to_string(bitmapNeeded) + " needed");
    }
    return checkMatrixHoldsPicture(kPictureNoun, layout.width, layout.height, columns, matrixBytes, files);
}

// False when the bitmap no longer holds the row (it shrank since the check).
// The pixels are converted from where they stand in the reader's window to
// where the samples wait to be written: no copy on either side. A write
// failure stops the row; the caller reports it.
bool convertRow(BlockReader& bitmap, InPlaceFile& matrix, std::uint64_t bitmapPosition, std::uint64_t matrixPosition,
                std::size_t width)
{
    for (std::size_t first = 0; first < width; first += kEditablePixelsPerChunk) {
        std::size_t count = std::min(kEditablePixelsPerChunk, width - first);
        std::span<const std::uint8_t> pixels = bitmap.viewAt(bitmapPosition + 3 * first, 3 * count);
        if (pixels.size() != 3 * count) return false;
        std::uint8_t* samples = matrix.spaceAt(matrixPosition + 2 * first, 2 * count);
        if (samples == nullptr) return true;
        convertPixelsToSamples(pixels.data(), count, samples);
    }
    return true;
}

OperationResult convertPixels(BlockReader& bitmap, InPlaceFile& matrix, const BitmapLayout& layout,
                              std::int32_t columns, const ImportFiles& files, const ProgressReport& progress)
{
    // The export leaves out an odd matrix's last column, so the picture's
    // rows lie a sample apart in the matrix: bridged, a block of rows leaves
    // as one write instead of one write per row.
    if (columns - layout.width <= kMostBridgedSamples) {
        matrix.bridgeGapsOf(2 * static_cast<std::size_t>(columns - layout.width));
    }
    for (std::int32_t row = 0; row < layout.height; ++row) {
        std::uint64_t bitmapPosition = layout.pixelOffset + static_cast<std::uint64_t>(row) * layout.rowBytes;
        bool whole = convertRow(bitmap, matrix, bitmapPosition, matrixRowPosition(row, columns),
                                static_cast<std::size_t>(layout.width));
        if (bitmap.errorNumber() != 0) return systemFailure(Outcome::readError, files.picture, bitmap.errorNumber());
        if (!whole) return failure(Outcome::bitmapTooShort, files.picture, "bitmap ended before its last pixel");
        if (matrix.errorNumber() != 0) return systemFailure(Outcome::writeError, files.matrix, matrix.errorNumber());
        if (progress) progress(static_cast<double>(row + 1) / layout.height);
    }
    if (!matrix.close()) return systemFailure(Outcome::writeError, files.matrix, matrix.errorNumber());
    return success(files.matrix);
}

}  // namespace

OperationResult importEditableBitmap(std::string_view bitmapName, const Workspace& workspace,
                                     const std::function<void()>& startNotification,
                                     const std::filesystem::path& folder)
{
    return importEditableBitmapFile(pathInFolder(folder, bitmapName), pathInFolder(folder, workspace.matrixFileName),
                                    workspace.columns, workspace.rows, startNotification);
}

OperationResult importEditableBitmapFile(const std::filesystem::path& bitmapPath,
                                         const std::filesystem::path& matrixPath, std::int32_t columns,
                                         std::int32_t rows, const std::function<void()>& startNotification,
                                         const ProgressReport& progress)
{
    const ImportFiles files{utf8FromPath(bitmapPath), utf8FromPath(matrixPath)};
    if (OperationResult refused = checkPictureIsNotTheMatrix(bitmapPath, matrixPath); !refused) return refused;
    BlockReader bitmap;
    if (!bitmap.open(bitmapPath))
        return systemFailure(Outcome::pictureUnavailable, files.picture, bitmap.errorNumber());
    InPlaceFile matrix;
    if (!matrix.open(matrixPath)) return systemFailure(Outcome::noMatrix, files.matrix, matrix.errorNumber());
    if (startNotification) startNotification();

    BitmapLayout layout = readBitmapLayout(bitmap);
    std::uint64_t bitmapBytes = bitmap.size();
    if (bitmap.errorNumber() != 0) return systemFailure(Outcome::readError, files.picture, bitmap.errorNumber());
    OperationResult shape = checkShape(layout, columns, rows, files);
    if (!shape) return shape;
    OperationResult lengths = checkLengths(layout, columns, bitmapBytes, matrix.size(), files);
    if (!lengths) return lengths;
    // From here on a signal waits for the whole matrix to be written: half
    // of it old and half new would pass for a whole one.
    if (interruptingSignal() != 0) return interruptedBeforeChanging(files.matrix);
    return convertPixels(bitmap, matrix, layout, columns, files, progress);
}

}  // namespace terrafold
