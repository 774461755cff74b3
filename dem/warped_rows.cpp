#include "dem/warped_rows.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_alg.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "dem/gdal_support.h"

namespace terrafold::dem {
namespace {

// gdalwarp's default: an approximation within an eighth of a pixel.
constexpr double kApproximationError = 0.125;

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
    char pointer[64];
    std::snprintf(pointer, sizeof pointer, "DATAPOINTER=%p", heights);
    const char* options[] = {pointer, nullptr};
    if (GDALAddBand(dataset.get(), type, const_cast<char**>(options)) != CE_None) return nullptr;
    return dataset;
}

int alphaBandOf(GDALDatasetH dataset)
{
    int count = GDALGetRasterCount(dataset);
    if (count < 2) return 0;
    return GDALGetRasterColorInterpretation(GDALGetRasterBand(dataset, count)) == GCI_AlphaBand ? count : 0;
}

}  // namespace

WarpedRows::WarpedRows(const SourceRaster& source, const MatrixGrid& grid, std::vector<GridWindow> windows,
                       Resampling resampling, GDALDataType workingType, int threads)
    : grid_(grid),
      windows_(std::move(windows))
{
    GDALDatasetH input = source.dataset.get();
    std::string target = std::string{"DST_SRS="} + matrixCoordinateSystem();
    const char* transformerOptions[] = {target.c_str(), nullptr};
    transformer_ = GDALCreateGenImgProjTransformer2(input, nullptr, const_cast<char**>(transformerOptions));
    if (transformer_ == nullptr) return;
    approximation_ = GDALCreateApproxTransformer(GDALGenImgProjTransform, transformer_, kApproximationError);
    if (approximation_ == nullptr) return;

    options_ = GDALCreateWarpOptions();
    options_->hSrcDS = input;
    options_->eResampleAlg = resampleAlgorithm(resampling);
    options_->eWorkingDataType = workingType;
    options_->nBandCount = 1;
    options_->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options_->panSrcBands[0] = 1;
    options_->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options_->panDstBands[0] = 1;
    options_->nSrcAlphaBand = alphaBandOf(input);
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
    options_->pTransformerArg = approximation_;
}

WarpedRows::~WarpedRows()
{
    if (options_ != nullptr) GDALDestroyWarpOptions(options_);
    if (approximation_ != nullptr) GDALDestroyApproxTransformer(approximation_);
    if (transformer_ != nullptr) GDALDestroyGenImgProjTransformer(transformer_);
}

bool WarpedRows::warpInto(std::int64_t firstRow, std::int64_t rowCount, void* heights, bool noHeightsYet) const
{
    DatasetHandle block;
    GDALWarpOperationH operation = nullptr;
    bool warped = true;
    for (const auto& window : windows_) {
        std::int64_t top = std::max(firstRow, window.row);
        std::int64_t bottom = std::min(firstRow + rowCount, window.row + window.rows);
        if (top >= bottom || window.columns <= 0) continue;
        if (operation == nullptr) {
            block = datasetOver(heights, grid_.columns, rowCount, options_->eWorkingDataType);
            if (!block) return false;
            auto transform = grid_.geoTransform(firstRow);
            GDALSetGenImgProjTransformerDstGeoTransform(transformer_, transform.data());
            options_->hDstDS = block.get();
            // Rows with no height yet are the warper's no-data (NaN): it may
            // start from that instead of reading them and working out which
            // hold heights. The windows share no column, so each chunk's
            // rows are still untouched when it is warped.
            options_->papszWarpOptions =
                CSLSetNameValue(options_->papszWarpOptions, "INIT_DEST", noHeightsYet ? "NO_DATA" : nullptr);
            operation = GDALCreateWarpOperation(options_);
            options_->hDstDS = nullptr;
            if (operation == nullptr) return false;
        }
        warped = GDALChunkAndWarpImage(operation, static_cast<int>(window.column), static_cast<int>(top - firstRow),
                                       static_cast<int>(window.columns), static_cast<int>(bottom - top)) == CE_None;
        if (!warped) break;
    }
    if (operation != nullptr) GDALDestroyWarpOperation(operation);
    return warped;
}

}  // namespace terrafold::dem
