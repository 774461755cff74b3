/*
 * Shrinks a converted matrix by picking samples, not averaging them: the picture's size is settled
 * first, then each picture row reads one matrix row, replaces its invalid samples and turns the
 * picked columns into palette colours. A failed open or read gives an empty picture, not a partial
 * one.
 */
#include "ui/matrix_preview.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "core/map_bitmap.h"
#include "core/matrix_loading.h"

namespace terrafold::ui {
namespace {

// Byte 2 of the entry lands highest and byte 0 lowest: {1, 2, 3} becomes 0x030201.
std::uint32_t rgbOf(const PaletteEntry& entry)
{
    return (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[1]} << 8) | entry[0];
}

// Only the rows the picture shows are read: a matrix can hold a gigabyte.
bool readRow(std::ifstream& matrix, std::int64_t row, std::int64_t columns, std::vector<std::int16_t>& samples)
{
    samples.resize(static_cast<std::size_t>(columns));
    matrix.seekg(static_cast<std::streamoff>(row * columns * 2));
    matrix.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(columns * 2));
    return static_cast<bool>(matrix);
}

}  // namespace

platform::Picture matrixPreview(const dem::ConversionOptions& options, const dem::ConversionResult& result,
                                int longestSide)
{
    const std::int64_t columns = result.grid.columns, rows = result.grid.rows;
    platform::Picture picture;
    if (columns <= 0 || rows <= 0 || longestSide <= 0) return picture;
    std::int64_t longest = std::max(columns, rows);
    // Never enlarged, and never below one pixel: 4000 by 10 with a longest side of 256 gives 256
    // by 1, as 10 * 256 / 4000 rounds down to 0.
    picture.width = static_cast<int>(std::max<std::int64_t>(1, std::min(columns, columns * longestSide / longest)));
    picture.height = static_cast<int>(std::max<std::int64_t>(1, std::min(rows, rows * longestSide / longest)));

    std::ifstream matrix(options.matrixPath, std::ios::binary);
    if (!matrix) return {};
    const float scale = heightScaleFor(result.heights.lowest, result.heights.highest);
    const Palette& palette = colourPalette();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    std::vector<std::int16_t> samples;
    for (int y = 0; y < picture.height; ++y) {
        // The row under the pixel's centre, which stays below `rows`: 10 rows shown in 4 pixels
        // pick rows 1, 3, 6 and 8.
        std::int64_t row = (2 * y + 1) * rows / (2 * std::int64_t{picture.height});
        if (!readRow(matrix, row, columns, samples)) return {};
        replaceInvalidSamples(samples, options.missingCode);
        for (int x = 0; x < picture.width; ++x) {
            std::int64_t column = (2 * x + 1) * columns / (2 * std::int64_t{picture.width});
            picture.pixels.push_back(rgbOf(palette[paletteIndex(samples[column], 0, scale)]));
        }
    }
    return picture;
}

}  // namespace terrafold::ui
