#pragma once

// The input rasters opened with GDAL, each with where it lies in degrees.

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/matrix_grid.h"

namespace terrafold::dem {

// One input, open, with where it lies in degrees.
struct SourceRaster {
    std::string name;            // as the user gave it
    DatasetHandle unscaledFrom;  // the input as stored, when `dataset` unscales it
    DatasetHandle dataset;       // declared after unscaledFrom: closed before it
    SourceFootprint footprint;
    // Of its first band, the heights: Float64 when the band's values are
    // scaled (raw * scale + offset), as they are then read.
    GDALDataType sampleType = GDT_Unknown;
    // Every file the input consists of, as GDAL lists them, with the files of
    // every virtual dataset among them, to the bottom.
    std::vector<std::string> files;
};

// Why an input cannot be used: one line that follows its name.
struct SourceProblem {
    std::string reason;
};

// Opens an input read-only and works out its footprint: directly from its
// geotransform when it is a north-up latitude/longitude grid on WGS 84 (so
// that its samples can be copied as they are), otherwise as GDAL's warper
// would place it in latitude/longitude. A band that stores its heights
// scaled is read through a virtual dataset that gives raw * scale + offset,
// its no-data code still compared with the raw value.
std::variant<SourceRaster, SourceProblem> openSourceRaster(const std::string& name, GdalMessageCapture& messages);

// The WGS 84 latitude/longitude system the matrix is in, in GDAL's
// definition text.
const char* matrixCoordinateSystem();

}  // namespace terrafold::dem
