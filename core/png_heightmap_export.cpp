/*
 * Converts a matrix file into a greyscale PNG row by row, so the whole matrix is not held in
 * memory. Sizes and input clashes are checked first, then the matrix is opened, and only then is
 * the output created, because creating it empties an existing file. Each row passes from the block
 * reader through the grey conversion to the PNG writer, which writes into the output file. That
 * file counts as done only after the final commit.
 */
#include "core/png_heightmap_export.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/formats/editable_bitmap.h"
#include "core/formats/png_heightmap.h"
#include "core/formats/png_writer.h"
#include "core/interruption.h"
#include "core/io/block_reader.h"
#include "core/io/output_file.h"
#include "core/io/utf8_paths.h"
#include "core/read_files.h"

namespace terrafold {
namespace {

// The samples of a row come through the reader's window a block at a time.
constexpr std::size_t kSamplesPerView = BlockReader::kViewLimit / 2;

OperationResult noPixelsRefusal(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows)
{
    return failure(Outcome::noPixels, utf8FromPath(matrixPath),
                   "a PNG needs at least one column and one row; the matrix has " + std::to_string(columns) +
                       " columns and " + std::to_string(rows) + " rows");
}

// Grey values for one matrix row; a sample the matrix file does not hold in
// full is written as 0, as the editable bitmap's export does.
void greyRowFromMatrix(BlockReader& matrix, std::uint64_t rowPosition, std::size_t width, std::uint8_t* grey)
{
    // A row can be wider than one view, so it is taken in pieces of at most kSamplesPerView
    // samples; source and target offsets both advance two bytes per sample.
    for (std::size_t first = 0; first < width; first += kSamplesPerView) {
        std::size_t count = std::min(kSamplesPerView, width - first);
        std::span<const std::uint8_t> samples = matrix.viewAt(rowPosition + 2 * first, 2 * count);
        // At the end of the matrix file the view is shorter than asked. Halving drops an odd last
        // byte: 7 bytes give 3 samples.
        std::size_t held = samples.size() / 2;
        greyFromSamples(samples.data(), held, grey + 2 * first);
        const std::uint8_t zero[2] = {0, 0};
        // Absent samples take the same conversion as real ones, so they get the grey of height 0,
        // which is 32768, and not black.
        for (std::size_t k = held; k < count; ++k) greyFromSamples(zero, 1, grey + 2 * (first + k));
    }
}

OperationResult encodingFailure(const std::filesystem::path& pngPath, const PngGreyWriter& png, const OutputFile& out)
{
    // The output's own errno goes first: a failed write can also stop the encoder, whose message
    // would then hide the cause.
    if (out.errorNumber() != 0) return systemFailure(Outcome::writeError, utf8FromPath(pngPath), out.errorNumber());
    return failure(Outcome::writeError, utf8FromPath(pngPath), std::string{"libpng: "} + png.errorText());
}

}  // namespace

OperationResult exportPngHeightmapFile(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows,
                                       const std::filesystem::path& pngPath, const ProgressReport& progress)
{
    if (columns <= 0 || rows <= 0) return noPixelsRefusal(matrixPath, columns, rows);

    if (OperationResult refused = refuseFileThatIsRead({pngPath}, matrixFiles(matrixPath),
                                                       ", which the export would write over; choose another folder");
        !refused) {
        return refused;
    }
    BlockReader matrix;
    if (!matrix.open(matrixPath))
        return systemFailure(Outcome::noMatrix, utf8FromPath(matrixPath), matrix.errorNumber());
    OutputFile out;
    if (!out.create(pngPath)) return systemFailure(Outcome::cannotCreate, utf8FromPath(pngPath), out.errorNumber());

    // Leaving returns abandon the output, which removes the partial file.
    PngGreyWriter png{out};
    auto width = static_cast<std::size_t>(columns);
    if (!png.writeHeader(static_cast<std::uint32_t>(columns), static_cast<std::uint32_t>(rows), kPngHeightmapTextKey,
                         kPngHeightmapTextValue)) {
        return encodingFailure(pngPath, png, out);
    }
    std::vector<std::uint8_t> greyRow(2 * width);
    for (std::int32_t row = 0; row < rows; ++row) {
        greyRowFromMatrix(matrix, matrixRowPosition(row, columns), width, greyRow.data());
        // A short view is no error in itself; errorNumber tells a failed read from a matrix that
        // merely ends early.
        if (matrix.errorNumber() != 0) {
            return systemFailure(Outcome::readError, utf8FromPath(matrixPath), matrix.errorNumber());
        }
        // OutputFile::write returns nothing, so a failed write is looked up in errorNumber after
        // each row.
        if (!png.writeRow(greyRow.data()) || out.errorNumber() != 0) return encodingFailure(pngPath, png, out);
        if (progress) progress(static_cast<double>(row + 1) / rows);
        if (interruptingSignal() != 0) return interruptedBeforeChanging(utf8FromPath(pngPath));
    }
    if (!png.finish()) return encodingFailure(pngPath, png, out);
    if (!out.commit()) return systemFailure(Outcome::writeError, utf8FromPath(pngPath), out.errorNumber());
    return success(utf8FromPath(pngPath));
}

}  // namespace terrafold
