#include "core/map_bitmap.h"

#include <cmath>
#include <vector>

#include "core/io/file_paths.h"
#include "core/map_files.h"
#include "core/write_output_file.h"

namespace terrafold {
namespace {

static_assert(sizeof(Palette) == std::size_t{256} * 4, "the colour table is written as the palette's bytes");

Palette makeGreyPalette()
{
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        auto grey = static_cast<std::uint8_t>(i);
        palette[i] = {grey, grey, grey, 0};
    }
    return palette;
}

// Green and red of entry i; blue is 0 everywhere but entry 0, light blue.
// Greens over 1..63, green to yellow over 64..95, then yellows and oranges
// with red at full strength.
PaletteEntry colourEntry(int i)
{
    auto entry = [](int blue, int green, int red) {
        return PaletteEntry{static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(green),
                            static_cast<std::uint8_t>(red), 0};
    };
    if (i == 0) return entry(255, 191, 0);
    if (i < 64) return entry(0, i + 191, 0);
    if (i < 96) return entry(0, 318 - i, 8 * i - 505);
    if (i < 128) return entry(0, 318 - i, 255);
    if (i < 160) return entry(0, i + 64, 255);
    return entry(0, 384 - i, 255);
}

Palette makeColourPalette()
{
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = colourEntry(i);
    return palette;
}

}  // namespace

const Palette& greyPalette()
{
    static const Palette palette = makeGreyPalette();
    return palette;
}

const Palette& colourPalette()
{
    static const Palette palette = makeColourPalette();
    return palette;
}

std::uint8_t paletteIndex(float height, float offset, float scale)
{
    double sum = static_cast<double>(height) + static_cast<double>(offset);
    if (sum < 0) sum = 0;  // a sum that is not a number stays one
    double quotient = sum / static_cast<double>(scale);
    if (quotient > 255) return 255;
    // The integer part taken as 64 bits keeps its low byte, so a negative
    // quotient (a negative scale) wraps modulo 256. A quotient that is not a
    // number, or too negative for 64 bits, has no integer part and gives 0.
    constexpr double kLowest64 = -9223372036854775808.0;
    if (std::isnan(quotient) || quotient < kLowest64) return 0;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(quotient));
}

namespace {

void writeMapBitmapContent(const Workspace& workspace, OutputFile& out)
{
    // A positive height: the first stored row is the bottom line.
    auto headers = bitmapHeaders(MapGrid::kSize, MapGrid::kSize, 8, 256);
    out.write(headers.data(), headers.size());
    const Palette& palette = workspace.greyscale != 0 ? greyPalette() : colourPalette();
    out.write(palette.data(), sizeof palette);

    // Stored row r is grid row r: the grid's row 0 becomes the bottom line.
    std::vector<std::uint8_t> row(MapGrid::kSize);
    for (int r = 0; r < MapGrid::kSize; ++r) {
        for (int c = 0; c < MapGrid::kSize; ++c) {
            row[c] = paletteIndex(workspace.grid.at(r, c), workspace.offset, workspace.scale);
        }
        out.write(row.data(), row.size());
    }
}

}  // namespace

OperationResult writeMapBitmap(const Workspace& workspace, std::string_view fileName,
                               const std::filesystem::path& folder)
{
    if (OperationResult refused = refuseMapFileOverInput(workspace, fileName, folder); !refused) return refused;
    return writeOutputFile(pathInFolder(folder, fileName),
                           [&workspace](OutputFile& out) { writeMapBitmapContent(workspace, out); });
}

}  // namespace terrafold
