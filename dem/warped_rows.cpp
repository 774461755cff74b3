#include "dem/warped_rows.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_alg.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/grid_to_input.h"
#include "dem/kernel_rows.h"
#include "dem/tuning.h"

namespace terrafold::dem {
namespace {

GDALResampleAlg resampleAlgorithm(Resampling resampling)
{
    switch (resampling) {
    case Resampling::nearest:
        return GRA_NearestNeighbour;
    case Resampling::bilinear:
        return GRA_Bilinear;
    case Resampling::cubic:
        return GRA_Cubic;
    }
    return GRA_NearestNeighbour;
}

// A band of its own over the caller's memory, so the warper writes the
// heights where they are wanted.
DatasetHandle datasetOver(void* heights, std::int64_t columns, std::int64_t rows, GDALDataType type)
{
    GDALDriverH memory = GDALGetDriverByName("MEM");
    if (memory == nullptr) return nullptr;
    DatasetHandle dataset{GDALCreate(memory, "", static_cast<int>(columns), static_cast<int>(rows), 0, type, nullptr)};
    if (!dataset) return nullptr;
    // GDAL reads the address as hexadecimal only after "0x", which "%p"
    // leaves out on Windows.
    char pointer[64];
    std::snprintf(pointer, sizeof pointer, "DATAPOINTER=0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(heights));
    const char* options[] = {pointer, nullptr};
    if (GDALAddBand(dataset.get(), type, const_cast<char**>(options)) != CE_None) return nullptr;
    return dataset;
}

// A number as GDAL reads an option's value, whatever the process locale.
std::string numberText(double value)
{
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

}  // namespace

// The window's size over that of the input's samples it reaches (its
// outline traced back into the input).
//
// The rule: the resampling scale is the whole window's, never a block's or
// a chunk's. Left to the warper, each block of rows, and each chunk it cuts
// a block into, would take its own, and a strip of a rotated or thin input
// reaches many more input samples than it has grid samples across (its
// outline leans over rows or columns the input does not fill): its scale
// would fall below 0.95 though the grid is as fine as the input everywhere,
// which widens the kernel (smoothing the heights) and leaves the warper's
// four-sample formulas for its slow general one. Measured by the exact
// transform (bilinear at each grid sample's exactly transformed place), the
// whole window's scale is the right one: on an Albers strip of 434 x 3
// samples onto 432 x 60 grid samples, plain gdalwarp's per-chunk scale puts
// 899 of 983 samples more than 1 from it (71 at most), the window's scale
// 551 (14 at most, the approximate transformer's 0.125 samples on rough
// terrain), the very heights of gdalwarp -wo XSCALE=1 -wo YSCALE=1
// (kernel_rows_test.cpp, ThinStripScale).
std::pair<double, double> windowScale(void* exactTransformer, const GridWindow& window, int inputColumns, int inputRows)
{
    constexpr int kStepsPerEdge = 20;
    std::vector<double> x;
    std::vector<double> y;
    for (int step = 0; step <= kStepsPerEdge; ++step) {
        const double along = static_cast<double>(step) / kStepsPerEdge;
        const double left = static_cast<double>(window.column);
        const double top = static_cast<double>(window.row);
        const double right = left + static_cast<double>(window.columns);
        const double bottom = top + static_cast<double>(window.rows);
        const double across = left + along * (right - left);
        const double down = top + along * (bottom - top);
        for (auto [px, py] :
             {std::pair{across, top}, std::pair{across, bottom}, std::pair{left, down}, std::pair{right, down}}) {
            x.push_back(px);
            y.push_back(py);
        }
    }
    std::vector<double> z(x.size(), 0.0);
    std::vector<int> success(x.size(), FALSE);
    GDALGenImgProjTransform(exactTransformer, TRUE, static_cast<int>(x.size()), x.data(), y.data(), z.data(),
                            success.data());
    double minX = inputColumns, maxX = 0, minY = inputRows, maxY = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!success[i]) continue;
        minX = std::min(minX, std::clamp(x[i], 0.0, static_cast<double>(inputColumns)));
        maxX = std::max(maxX, std::clamp(x[i], 0.0, static_cast<double>(inputColumns)));
        minY = std::min(minY, std::clamp(y[i], 0.0, static_cast<double>(inputRows)));
        maxY = std::max(maxY, std::clamp(y[i], 0.0, static_cast<double>(inputRows)));
    }
    if (maxX <= minX || maxY <= minY) return {1.0, 1.0};
    return {static_cast<double>(window.columns) / (maxX - minX), static_cast<double>(window.rows) / (maxY - minY)};
}

namespace {

// Onto a grid coarser than the input the warper reads, for each call, the
// input's rows under the call's rows and every column the window reaches,
// scale times more of them than it writes: a window warped in pieces goes
// to it a few rows at a time, so that what it reads stays within
// kWarperSourceSamplesPerCall (tuning.h). The calls share the block's
// dataset and geotransform, so each grid row is placed as in one call.
// Any other window goes whole.
std::int64_t rowsPerWarperCall(const SourceRaster& input, const WarpedWindow& warped)
{
    constexpr std::int64_t kWhole = std::numeric_limits<std::int32_t>::max();
    const std::int64_t inputColumns = GDALGetRasterXSize(input.dataset.heights());
    if (!warpedInPieces(input, warped) || inputColumns <= 0) return kWhole;
    const double sourceRows = static_cast<double>(kWarperSourceSamplesPerCall) / static_cast<double>(inputColumns);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(sourceRows * std::min(warped.scale.second, 1.0)));
}

}  // namespace

