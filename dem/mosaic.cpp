#include "dem/mosaic.h"

#include <gdal_vrt.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "dem/globe_round.h"
#include "dem/longitudes.h"

namespace terrafold::dem {
namespace {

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

// An input whose samples lie on the grid goes into the mosaic as it is, the
// part of it inside the grid placed where it falls: its samples are copied,
// never interpolated, and its own no-data code leaves the mosaic's NaN.
void addAsItIs(VRTSourcedRasterBandH mosaic, GDALRasterBandH heights, const SamplesOnGrid& samples)
{
    if (samples.empty()) return;
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    VRTAddComplexSource(mosaic, heights, static_cast<int>(samples.sourceColumn), static_cast<int>(samples.sourceRow),
                        static_cast<int>(samples.columns), static_cast<int>(samples.rows),
                        static_cast<int>(samples.gridColumn), static_cast<int>(samples.gridRow),
                        static_cast<int>(samples.columns), static_cast<int>(samples.rows), 0, 1,
                        hasNoData ? noData : VRT_NODATA_UNSET);
}

DatasetHandle emptyMosaic(const MatrixGrid& grid, GDALDataType type)
{
    DatasetHandle mosaic{VRTCreate(static_cast<int>(grid.columns), static_cast<int>(grid.rows))};
    auto transform = grid.geoTransform();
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
        if (std::isfinite(from[i])) to[i] = from[i];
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

// Where one input meets the grid at two neighbouring whole turns (an input
// round the whole globe), its windows, each widened by a pixel, share
// columns at the seam. Each such column is warped once, in the window whose
// footprint holds its sample centre, the input at its own longitudes (turn 0)
// keeping all of its own: in the other window that column's longitude lies
// past the input's edge, where GDAL's transformer wraps it round to the
// input's far side and the warper's interpolation of positions along the
// row breaks down.
void giveSharedColumnsToOneTurn(const MatrixGrid& grid, std::vector<GridWindow>& windows,
                                const std::vector<Placement>& placements)
{
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
        GridWindow& western = windows[i];
        GridWindow& eastern = windows[i + 1];
        std::int64_t westernEnd = western.column + western.columns;
        if (westernEnd <= eastern.column) continue;
        double seamLongitude =
            placements[i].turn == 0 ? placements[i].footprint.edges.east : placements[i + 1].footprint.edges.west;
        std::int64_t seam = std::clamp(grid.firstColumnFrom(seamLongitude), eastern.column, westernEnd);
        western.columns = seam - western.column;
        eastern.columns -= seam - eastern.column;
        eastern.column = seam;
    }
}

// Whether the warped windows of an input round the globe (`placements`,
// each at its turn) hold grid columns at two neighbouring turns or more:
// then its edge in longitude lies inside the grid, where each window's
// kernel would see only its own side of it.
bool warpedAcrossItsEdge(const SourceRaster& source, const std::vector<GridWindow>& windows,
                         const std::vector<Placement>& placements)
{
    auto holdsColumns = [](const GridWindow& window) { return !window.empty(); };
    if (std::count_if(windows.begin(), windows.end(), holdsColumns) < 2) return false;
    for (std::size_t i = 0; i + 1 < placements.size(); ++i) {
        if (placements[i + 1].turn - placements[i].turn != kFullTurn) return false;
    }
    return roundTheGlobe(source);
}

// The one window that holds every window with grid columns.
GridWindow windowAcross(const std::vector<GridWindow>& windows)
{
    std::optional<GridWindow> across;
    for (const auto& window : windows) {
        if (window.empty()) continue;
        if (!across) {
            across = window;
            continue;
        }
        const std::int64_t east = std::max(across->column + across->columns, window.column + window.columns);
        const std::int64_t south = std::max(across->row + across->rows, window.row + window.rows);
        across->column = std::min(across->column, window.column);
        across->row = std::min(across->row, window.row);
        across->columns = east - across->column;
        across->rows = south - across->row;
    }
    return across.value_or(GridWindow{});
}

// The input's no-data code as an int16, when it is one exactly: anything
// else (none, NaN, a fraction, beyond the int16 range) no int16 sample equals.
std::optional<std::int16_t> int16VoidCode(GDALRasterBandH heights)
{
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    if (!hasNoData || !(noData >= -32768 && noData <= 32767) || noData != std::trunc(noData)) return std::nullopt;
    return static_cast<std::int16_t>(noData);
}

// Whether an input's no-data code leaves every int16 sample a height, or is
// one exactly: only then does reading its samples as they are give what the
// float mosaic's comparison with the code gives.
bool voidCodeMapsStraight(GDALRasterBandH heights)
{
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    return !hasNoData || int16VoidCode(heights).has_value();
}

// The lone int16 input whose samples fill the whole grid, read as they are.
std::optional<WholeGridSamples> wholeGridSamplesOf(const std::vector<SourceRaster>& sources,
                                                   const std::vector<SamplesOnGrid>& copied, const MatrixGrid& grid)
{
    if (sources.size() != 1 || copied.size() != 1 || sources.front().sampleType != GDT_Int16) return std::nullopt;
    const SamplesOnGrid& samples = copied.front();
    if (samples.gridColumn != 0 || samples.gridRow != 0 || samples.columns != grid.columns ||
        samples.rows != grid.rows) {
        return std::nullopt;
    }
    GDALRasterBandH heights = GDALGetRasterBand(sources.front().dataset.heights(), 1);
    if (!voidCodeMapsStraight(heights)) return std::nullopt;
    return WholeGridSamples{heights, samples.sourceColumn, samples.sourceRow, int16VoidCode(heights)};
}

// Every input int16 and copied as it is, with a no-data code an int16 holds
// (or none): each of them in the order they are laid on the grid.
std::vector<Int16Copy> int16CopiesOf(const std::vector<SourceRaster>& sources, const std::vector<Int16Copy>& copies)
{
    for (const auto& source : sources) {
        if (source.sampleType != GDT_Int16) return {};
        if (!voidCodeMapsStraight(GDALGetRasterBand(source.dataset.heights(), 1))) return {};
    }
    return copies;
}

}  // namespace

bool copiedAsItIs(const SourceRaster& source, const MatrixGrid& grid)
{
    GDALRasterBandH heights = GDALGetRasterBand(source.dataset.heights(), 1);
    bool reached = false;
    for (const auto& placement : grid.placementsOf(source.footprint)) {
        if (grid.windowOf(placement.footprint).empty()) continue;
        reached = true;
        if (!grid.samplesOnGrid(placement.footprint, GDALGetRasterBandXSize(heights),
                                GDALGetRasterBandYSize(heights))) {
            return false;
        }
    }
    return reached;
}

std::variant<Mosaic, MosaicProblem> buildMosaic(const std::vector<SourceRaster>& sources, const MatrixGrid& grid,
                                                Resampling resampling, int threads, GdalMessageCapture& messages)
{
    Mosaic mosaic;
    mosaic.sampleType = workingTypeFor(sources);
    std::vector<SamplesOnGrid> everyCopied;
    std::vector<Int16Copy> int16Copies;
    std::vector<BlockRowsRead> blockRowsRead;
    bool warpedByGdal = false;
    for (const auto& source : sources) {
        GDALRasterBandH heights = GDALGetRasterBand(source.dataset.heights(), 1);
        // The blocks GDAL caches are those of the input as stored.
        GDALRasterBandH stored = GDALGetRasterBand(source.dataset.stored(), 1);
        std::vector<GridWindow> warpedWindows;
        std::vector<Placement> warped;
        std::vector<SamplesOnGrid> copied;
        for (const auto& placement : grid.placementsOf(source.footprint)) {
            GridWindow window = grid.windowOf(placement.footprint);
            if (window.empty()) continue;
            auto samples = grid.samplesOnGrid(placement.footprint, GDALGetRasterBandXSize(heights),
                                              GDALGetRasterBandYSize(heights));
            if (!samples) {
                warpedWindows.push_back(window);
                warped.push_back(placement);
            } else if (placement.turn == 0) {
                copied.push_back(*samples);  // last: at its own longitudes the input wins
            } else {
                copied.insert(copied.begin(), *samples);
            }
        }
        if (!copied.empty()) {
            if (mosaic.layers.empty() || !mosaic.layers.back().copied) {
                mosaic.layers.push_back({emptyMosaic(grid, mosaic.sampleType), nullptr, nullptr, {}});
            }
            mosaic.layers.back().inputs.push_back(source.name);
            auto* run = static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(mosaic.layers.back().copied.get(), 1));
            for (const auto& samples : copied) {
                addAsItIs(run, heights, samples);
                int16Copies.push_back({heights, samples, int16VoidCode(heights), source.name});
                blockRowsRead.push_back(
                    {samples.gridRow, samples.rows, blockRowBytes(stored, samples.sourceColumn, samples.columns)});
            }
            everyCopied.insert(everyCopied.end(), copied.begin(), copied.end());
        }
        if (warpedWindows.empty()) continue;
        giveSharedColumnsToOneTurn(grid, warpedWindows, warped);
        messages.clear();
        const std::vector<GridWindow> windows = warpedWindows;
        MosaicLayer layer{nullptr, nullptr, nullptr, {source.name}};
        const SourceRaster* warpedInput = &source;
        if (copied.empty() && warpedAcrossItsEdge(source, warpedWindows, warped)) {
            // Where GDAL makes no such raster, each turn is warped on its own.
            layer.laidSideBySide = laidSideBySide(source, warped);
            if (layer.laidSideBySide) {
                warpedInput = layer.laidSideBySide.get();
                warpedWindows = {windowAcross(warpedWindows)};
            }
        }
        auto rows = std::make_unique<WarpedRows>(*warpedInput, grid, std::move(warpedWindows), resampling,
                                                 mosaic.sampleType, threads);
        if (!rows->ready()) {
            return MosaicProblem{source.name, "cannot be warped: " + messages.lastError("GDAL gave no reason")};
        }
        // The kernel reads each input row once, block after block, as a copy
        // does. GDAL's warper reads overlapping windows and keeps the fixed
        // cache.
        warpedByGdal = warpedByGdal || !rows->resampledByKernel();
        for (const auto& window : windows) {
            blockRowsRead.push_back(
                {window.row, window.rows, blockRowBytes(stored, 0, GDALGetRasterBandXSize(stored))});
        }
        layer.warped = std::move(rows);
        mosaic.layers.push_back(std::move(layer));
    }
    if (!mosaic.warps()) mosaic.wholeGridSamples = wholeGridSamplesOf(sources, everyCopied, grid);
    if (!mosaic.warps() && !mosaic.wholeGridSamples) mosaic.int16Copies = int16CopiesOf(sources, int16Copies);
    if (!warpedByGdal) mosaic.blockCacheBytes = blockCacheForRowsRead(blockRowsRead);
    return mosaic;
}

