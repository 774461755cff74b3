#include "dem/mosaic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <gdal_vrt.h>
#include <ogr_srs_api.h>

namespace terrafold::dem {
namespace {

// The input's edges on the grid, widened by a pixel on each side so that a
// sample whose centre sits on an edge is not lost to rounding; pixels the
// input does not reach stay NaN.
GridWindow windowOf(const SourceFootprint& footprint, const MatrixGrid& grid)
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
    GridWindow window;
    window.column = static_cast<std::int64_t>(first(column(footprint.edges.west), grid.columns));
    window.row = static_cast<std::int64_t>(first(row(footprint.edges.north), grid.rows));
    window.columns = static_cast<std::int64_t>(last(column(footprint.edges.east), grid.columns)) - window.column;
    window.rows = static_cast<std::int64_t>(last(row(footprint.edges.south), grid.rows)) - window.row;
    return window;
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

template <typename Height>
void overlayAs(const void* over, void* heights, std::size_t count)
{
    const auto* from = static_cast<const Height*>(over);
    auto* to = static_cast<Height*>(heights);
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isnan(from[i])) to[i] = from[i];
    }
}

// Lays the heights of `over` on `heights` wherever it has one.
void overlayHeights(GDALDataType type, const void* over, void* heights, std::size_t count)
{
    if (type == GDT_Float32) {
        overlayAs<float>(over, heights, count);
    } else {
        overlayAs<double>(over, heights, count);
    }
}

void fillWithNoHeight(GDALDataType type, void* heights, std::size_t count)
{
    if (type == GDT_Float32) {
        std::fill_n(static_cast<float*>(heights), count, std::numeric_limits<float>::quiet_NaN());
    } else {
        std::fill_n(static_cast<double*>(heights), count, std::numeric_limits<double>::quiet_NaN());
    }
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
    for (const auto& source : sources) {
        GridWindow window = windowOf(source.footprint, grid);
        if (!overlaps(source.footprint.edges, gridEdges(grid)) || window.empty()) continue;
        if (auto offset = offsetOnGrid(source, grid)) {
            if (mosaic.layers.empty() || !mosaic.layers.back().copied) {
                mosaic.layers.push_back({emptyMosaic(grid, mosaic.sampleType), nullptr});
            }
            auto* run = static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(mosaic.layers.back().copied.get(), 1));
            addAsItIs(run, source, *offset, grid);
            continue;
        }
        messages.clear();
        auto warped = std::make_unique<WarpedRows>(source, grid, window, resampling, mosaic.sampleType);
        if (!warped->ready()) {
            return MosaicProblem{source.name, "cannot be warped: " + messages.lastError("GDAL gave no reason")};
        }
        mosaic.layers.push_back({nullptr, std::move(warped)});
    }
    return mosaic;
}

RowReader Mosaic::rows(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* heights) {
        return readRows(columns, firstRow, rowCount, heights);
    };
}

bool Mosaic::readRows(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount, void* heights) const
{
    auto samples = static_cast<std::size_t>(columns * rowCount);
    bool started = false;
    for (const auto& layer : layers) {
        if (layer.copied) {
            GDALRasterBandH run = GDALGetRasterBand(layer.copied.get(), 1);
            if (!started) {
                // The first run's virtual dataset is NaN wherever it has no input.
                if (!bandRows(run, sampleType, columns)(firstRow, rowCount, heights)) return false;
                started = true;
                continue;
            }
            laterRun_.resize(samples * static_cast<std::size_t>(GDALGetDataTypeSizeBytes(sampleType)));
            if (!bandRows(run, sampleType, columns)(firstRow, rowCount, laterRun_.data())) return false;
            overlayHeights(sampleType, laterRun_.data(), heights, samples);
            continue;
        }
        if (!started) fillWithNoHeight(sampleType, heights, samples);
        started = true;
        if (!layer.warped->warpInto(firstRow, rowCount, heights)) return false;
    }
    if (!started) fillWithNoHeight(sampleType, heights, samples);
    return true;
}

}  // namespace terrafold::dem
