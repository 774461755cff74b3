#include "dem/mosaic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <gdal_utils.h>
#include <gdal_vrt.h>
#include <ogr_srs_api.h>

namespace terrafold::dem {
namespace {

// The rectangle of grid pixels an input can reach.
struct PixelWindow {
    std::int64_t column = 0;
    std::int64_t row = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;

    bool empty() const { return columns <= 0 || rows <= 0; }
};

// The input's edges on the grid, widened by a pixel on each side so that a
// sample whose centre sits on an edge is not lost to rounding; pixels the
// input does not reach stay NaN.
PixelWindow windowOf(const SourceFootprint& footprint, const MatrixGrid& grid)
{
    auto transform = gridGeoTransform(grid);
    auto column = [&](double longitude) { return (longitude - transform[0]) / grid.spacing; };
    auto row = [&](double latitude) { return (transform[3] - latitude) / grid.spacing; };
    auto first = [](double position, std::int64_t limit) {
        return std::clamp<double>(std::floor(position) - 1, 0, static_cast<double>(limit));
    };
    auto last = [](double position, std::int64_t limit) {
        return std::clamp<double>(std::ceil(position) + 1, 0, static_cast<double>(limit));
    };
    PixelWindow window;
    window.column = static_cast<std::int64_t>(first(column(footprint.edges.west), grid.columns));
    window.row = static_cast<std::int64_t>(first(row(footprint.edges.north), grid.rows));
    window.columns = static_cast<std::int64_t>(last(column(footprint.edges.east), grid.columns)) - window.column;
    window.rows = static_cast<std::int64_t>(last(row(footprint.edges.south), grid.rows)) - window.row;
    return window;
}

std::string numberText(double value)
{
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

const char* resamplingName(Resampling resampling)
{
    switch (resampling) {
    case Resampling::nearest: return "near";
    case Resampling::bilinear: return "bilinear";
    case Resampling::cubic: return "cubic";
    }
    return "near";
}

// Heights of 16-bit integers and single-precision floats are exact in
// single precision; anything wider keeps double precision until rounding.
GDALDataType workingTypeFor(const std::vector<SourceRaster>& sources)
{
    for (const auto& source : sources) {
        switch (source.sampleType) {
        case GDT_Byte:
        case GDT_Int16:
        case GDT_UInt16:
        case GDT_Float32:
            continue;
        default:
            return GDT_Float64;
        }
    }
    return GDT_Float32;
}

struct WarpOptionsDeleter {
    void operator()(GDALWarpAppOptions* options) const { GDALWarpAppOptionsFree(options); }
};

// gdalwarp's own arguments, for a virtual dataset over the window.
std::vector<std::string> warpArguments(const PixelWindow& window, const MatrixGrid& grid, Resampling resampling,
                                       GDALDataType type)
{
    auto transform = gridGeoTransform(grid);
    double west = transform[0] + static_cast<double>(window.column) * grid.spacing;
    double north = transform[3] - static_cast<double>(window.row) * grid.spacing;
    double east = west + static_cast<double>(window.columns) * grid.spacing;
    double south = north - static_cast<double>(window.rows) * grid.spacing;
    return {"-of", "VRT", "-t_srs", matrixCoordinateSystem(), "-te", numberText(west), numberText(south),
            numberText(east), numberText(north), "-ts", std::to_string(window.columns), std::to_string(window.rows),
            "-r", resamplingName(resampling), "-ot", GDALGetDataTypeName(type), "-dstnodata", "nan", "-q"};
}

DatasetHandle warpOntoWindow(const SourceRaster& source, const PixelWindow& window, const MatrixGrid& grid,
                             Resampling resampling, GDALDataType type)
{
    auto arguments = warpArguments(window, grid, resampling, type);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::unique_ptr<GDALWarpAppOptions, WarpOptionsDeleter> options{GDALWarpAppOptionsNew(argv.data(), nullptr)};
    if (!options) return nullptr;
    GDALDatasetH input = source.dataset.get();
    int usageError = FALSE;
    return DatasetHandle{GDALWarp("", nullptr, 1, &input, options.get(), &usageError)};
}

// Where an input's samples lie on the grid, the grid sample its first
// sample falls on.
std::optional<std::pair<std::int64_t, std::int64_t>> offsetOnGrid(const SourceRaster& source, const MatrixGrid& grid)
{
    const auto& footprint = source.footprint;
    if (!footprint.sampleCentre || !liesOnGrid(grid, footprint.spacing, *footprint.sampleCentre)) return std::nullopt;
    return std::pair{std::llround((footprint.sampleCentre->first - grid.west) / grid.spacing),
                     std::llround((grid.north - footprint.sampleCentre->second) / grid.spacing)};
}

// An input whose samples lie on the grid goes into the mosaic as it is, the
// part of it inside the grid placed at its offset: its samples are copied,
// never interpolated, and its own no-data code leaves the mosaic's NaN.
void addAsItIs(VRTSourcedRasterBandH mosaic, const SourceRaster& source, std::pair<std::int64_t, std::int64_t> offset,
               const MatrixGrid& grid)
{
    GDALRasterBandH heights = GDALGetRasterBand(source.dataset.get(), 1);
    auto [column, row] = offset;
    std::int64_t skipColumns = std::max<std::int64_t>(0, -column);
    std::int64_t skipRows = std::max<std::int64_t>(0, -row);
    std::int64_t columns =
        std::min<std::int64_t>(GDALGetRasterBandXSize(heights) - skipColumns, grid.columns - (column + skipColumns));
    std::int64_t rows =
        std::min<std::int64_t>(GDALGetRasterBandYSize(heights) - skipRows, grid.rows - (row + skipRows));
    if (columns <= 0 || rows <= 0) return;
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    VRTAddComplexSource(mosaic, heights, static_cast<int>(skipColumns), static_cast<int>(skipRows),
                        static_cast<int>(columns), static_cast<int>(rows), static_cast<int>(column + skipColumns),
                        static_cast<int>(row + skipRows), static_cast<int>(columns), static_cast<int>(rows), 0, 1,
                        hasNoData ? noData : VRT_NODATA_UNSET);
}

DatasetHandle emptyMosaic(const MatrixGrid& grid, GDALDataType type)
{
    DatasetHandle mosaic{VRTCreate(static_cast<int>(grid.columns), static_cast<int>(grid.rows))};
    auto transform = gridGeoTransform(grid);
    GDALSetGeoTransform(mosaic.get(), transform.data());
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(reference, matrixCoordinateSystem());
    GDALSetSpatialRef(mosaic.get(), reference);
    OSRDestroySpatialReference(reference);
    VRTAddBand(mosaic.get(), type, nullptr);
    GDALSetRasterNoDataValue(GDALGetRasterBand(mosaic.get(), 1), std::numeric_limits<double>::quiet_NaN());
    return mosaic;
}

}  // namespace

std::array<double, 6> gridGeoTransform(const MatrixGrid& grid)
{
    double half = grid.spacing / 2;
    return {grid.west - half, grid.spacing, 0, grid.north + half, 0, -grid.spacing};
}

DegreeBox gridEdges(const MatrixGrid& grid)
{
    double half = grid.spacing / 2;
    return {grid.west - half, grid.south() - half, grid.east() + half, grid.north + half};
}

std::variant<Mosaic, MosaicProblem> buildMosaic(const std::vector<SourceRaster>& sources, const MatrixGrid& grid,
                                                Resampling resampling, GdalMessageCapture& messages)
{
    Mosaic mosaic;
    mosaic.sampleType = workingTypeFor(sources);
    mosaic.dataset = emptyMosaic(grid, mosaic.sampleType);
    auto* band = static_cast<VRTSourcedRasterBandH>(mosaic.heights());
    int placed = 0;
    bool lastCoversGrid = false;
    for (const auto& source : sources) {
        PixelWindow window = windowOf(source.footprint, grid);
        if (!overlaps(source.footprint.edges, gridEdges(grid)) || window.empty()) continue;
        ++placed;
        lastCoversGrid = false;
        if (auto offset = offsetOnGrid(source, grid)) {
            addAsItIs(band, source, *offset, grid);
            continue;
        }
        messages.clear();
        DatasetHandle warped = warpOntoWindow(source, window, grid, resampling, mosaic.sampleType);
        if (!warped) return MosaicProblem{source.name, "cannot be warped: " + messages.lastError("GDAL gave no reason")};
        int columns = static_cast<int>(window.columns);
        int rows = static_cast<int>(window.rows);
        VRTAddComplexSource(band, GDALGetRasterBand(warped.get(), 1), 0, 0, columns, rows,
                            static_cast<int>(window.column), static_cast<int>(window.row), columns, rows, 0, 1,
                            std::numeric_limits<double>::quiet_NaN());
        mosaic.warpedInputs.push_back(std::move(warped));
        lastCoversGrid = window.columns == grid.columns && window.rows == grid.rows;
    }
    if (placed == 1 && lastCoversGrid) mosaic.wholeGrid = mosaic.warpedInputs.back().get();
    return mosaic;
}

}  // namespace terrafold::dem
