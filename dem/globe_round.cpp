/*
 * Recognises an input that spans exactly one turn of longitude and builds a virtual raster
 * repeating it side by side. The virtual raster copies no samples: each repetition refers to the
 * input's own band. The result is dressed as a source raster with the input's name, files and
 * sample type, and with a footprint widened to match the repetitions.
 */
#include "dem/globe_round.h"

#include <gdal_vrt.h>

#include <array>
#include <cmath>
#include <limits>

#include "dem/longitudes.h"

namespace terrafold::dem {
namespace {

// Edges this close (in the input's columns) are the same meridian.
constexpr double kSameEdge = 1e-3;

}  // namespace

bool roundTheGlobe(const SourceRaster& source)
{
    GDALDatasetH heights = source.dataset.heights();
    if (!onNorthUpWgs84Grid(heights)) return false;
    std::array<double, 6> transform{};
    GDALGetGeoTransform(heights, transform.data());
    const double columns = GDALGetRasterXSize(heights);
    // A turn divided by the column width is the number of columns a full turn takes: at 0.1
    // degrees that is 3600, so 3600 columns pass and 3601 do not.
    return std::abs(columns - kFullTurn / transform[1]) < kSameEdge;
}

// `placements` must not be empty, since its first and last entries set the origin and the edges.
// On an early return the handle closes the unfinished raster.
std::unique_ptr<SourceRaster> laidSideBySide(const SourceRaster& source, const std::vector<Placement>& placements)
{
    GDALDatasetH input = source.dataset.heights();
    GDALRasterBandH heights = GDALGetRasterBand(input, 1);
    const int columns = GDALGetRasterXSize(input);
    const int rows = GDALGetRasterYSize(input);
    // A turn more on either side than the turns the grid meets: the
    // kernel's reach beyond the grid's outer columns finds samples too.
    const int turns = static_cast<int>(placements.size()) + 2;
    // Dividing instead of multiplying keeps the test itself from overflowing; columns * turns must
    // fit an int for VRTCreate.
    if (columns > std::numeric_limits<int>::max() / turns) return nullptr;
    DatasetHandle sideBySide{VRTCreate(columns * turns, rows)};
    if (!sideBySide) return nullptr;
    std::array<double, 6> transform{};
    GDALGetGeoTransform(input, transform.data());
    // Moves the origin one turn west of the first placement. Placements at turns -360 and 0 give
    // four repetitions, at -720, -360, 0 and 360.
    transform[0] += placements.front().turn - kFullTurn;
    GDALSetGeoTransform(sideBySide.get(), transform.data());
    GDALSetSpatialRef(sideBySide.get(), GDALGetSpatialRef(input));
    if (VRTAddBand(sideBySide.get(), GDALGetRasterDataType(heights), nullptr) != CE_None) return nullptr;
    auto* band = static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(sideBySide.get(), 1));
    int hasNoData = FALSE;
    const double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    // The no-data code is carried over, so that voids are still recognised as voids in the virtual
    // raster.
    if (hasNoData) GDALSetRasterNoDataValue(band, noData);
    for (int turn = 0; turn < turns; ++turn) {
        // Source and target windows are equally large, so samples pass through one to one, and
        // repetition number `turn` begins at column turn * columns.
        if (VRTAddSimpleSource(band, heights, 0, 0, columns, rows, turn * columns, 0, columns, rows, "near",
                               VRT_NODATA_UNSET) != CE_None) {
            return nullptr;
        }
    }
    auto laid = std::make_unique<SourceRaster>();
    laid->name = source.name;
    laid->dataset = InputDataset{std::move(sideBySide)};
    laid->footprint = placements.front().footprint;
    // The footprint grows by the same extra turn at each end as the raster, so that the two keep
    // describing the same area.
    laid->footprint.edges.west -= kFullTurn;
    laid->footprint.edges.east = placements.back().footprint.edges.east + kFullTurn;
    laid->sampleType = source.sampleType;
    laid->files = source.files;
    return laid;
}

}  // namespace terrafold::dem