bool Mosaic::warps() const
{
    return std::any_of(layers.begin(), layers.end(), [](const MosaicLayer& layer) { return layer.warped != nullptr; });
}

bool Mosaic::warpsByGdal() const
{
    return std::any_of(layers.begin(), layers.end(), [](const MosaicLayer& layer) {
        return layer.warped != nullptr && !layer.warped->resampledByKernel();
    });
}

RowReader Mosaic::rows(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* heights) {
        return readRows(columns, firstRow, rowCount, heights);
    };
}

RowReader Mosaic::samples(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* samples) {
        const WholeGridSamples& input = *wholeGridSamples;
        bool read = GDALRasterIO(input.band, GF_Read, static_cast<int>(input.sourceColumn),
                                 static_cast<int>(input.sourceRow + firstRow), static_cast<int>(columns),
                                 static_cast<int>(rowCount), samples, static_cast<int>(columns),
                                 static_cast<int>(rowCount), GDT_Int16, 0, 0) == CE_None;
        if (!read) failedInputs_ = layers.front().inputs;
        return read;
    };
}

RowReader Mosaic::composedSamples(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* block) {
        auto* composed = static_cast<std::int32_t*>(block);
        std::fill(composed, composed + columns * rowCount, kNoComposedHeight);
        for (const auto& copy : int16Copies) {
            const SamplesOnGrid& on = copy.samples;
            const std::int64_t top = std::max(firstRow, on.gridRow);
            const std::int64_t bottom = std::min(firstRow + rowCount, on.gridRow + on.rows);
            if (top >= bottom) continue;
            copyPart_.resize(static_cast<std::size_t>(on.columns * (bottom - top)));
            if (GDALRasterIO(copy.band, GF_Read, static_cast<int>(on.sourceColumn),
                             static_cast<int>(on.sourceRow + top - on.gridRow), static_cast<int>(on.columns),
                             static_cast<int>(bottom - top), copyPart_.data(), static_cast<int>(on.columns),
                             static_cast<int>(bottom - top), GDT_Int16, 0, 0) != CE_None) {
                failedInputs_ = {copy.input};
                return false;
            }
            for (std::int64_t row = top; row < bottom; ++row) {
                const std::int16_t* from = copyPart_.data() + (row - top) * on.columns;
                std::int32_t* to = composed + (row - firstRow) * columns + on.gridColumn;
                for (std::int64_t column = 0; column < on.columns; ++column) {
                    if (!copy.voidCode || from[column] != *copy.voidCode) to[column] = from[column];
                }
            }
        }
        return true;
    };
}