bool warpedInPieces(const SourceRaster& input, const WarpedWindow& warped)
{
    const bool coarser = warped.scale.first < 1 || warped.scale.second < 1;
    return coarser && onNorthUpWgs84Grid(input.dataset.heights());
}

WarpedRows::WarpedRows(const SourceRaster& source, const MatrixGrid& grid, std::vector<WarpedWindow> windows,
                       Resampling resampling, GDALDataType workingType, int threads, RowSharing& kernelThreads)
    : grid_(grid),
      windows_(std::move(windows)),
      places_(std::make_unique<GridToInput>(source.dataset.heights())),
      source_(source)
{
    if (!places_->ready()) return;
    GDALDatasetH input = source.dataset.heights();
    options_ = GDALCreateWarpOptions();
    options_->hSrcDS = input;
    options_->eResampleAlg = resampleAlgorithm(resampling);
    options_->eWorkingDataType = workingType;
    options_->nBandCount = 1;
    options_->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options_->panSrcBands[0] = 1;
    options_->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options_->panDstBands[0] = 1;
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(GDALGetRasterBand(input, 1), &hasNoData);
    if (hasNoData) {
        options_->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
        options_->padfSrcNoDataReal[0] = noData;
    }
    // NaN marks the samples no input has reached yet: the warper leaves
    // them to later inputs where this one has no height.
    options_->padfDstNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
    options_->padfDstNoDataReal[0] = std::numeric_limits<double>::quiet_NaN();
    options_->papszWarpOptions =
        CSLSetNameValue(options_->papszWarpOptions, "NUM_THREADS", std::to_string(std::max(threads, 1)).c_str());
    options_->pfnTransformer = GDALApproxTransform;
    options_->pTransformerArg = places_->approximation();
    places_->setGridTransform(grid_.geoTransform());

    auto byKernel = [](const WarpedWindow& window) { return window.by == Resampler::kernel; };
    if (std::any_of(windows_.begin(), windows_.end(), byKernel)) {
        kernel_ = std::make_unique<KernelRows>(source, grid, resampling, workingType, kernelThreads);
        if (!kernel_->ready()) {
            GDALDestroyWarpOptions(options_);
            options_ = nullptr;
        }
    }
}

WarpedRows::~WarpedRows()
{
    if (options_ != nullptr) GDALDestroyWarpOptions(options_);
}

bool WarpedRows::warpInto(std::int64_t firstRow, std::int64_t rowCount, void* heights, bool noHeightsYet) const
{
    Block block{firstRow, rowCount, heights, noHeightsYet, nullptr};
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const GridWindow& window = windows_[i].window;
        std::int64_t top = std::max(firstRow, window.row);
        std::int64_t bottom = std::min(firstRow + rowCount, window.row + window.rows);
        if (top >= bottom || window.columns <= 0) continue;
        if (windows_[i].by == Resampler::kernel) {
            KernelOutcome outcome =
                kernel_->resampleInto(window, windows_[i].chunks, windows_[i].scale, firstRow, top, bottom, heights);
            if (outcome == KernelOutcome::failed) return false;
            if (outcome == KernelOutcome::resampled) continue;
        }
        if (!warpByGdal(windows_[i], top, bottom, block)) return false;
    }
    return true;
}

bool WarpedRows::warpByGdal(const WarpedWindow& warped, std::int64_t top, std::int64_t bottom, Block& block) const
{
    const GridWindow& window = warped.window;
    if (!block.band) {
        block.band = datasetOver(block.heights, grid_.columns, block.rowCount, options_->eWorkingDataType);
        if (!block.band) return false;
        places_->setGridTransform(grid_.geoTransform(block.firstRow));
    }
    // Rows with no height yet are the warper's no-data (NaN): it may
    // start from that instead of reading them and working out which
    // hold heights. The windows share no column, so each chunk's rows
    // are still untouched when it is warped.
    options_->papszWarpOptions =
        CSLSetNameValue(options_->papszWarpOptions, "INIT_DEST", block.noHeightsYet ? "NO_DATA" : nullptr);
    options_->papszWarpOptions =
        CSLSetNameValue(options_->papszWarpOptions, "XSCALE", numberText(warped.scale.first).c_str());
    options_->papszWarpOptions =
        CSLSetNameValue(options_->papszWarpOptions, "YSCALE", numberText(warped.scale.second).c_str());
    options_->hDstDS = block.band.get();
    GDALWarpOperationH operation = GDALCreateWarpOperation(options_);
    options_->hDstDS = nullptr;
    if (operation == nullptr) return false;
    const std::int64_t pieceRows = rowsPerWarperCall(source_, warped);
    bool done = true;
    for (std::int64_t from = top; from < bottom && done; from += pieceRows) {
        const std::int64_t rows = std::min(pieceRows, bottom - from);
        done =
            GDALChunkAndWarpImage(operation, static_cast<int>(window.column), static_cast<int>(from - block.firstRow),
                                  static_cast<int>(window.columns), static_cast<int>(rows)) == CE_None;
    }
    GDALDestroyWarpOperation(operation);
    return done;
}

}  // namespace terrafold::dem
