#pragma once

#include <gdal.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace terrafold::testing {

// A small raster for a test to convert, written by GDAL itself in any format
// whose driver can copy a dataset. "VRT" writes the samples into a GTiff of
// the same name ending in ".tif" and the virtual dataset over it, which
// carries the no-data code: any code, even one the samples' type cannot hold.
struct TestRaster {
    std::string driver = "GTiff";
    int columns = 0;
    int rows = 0;
    // Pixel edges, as GDAL's geotransform: west edge, x step, 0, north edge, 0, -y step.
    std::optional<std::array<double, 6>> geoTransform;
    std::string coordinateSystem = "EPSG:4326";  // empty: none
    GDALDataType type = GDT_Int16;
    std::optional<double> noData;  // compared with the stored value
    double scale = 1;              // the band's heights are stored value * scale + offset
    double offset = 0;
    std::function<double(int column, int row)> height;
    // When set, a mask of the whole dataset in a .msk file beside it, which
    // leaves the samples it is true for without a height.
    std::function<bool(int column, int row)> masked;
};

void writeRaster(const std::filesystem::path& path, const TestRaster& raster);

// Writes each raster as "inputN.tif" into `folder`; their paths, in order, as
// convert's inputs take them.
std::vector<std::string> writeInputRasters(const std::filesystem::path& folder, const std::vector<TestRaster>& rasters);

// A latitude/longitude grid of `samples` x `samples` spanning one degree from
// sample centre to sample centre, its north-west sample at (west, north), as
// SRTM tiles are laid out (neighbouring tiles share their edge samples).
TestRaster degreeTile(double west, double north, int samples, std::function<double(int, int)> height);

// The SRTM tile whose south-west corner is (west, south): 1201 x 1201 Int16
// samples, void code -32768, in the .hgt format.
TestRaster srtmTile(int west, int south, std::function<double(int, int)> height);

}  // namespace terrafold::testing
