#include "core/editable_import.h"

#include <algorithm>
#include <span>

#include "core/block_reader.h"
#include "core/editable_bitmap.h"
#include "core/file_paths.h"
#include "core/in_place_file.h"
#include "core/little_endian.h"

namespace terrafold {
namespace {

constexpr std::size_t kPixelsPerChunk = std::size_t{1} << 15;
constexpr std::int32_t kMostBridgedSamples = 8;

// What the import takes from the two headers. Only the pixel offset, the
// size and the pixel format count; the signature, the sizes and the header
// length are not looked at, so any bitmap of 24-bit uncompressed pixels
// converts, whatever program wrote it.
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
    std::uint8_t header[kEditableHeaderSize] = {};
    bitmap.readAt(0, header, sizeof header);
    BitmapLayout layout;
    layout.pixelOffset = getLittleEndian32(header + 10);
    layout.width = getLittleEndianSigned32(header + 18);
    layout.height = getLittleEndianSigned32(header + 22);
    layout.bitCount = getLittleEndian16(header + 28);
    layout.compression = getLittleEndian32(header + 30);
    layout.rowBytes = layout.width > 0 ? editableRowBytes(static_cast<std::uint64_t>(layout.width)) : 0;
    return layout;
}

EditableResult stopped(EditableResult result, EditableOutcome outcome, int errorNumber = 0)
{
    result.outcome = outcome;
    result.errorNumber = errorNumber;
    return result;
}

EditableResult lengthRefusal(EditableResult result, EditableOutcome outcome, std::uint64_t fileBytes,
                             std::uint64_t neededBytes)
{
    result.fileBytes = fileBytes;
    result.neededBytes = neededBytes;
    return stopped(result, outcome);
}

// Every reason to leave the matrix alone, found before the first write.
EditableResult checkLayout(const BitmapLayout& layout, std::int32_t columns, std::int32_t rows,
                           std::uint64_t bitmapBytes, std::uint64_t matrixBytes)
{
    EditableResult result;
    result.width = layout.width;
    result.height = layout.height;
    result.bitCount = layout.bitCount;
    result.compression = layout.compression;
    if (layout.width <= 0 || layout.height <= 0) return stopped(result, EditableOutcome::noPixels);
    if (layout.bitCount != 24 || layout.compression != 0) return stopped(result, EditableOutcome::notTrueColour);
    if (layout.width > columns) return stopped(result, EditableOutcome::tooWide);
    if (layout.height > rows) return stopped(result, EditableOutcome::tooTall);

    auto width = static_cast<std::uint64_t>(layout.width);
    auto height = static_cast<std::uint64_t>(layout.height);
    if (layout.pixelOffset + layout.rowBytes * height > kLargestBitmapFile) {
        return stopped(result, EditableOutcome::tooLarge);
    }
    std::uint64_t bitmapNeeded = layout.pixelOffset + (height - 1) * layout.rowBytes + 3 * width;
    if (bitmapBytes < bitmapNeeded) {
        return lengthRefusal(result, EditableOutcome::bitmapTooShort, bitmapBytes, bitmapNeeded);
    }
    std::uint64_t matrixNeeded = matrixRowPosition(layout.height - 1, columns) + 2 * width;
    if (matrixBytes < matrixNeeded) {
        return lengthRefusal(result, EditableOutcome::matrixTooShort, matrixBytes, matrixNeeded);
    }
    return result;
}

// False when the bitmap no longer holds the row (it shrank since the check).
// The pixels are converted from where they stand in the reader's window to
// where the samples wait to be written: no copy on either side. A write
// failure stops the row; the caller reports it.
bool convertRow(BlockReader& bitmap, InPlaceFile& matrix, std::uint64_t bitmapPosition,
                std::uint64_t matrixPosition, std::size_t width)
{
    for (std::size_t first = 0; first < width; first += kPixelsPerChunk) {
        std::size_t count = std::min(kPixelsPerChunk, width - first);
        std::span<const std::uint8_t> pixels = bitmap.viewAt(bitmapPosition + 3 * first, 3 * count);
        if (pixels.size() != 3 * count) return false;
        std::uint8_t* samples = matrix.spaceAt(matrixPosition + 2 * first, 2 * count);
        if (samples == nullptr) return true;
        convertPixelsToSamples(pixels.data(), count, samples);
    }
    return true;
}

EditableResult convertPixels(BlockReader& bitmap, InPlaceFile& matrix, const BitmapLayout& layout,
                             std::int32_t columns, EditableResult result, const ProgressReport& progress)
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
        if (bitmap.errorNumber() != 0) return stopped(result, EditableOutcome::readError, bitmap.errorNumber());
        if (!whole) return stopped(result, EditableOutcome::bitmapTooShort);
        if (matrix.errorNumber() != 0) return stopped(result, EditableOutcome::writeError, matrix.errorNumber());
        if (progress) progress(static_cast<double>(row + 1) / layout.height);
    }
    if (!matrix.close()) return stopped(result, EditableOutcome::writeError, matrix.errorNumber());
    return result;
}

}  // namespace

EditableResult importEditableBitmap(std::string_view bitmapName, const Workspace& workspace,
                                    const std::function<void()>& startNotification,
                                    const std::filesystem::path& folder)
{
    return importEditableBitmapFile(pathInFolder(folder, bitmapName), pathInFolder(folder, workspace.matrixFileName),
                                    workspace.columns, workspace.rows, startNotification);
}

EditableResult importEditableBitmapFile(const std::filesystem::path& bitmapPath,
                                        const std::filesystem::path& matrixPath, std::int32_t columns,
                                        std::int32_t rows, const std::function<void()>& startNotification,
                                        const ProgressReport& progress)
{
    EditableResult result;
    BlockReader bitmap;
    if (!bitmap.open(bitmapPath)) return stopped(result, EditableOutcome::noBitmap, bitmap.errorNumber());
    InPlaceFile matrix;
    if (!matrix.open(matrixPath)) return stopped(result, EditableOutcome::noMatrix, matrix.errorNumber());
    if (startNotification) startNotification();

    BitmapLayout layout = readBitmapLayout(bitmap);
    std::uint64_t bitmapBytes = bitmap.size();
    if (bitmap.errorNumber() != 0) return stopped(result, EditableOutcome::readError, bitmap.errorNumber());
    result = checkLayout(layout, columns, rows, bitmapBytes, matrix.size());
    if (!result) return result;
    return convertPixels(bitmap, matrix, layout, columns, result, progress);
}

}  // namespace terrafold
