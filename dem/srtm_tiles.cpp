/*
 * Recognises SRTM tiles by name, file type and size, without reading a sample, and works out where
 * they lie. A name passes through cornerOf for its whole-degree corner, then tileOnDisk checks the
 * file itself and builds the geotransform, from which northUpFootprint derives the edges. A check
 * that fails gives an empty optional rather than an error, so the caller can hand that input to
 * GDAL.
 */
#include "dem/srtm_tiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/companion_files.h"

namespace terrafold::dem {
namespace {

// Degrees south-west corner from a name such as "N45E006.hgt".
struct TileCorner {
    int west = 0;
    int south = 0;
};

// The caller must have checked that the range lies within the text; cornerOf does so by its length
// test.
bool digitsAt(const std::string& text, std::size_t from, std::size_t count)
{
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<TileCorner> cornerOf(const std::string& fileName)
{
    // This comes first because the fixed positions read below need all 11 characters.
    if (fileName.size() != 11 || fileName.compare(7, 4, ".hgt") != 0) return std::nullopt;
    if ((fileName[0] != 'N' && fileName[0] != 'S') || (fileName[3] != 'E' && fileName[3] != 'W')) return std::nullopt;
    if (!digitsAt(fileName, 1, 2) || !digitsAt(fileName, 4, 3)) return std::nullopt;
    const int latitude = (fileName[1] - '0') * 10 + (fileName[2] - '0');
    const int longitude = (fileName[4] - '0') * 100 + (fileName[5] - '0') * 10 + (fileName[6] - '0');
    TileCorner corner{fileName[3] == 'E' ? longitude : -longitude, fileName[0] == 'N' ? latitude : -latitude};
    // The corner is the south-west one and the tile reaches one degree further, so 89 and 179 are
    // the last that fit: N89 ends at the pole, while N90 and E180 are refused.
    if (corner.south < -90 || corner.south > 89 || corner.west < -180 || corner.west > 179) return std::nullopt;
    return corner;
}

std::optional<SrtmTile> tileOnDisk(const std::string& name, CompanionFiles& companions)
{
    if (name.rfind("/vsi", 0) == 0) return std::nullopt;
    const std::filesystem::path path = pathFromUtf8(name);
    const auto corner = cornerOf(utf8FromPath(path.filename()));
    if (!corner) return std::nullopt;
    std::error_code error;
    // Asks about the path itself without following a link, so a link to a proper tile is not a
    // regular file here and is refused.
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
    const auto bytes = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    std::int64_t samples = 0;
    // The size alone tells the resolution: 2884802 bytes is 1201 x 1201 x 2. Any other size leaves
    // samples at 0, refused below.
    for (std::int64_t side : {std::int64_t{1201}, std::int64_t{3601}}) {
        if (bytes == static_cast<std::uintmax_t>(side * side * 2)) samples = side;
    }
    if (samples == 0 || companions.any(path)) return std::nullopt;
    // GDAL's driver: sample centres on whole degrees, the pixel edges half
    // a sample beyond them.
    const double step = 1.0 / static_cast<double>(samples - 1);
    // For N45E006 with 1201 samples the step is 1/1200, so the west edge is 6 - 1/2400 and the
    // north edge 46 + 1/2400.
    SrtmTile tile{name, samples, {corner->west - 0.5 * step, step, 0, corner->south + 1 + 0.5 * step, 0, -step}, {}};
    tile.footprint = northUpFootprint(tile.transform, samples, samples);
    return tile;
}

}  // namespace

SourceFootprint northUpFootprint(const std::array<double, 6>& transform, std::int64_t columns, std::int64_t rows)
{
    const double width = static_cast<double>(columns) * transform[1];
    const double height = static_cast<double>(rows) * transform[5];
    SourceFootprint footprint;
    // West, south, east, north. The row step is negative, so adding the height to the north edge
    // goes down to the south one.
    footprint.edges = {transform[0], transform[3] + height, transform[0] + width, transform[3]};
    footprint.spacing = std::min(transform[1], -transform[5]);
    // A sample centre is given only when both spacings agree; for the tile above it comes back to
    // 6, 46.
    if (sameSpacing(transform[1], -transform[5])) {
        footprint.sampleCentre = std::pair{transform[0] + transform[1] / 2, transform[3] + transform[5] / 2};
    }
    return footprint;
}

std::vector<std::optional<SrtmTile>> srtmTilesOnDisk(const std::vector<std::string>& names)
{
    CompanionFiles companions;
    std::vector<std::optional<SrtmTile>> tiles;
    tiles.reserve(names.size());
    // An input that is no tile keeps its place as an empty entry, so results match names by index.
    for (const auto& name : names) tiles.push_back(tileOnDisk(name, companions));
    return tiles;
}

std::optional<SrtmTile> srtmTileOnDisk(const std::string& name) { return srtmTilesOnDisk({name}).front(); }

}  // namespace terrafold::dem
