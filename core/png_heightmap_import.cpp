#include "core/png_heightmap_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/formats/editable_bitmap.h"
#include "core/formats/png_heightmap.h"
#include "core/formats/png_reader.h"
#include "core/import_refusals.h"
#include "core/interruption.h"
#include "core/io/block_reader.h"
#include "core/io/in_place_file.h"
#include "core/io/utf8_paths.h"

namespace terrafold {
namespace {

constexpr char kPictureNoun[] = "image";
constexpr std::int32_t kMostBridgedSamples = 8;
constexpr std::size_t kSamplesPerSpace = InPlaceFile::kSpaceLimit / 2;

// The two decoding passes share the progress: checking is the first half,
// writing the second.
ProgressReport halfOf(const ProgressReport& progress, double start)
{
    if (!progress) return {};
    return [progress, start](double fraction) { progress(start + fraction / 2); };
}

OperationResult decodingFailure(const PngReader& png, const BlockReader& image, const ImportFiles& files)
{
    if (image.errorNumber() != 0) return systemFailure(Outcome::readError, files.picture, image.errorNumber());
    return failure(Outcome::damagedImage, files.picture,
                   std::string{"image is damaged or cut short (libpng: "} + png.errorText() + ")");
}

// Heights need all 16 bits: an 8-bit image holds 256 levels, which no
// mapping turns back into the matrix's samples.
OperationResult checkPixelFormat(const PngImageShape& shape, const ImportFiles& files)
{
    if (shape.bitDepth != 16) {
        std::string what = shape.hasPalette      ? "a palette of colours"
                           : shape.bitDepth == 1 ? "1 bit per channel"
                                                 : std::to_string(shape.bitDepth) + " bits per channel";
        return failure(Outcome::notSixteenBit, files.picture,
                       "image has " + what + ", which cannot carry heights: save it as 16-bit greyscale " +
                           "(GIMP: Image > Precision > 16 bit integer; Krita: 16-bit integer/channel)");
    }
    if (shape.interlaced) {
        return failure(Outcome::interlaced, files.picture, "image is interlaced (Adam7): save it without interlacing");
    }
    return success(files.matrix);
}

OperationResult checkShape(const PngImageShape& shape, std::int32_t columns, std::int32_t rows,
                           std::uint64_t matrixBytes, const ImportFiles& files)
{
    OperationResult format = checkPixelFormat(shape, files);
    if (!format) return format;
    OperationResult fits = checkPictureFitsMatrix(kPictureNoun, shape.width, shape.height, columns, rows, files);
    if (!fits) return fits;
    return checkMatrixHoldsPicture(kPictureNoun, shape.width, shape.height, columns, matrixBytes, files);
}

OperationResult colourPixelRefusal(const std::uint8_t* row, const PngImageShape& shape, std::size_t column,
                                   std::uint32_t line, const ImportFiles& files)
{
    const std::uint8_t* pixel = row + column * 2 * static_cast<std::size_t>(shape.channels);
    auto value = [pixel](std::size_t channel) {
        return std::to_string((pixel[2 * channel] << 8) | pixel[2 * channel + 1]);
    };
    return failure(Outcome::colourPixel, files.picture,
                   "pixel at column " + std::to_string(column) + ", row " + std::to_string(line) +
                       " is coloured (red " + value(0) + ", green " + value(1) + ", blue " + value(2) +
                       "); only grey images convert");
}

// Rows of 16-bit values, as the file stores them.
std::vector<std::uint8_t> rowBufferFor(const PngImageShape& shape)
{
    return std::vector<std::uint8_t>(2 * static_cast<std::size_t>(shape.channels) * shape.width);
}

// The first pass: the whole image decoded and every pixel looked at, with
// nothing written, so that a refusal found in its last row still leaves the
// matrix as it was. Gives the shape the second pass must find again.
OperationResult checkImage(BlockReader& image, std::uint64_t matrixBytes, std::int32_t columns, std::int32_t rows,
                           const ImportFiles& files, const ProgressReport& progress, PngImageShape& shape)
{
    PngReader png{image};
    if (!png.readShape(shape)) return decodingFailure(png, image, files);
    OperationResult fits = checkShape(shape, columns, rows, matrixBytes, files);
    if (!fits) return fits;
    std::vector<std::uint8_t> row = rowBufferFor(shape);
    for (std::uint32_t line = 0; line < shape.height; ++line) {
        if (!png.readRow(row.data())) return decodingFailure(png, image, files);
        if (shape.channels >= 3) {
            std::size_t coloured =
                firstColouredPixel(row.data(), static_cast<std::size_t>(shape.channels), shape.width);
            if (coloured != shape.width) return colourPixelRefusal(row.data(), shape, coloured, line, files);
        }
        if (progress) progress(static_cast<double>(line + 1) / shape.height);
        if (interruptingSignal() != 0) return interruptedBeforeChanging(files.matrix);
    }
    if (!png.finish()) return decodingFailure(png, image, files);
    return success(files.matrix);
}

// Converts a decoded row straight into the space the matrix file's writer
// gathers; false when the writer failed.
bool writeRow(InPlaceFile& matrix, const std::uint8_t* row, std::size_t channels, std::size_t width,
              std::uint64_t matrixPosition)
{
    for (std::size_t first = 0; first < width; first += kSamplesPerSpace) {
        std::size_t count = std::min(kSamplesPerSpace, width - first);
        std::uint8_t* samples = matrix.spaceAt(matrixPosition + 2 * first, 2 * count);
        if (samples == nullptr) return false;
        samplesFromGrey(row + 2 * channels * first, channels, count, samples);
    }
    return true;
}

// The second pass: the image decoded again, written as it comes. The file
// was checked whole, so a failure here means it changed in between.
OperationResult writeImage(BlockReader& image, InPlaceFile& matrix, std::int32_t columns, const PngImageShape& checked,
                           const ImportFiles& files, const ProgressReport& progress)
{
    PngReader png{image};
    PngImageShape shape;
    if (!png.readShape(shape)) return decodingFailure(png, image, files);
    if (shape != checked) return failure(Outcome::damagedImage, files.picture, "image changed while it was read");
    // Rows a few samples apart leave a block at a time, as in the bitmap import.
    if (columns - static_cast<std::int64_t>(shape.width) <= kMostBridgedSamples) {
        matrix.bridgeGapsOf(2 * static_cast<std::size_t>(columns - static_cast<std::int64_t>(shape.width)));
    }
    std::vector<std::uint8_t> row = rowBufferFor(shape);
    const auto channels = static_cast<std::size_t>(shape.channels);
    for (std::uint32_t line = 0; line < shape.height; ++line) {
        if (!png.readRow(row.data())) return decodingFailure(png, image, files);
        if (!writeRow(matrix, row.data(), channels, shape.width, matrixRowPosition(line, columns))) {
            return systemFailure(Outcome::writeError, files.matrix, matrix.errorNumber());
        }
        if (progress) progress(static_cast<double>(line + 1) / shape.height);
    }
    if (!matrix.close()) return systemFailure(Outcome::writeError, files.matrix, matrix.errorNumber());
    return success(files.matrix);
}

}  // namespace

OperationResult importPngHeightmapFile(const std::filesystem::path& pngPath, const std::filesystem::path& matrixPath,
                                       std::int32_t columns, std::int32_t rows,
                                       const std::function<void()>& startNotification, const ProgressReport& progress)
{
    const ImportFiles files{utf8FromPath(pngPath), utf8FromPath(matrixPath)};
    if (OperationResult refused = checkPictureIsNotTheMatrix(pngPath, matrixPath); !refused) return refused;
    BlockReader image;
    if (!image.open(pngPath)) return systemFailure(Outcome::pictureUnavailable, files.picture, image.errorNumber());
    InPlaceFile matrix;
    if (!matrix.open(matrixPath)) return systemFailure(Outcome::noMatrix, files.matrix, matrix.errorNumber());
    if (startNotification) startNotification();

    PngImageShape shape;
    OperationResult checked = checkImage(image, matrix.size(), columns, rows, files, halfOf(progress, 0), shape);
    if (!checked) return checked;
    // From here on a signal waits for the whole matrix to be written: half
    // of it old and half new would pass for a whole one.
    if (interruptingSignal() != 0) return interruptedBeforeChanging(files.matrix);
    return writeImage(image, matrix, columns, shape, files, halfOf(progress, 0.5));
}

}  // namespace terrafold
