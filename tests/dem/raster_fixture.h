#pragma once

#include <gdal.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace terrafold::testing {

// How a raster tells samples with no height apart besides its no-data code:
// a mask inside the GeoTIFF, a mask in a .msk file beside it, or an alpha
// band (fully opaque where there is a height, 0 elsewhere).
enum class SampleMask { none, internal, sidecar, alpha };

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
    SampleMask mask = SampleMask::none;               // GeoTIFF only but for alpha
    std::function<bool(int column, int row)> hidden;  // the samples the mask hides
};

void writeRaster(const std::filesystem::path& path, const TestRaster& raster);

// Writes each raster as "inputN.tif" into `folder`; their paths, in order, as
// convert's inputs take them.
std::vector<std::string> writeInputRasters(const std::filesystem::path& folder, const std::vector<TestRaster>& rasters);

// gdalwarp's heights (the stored values: no scale or offset applied) on the
// latitude/longitude grid of `columns` x `rows` pixels within `edges` (west,
// south, east, north pixel edges), NaN where it gives none; `method` is
// its -r.
std::vector<double> gdalwarpHeights(const std::vector<std::string>& inputs, const std::array<double, 4>& edges,
                                    std::int64_t columns, std::int64_t rows, const std::string& method);

// A latitude/longitude grid of `samples` x `samples` spanning one degree from
// sample centre to sample centre, its north-west sample at (west, north), as
// SRTM tiles are laid out (neighbouring tiles share their edge samples).
TestRaster degreeTile(double west, double north, int samples, std::function<double(int, int)> height);

// The SRTM tile whose south-west corner is (west, south): 1201 x 1201 Int16
// samples, void code -32768, in the .hgt format.
TestRaster srtmTile(int west, int south, std::function<double(int, int)> height);

}  // namespace terrafold::testing
