/*
 * Lays the inputs on one grid as an ordered list of layers and reads them back as rows of heights,
 * later layers going over earlier ones. buildMosaic walks the plan's inputs: copied samples join a
 * virtual dataset, warped ones get a WarpedRows. Little is read while building; the heights come
 * when the reader from Mosaic::rows calls readRows, which passes one caller's buffer through
 * readLayer for each layer in turn. The flag `started` tells a layer whether the buffer already
 * holds heights it must keep. NaN means no height throughout.
 */
#include "dem/mosaic.h"

#include <gdal_vrt.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace terrafold::dem {
namespace {

// An input whose samples lie on the grid goes into the mosaic as it is, the
// part of it inside the grid placed where it falls: its samples are copied,
// never interpolated, and its own no-data code leaves the mosaic's NaN.
void addAsItIs(VRTSourcedRasterBandH mosaic, GDALRasterBandH heights, const SamplesOnGrid& samples)
{
    if (samples.empty()) return;
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    // Source and grid windows have the same size, so GDAL has nothing to resample: sourceColumn
    // 10, gridColumn 0 and columns 50 put input columns 10 to 59 on grid columns 0 to 49. Offset 0
    // and ratio 1 leave the heights unscaled.
    VRTAddComplexSource(mosaic, heights, static_cast<int>(samples.sourceColumn), static_cast<int>(samples.sourceRow),
                        static_cast<int>(samples.columns), static_cast<int>(samples.rows),
                        static_cast<int>(samples.gridColumn), static_cast<int>(samples.gridRow),
                        static_cast<int>(samples.columns), static_cast<int>(samples.rows), 0, 1,
                        hasNoData ? noData : VRT_NODATA_UNSET);
}

// A virtual dataset with one band and no sources yet. The NaN no-data value is what the band reads
// as wherever no source gives a sample, which readLayer relies on for the first run.
DatasetHandle emptyMosaic(const MatrixGrid& grid, GDALDataType type)
{
    DatasetHandle mosaic{VRTCreate(static_cast<int>(grid.columns), static_cast<int>(grid.rows))};
    auto transform = grid.geoTransform();
    GDALSetGeoTransform(mosaic.get(), transform.data());
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(reference, matrixCoordinateSystem());
    GDALSetSpatialRef(mosaic.get(), reference);
    // GDALSetSpatialRef keeps a copy of its own, so this one is released here.
    OSRDestroySpatialReference(reference);
    VRTAddBand(mosaic.get(), type, nullptr);
    GDALSetRasterNoDataValue(GDALGetRasterBand(mosaic.get(), 1), std::numeric_limits<double>::quiet_NaN());
    return mosaic;
}

// Copies only finite heights, so {NaN, 5} over {3, 4} gives {3, 5}. Infinities are skipped like
// NaN.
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
        // Anything but GDT_Float32 is handled as double, here and in fillWithNoHeight, so the
        // buffers must hold one of these two types.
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

// Adds the input's copied samples to the run of copied inputs the mosaic
// ends in, or to a new one.
void addCopied(const InputPlan& input, const MatrixGrid& grid, GDALDataType type, std::vector<MosaicLayer>& layers)
{
    // A warped layer ends the run, which keeps the inputs' order: copied A and B, warped C, copied
    // D become the layers {A, B}, {C}, {D}.
    if (layers.empty() || !layers.back().copied) layers.push_back({emptyMosaic(grid, type), nullptr, {}});
    layers.back().inputs.push_back(input.source->name);
    auto* run = static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(layers.back().copied.get(), 1));
    GDALRasterBandH heights = GDALGetRasterBand(input.source->dataset.heights(), 1);
    for (const auto& samples : input.copied) addAsItIs(run, heights, samples);
}

}  // namespace

Mosaic::Mosaic(GDALDataType sampleType, std::vector<MosaicLayer> layers, std::unique_ptr<RowSharing> kernelThreads)
    : sampleType_(sampleType),
      kernelThreads_(std::move(kernelThreads)),
      layers_(std::move(layers))
{
}

std::variant<Mosaic, Problem> buildMosaic(const HeightPlan& plan, const MatrixGrid& grid, Resampling resampling,
                                          int threads, GdalMessageCapture& messages)
{
    // One set of threads for every warped input's kernel, not a set each:
    // the layers are read one after the other. None beyond the calling one
    // where no kernel resamples.
    auto kernelThreads = std::make_unique<RowSharing>(plan.resamplesBy(Resampler::kernel) ? std::max(threads, 1) : 1);
    std::vector<MosaicLayer> layers;
    for (const auto& input : plan.inputs) {
        // One input can have both kinds of samples; its copied ones then lie under its warped
        // ones.
        if (!input.copied.empty()) addCopied(input, grid, plan.workingType, layers);
        if (input.warped.empty()) continue;
        // Cleared for each input, so that the reason given below is not left from an earlier one.
        messages.clear();
        auto rows = std::make_unique<WarpedRows>(input.warpedInput(), grid, input.warped, resampling, plan.workingType,
                                                 threads, *kernelThreads);
        if (!rows->ready()) {
            return Problem{input.source->name, "cannot be warped: " + messages.lastError("GDAL gave no reason")};
        }
        layers.push_back({nullptr, std::move(rows), {input.source->name}});
    }
    // Moving the pointer leaves the RowSharing object at its address, so the layers built with it
    // stay valid.
    return Mosaic{plan.workingType, std::move(layers), std::move(kernelThreads)};
}

RowReader Mosaic::rows(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* heights) {
        return readRows(columns, firstRow, rowCount, heights);
    };
}

// Stops at the first layer that fails, whose inputs are then kept for failedInputs(); `heights`
// may by then hold part of the result.
bool Mosaic::readRows(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount, void* heights) const
{
    auto samples = static_cast<std::size_t>(columns * rowCount);
    bool started = false;
    for (const auto& layer : layers_) {
        if (!readLayer(layer, columns, firstRow, rowCount, heights, started)) {
            failedInputs_ = layer.inputs;
            return false;
        }
    }
    // Each path through readLayer sets `started`, so this is reached only when there are no layers
    // at all.
    if (!started) fillWithNoHeight(sampleType_, heights, samples);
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
            return bandRows(run, sampleType_, columns)(firstRow, rowCount, heights);
        }
        // The buffer is sized in bytes: 1000 columns by 16 rows of Float32 take 64,000. It is a
        // member reused between calls, so one mosaic serves one read at a time.
        laterRun_.resize(samples * static_cast<std::size_t>(GDALGetDataTypeSizeBytes(sampleType_)));
        if (!bandRows(run, sampleType_, columns)(firstRow, rowCount, laterRun_.data())) return false;
        overlayHeights(sampleType_, laterRun_.data(), heights, samples);
        return true;
    }
    // Taken before `started` changes, since warpInto needs to know whether the buffer held only
    // NaN before this layer.
    const bool noHeightsYet = !started;
    if (noHeightsYet) fillWithNoHeight(sampleType_, heights, samples);
    started = true;
    return layer.warped->warpInto(firstRow, rowCount, heights, noHeightsYet);
}

}  // namespace terrafold::dem
