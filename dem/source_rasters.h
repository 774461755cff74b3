#pragma once

// The input rasters opened with GDAL, each with where it lies in degrees.

#include <array>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/matrix_grid.h"
#include "dem/problem.h"

namespace terrafold::dem {

// One input open for reading: the dataset as stored and the virtual
// datasets laid over it, each reading the one below it. A virtual dataset
// reaches into its sources until it is gone (closing it flushes them), so
// they must close from the top down: this type alone holds them and closes
// them in that order, whether it is dropped, moved or assigned over.
class InputDataset {
public:
    InputDataset() = default;
    explicit InputDataset(DatasetHandle stored);
    ~InputDataset();
    InputDataset(InputDataset&& other) noexcept = default;
    InputDataset& operator=(InputDataset&& other) noexcept;
    InputDataset(const InputDataset&) = delete;
    InputDataset& operator=(const InputDataset&) = delete;

    // Lays the dataset `over` makes from the top one over it: that one is
    // then what is read. False (and nothing laid) when it makes none.
    bool layOver(const std::function<DatasetHandle(GDALDatasetH top)>& over);

    // The input as stored: the blocks GDAL caches are its own.
    GDALDatasetH stored() const { return layers_.empty() ? nullptr : layers_.front().get(); }
    // What its heights are read from.
    GDALDatasetH heights() const { return layers_.empty() ? nullptr : layers_.back().get(); }
    explicit operator bool() const { return !layers_.empty(); }

private:
    void close();
    std::vector<DatasetHandle> layers_;  // the stored one first
};

// One input, open, with where it lies in degrees.
struct SourceRaster {
    std::string name;  // as the user gave it
    InputDataset dataset;
    SourceFootprint footprint;
    // Of its first band, the heights: Float64 when the band's values are
    // scaled (raw * scale + offset), as they are then read; a float when
    // a mask or an alpha band leaves some of them NaN.
    GDALDataType sampleType = GDT_Unknown;
    // Every file the input consists of, as GDAL lists them, with the files of
    // every virtual dataset among them, to the bottom.
    std::vector<std::string> files;
};

// Opens an input read-only and works out its footprint: directly from its
// geotransform when it is a north-up latitude/longitude grid on WGS 84 (so
// that its samples can be copied as they are), otherwise as GDAL's warper
// would place it in latitude/longitude. A band that stores its heights
// scaled is read through a virtual dataset that gives raw * scale + offset,
// its no-data code still compared with the raw value. An input with a mask
// of its own (internal, a .msk file) or an alpha band is read through
// virtual datasets that leave NaN wherever the mask hides a sample or the
// alpha is less than opaque, so that every path that reads it (copy, the
// kernel, GDAL's warper) sees no height there, as at its no-data code.
std::variant<SourceRaster, Problem> openSourceRaster(const std::string& name, GdalMessageCapture& messages);

// Whether the heights lie on a north-up latitude/longitude grid on WGS 84,
// whose samples can be copied onto the matrix as they are.
bool onNorthUpWgs84Grid(GDALDatasetH heights);

// The WGS 84 latitude/longitude system the matrix is in, in GDAL's
// definition text.
const char* matrixCoordinateSystem();

}  // namespace terrafold::dem
