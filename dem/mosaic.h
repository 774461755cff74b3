#pragma once

#include <string>
#include <variant>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/matrix_grid.h"
#include "dem/resampling.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {

// The inputs laid on the matrix grid: one band of heights, NaN where no
// input has one. It reads the inputs as it is read, so it holds no more than
// GDAL's block cache.
struct Mosaic {
    std::vector<DatasetHandle> warpedInputs;  // each input warped onto its window of the grid
    DatasetHandle dataset;                    // the virtual mosaic over them
    GDALDataType sampleType = GDT_Float32;

    // Set when a single warped input covers the whole grid: it is read
    // directly, sparing the mosaic's copy of every sample.
    GDALDatasetH wholeGrid = nullptr;

    GDALRasterBandH heights() const { return GDALGetRasterBand(wholeGrid ? wholeGrid : dataset.get(), 1); }
};

struct MosaicProblem {
    std::string subject;  // the input it is about
    std::string reason;
};

// Lays every input on the part of the grid it covers and mosaics them in a
// virtual dataset: an input whose samples lie on the grid as it is (copied
// sample for sample), any other warped by GDAL's warper with `resampling`
// (a virtual warped dataset each); where inputs overlap, the later one's heights are used,
// as gdalbuildvrt does. Inputs that miss the grid are left out; with none
// left, the mosaic holds no warped input. The inputs must outlive it.
std::variant<Mosaic, MosaicProblem> buildMosaic(const std::vector<SourceRaster>& sources, const MatrixGrid& grid,
                                                Resampling resampling, GdalMessageCapture& messages);

// The area the grid's pixels cover: half a spacing beyond its outer samples.
DegreeBox gridEdges(const MatrixGrid& grid);

// The grid's geotransform (pixel edges), as GDAL wants it.
std::array<double, 6> gridGeoTransform(const MatrixGrid& grid);

}  // namespace terrafold::dem