bool Mosaic::readRows(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount, void* heights) const
{
    auto samples = static_cast<std::size_t>(columns * rowCount);
    bool started = false;
    for (const auto& layer : layers) {
        if (!readLayer(layer, columns, firstRow, rowCount, heights, started)) {
            failedInputs_ = layer.inputs;
            return false;
        }
    }
    if (!started) fillWithNoHeight(sampleType, heights, samples);
    return true;
}

bool Mosaic::readLayer(const MosaicLayer& layer, std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount,
                       void* heights, bool& started) const
{
    auto samples = static_cast<std::size_t>(columns * rowCount);
    if (layer.copied) {
        GDALRasterBandH run = GDALGetRasterBand(layer.copied.get(), 1);
        if (!started) {
            // The first run's virtual dataset is NaN wherever it has no input.
            started = true;
            return bandRows(run, sampleType, columns)(firstRow, rowCount, heights);
        }
        laterRun_.resize(samples * static_cast<std::size_t>(GDALGetDataTypeSizeBytes(sampleType)));
        if (!bandRows(run, sampleType, columns)(firstRow, rowCount, laterRun_.data())) return false;
        overlayHeights(sampleType, laterRun_.data(), heights, samples);
        return true;
    }
    const bool noHeightsYet = !started;
    if (noHeightsYet) fillWithNoHeight(sampleType, heights, samples);
    started = true;
    return layer.warped->warpInto(firstRow, rowCount, heights, noHeightsYet);
}

}  // namespace terrafold::dem
