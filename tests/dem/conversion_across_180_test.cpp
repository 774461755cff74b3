#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dem/conversion.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TestRaster;

// A global grid whose longitudes run 0..360, of `columns` samples round
// (whole degrees by default): sample (column, row) is 10 column + row, so
// every height tells where it came from.
TestRaster globeFrom0To360(int columns = 360)
{
    const double spacing = 360.0 / columns;
    TestRaster raster;
    raster.columns = columns;
    raster.rows = columns / 2;
    raster.geoTransform = std::array<double, 6>{0, spacing, 0, 90, 0, -spacing};
    raster.height = [](int column, int row) { return 10 * column + row; };
    return raster;
}

// The height of such a globe at a sample centre, wherever the longitude is
// given.
std::function<std::optional<double>(double, double)> globeHeightAt(int columns)
{
    const double spacing = 360.0 / columns;
    return [spacing](double longitude, double latitude) -> std::optional<double> {
        double column = std::fmod(std::fmod(longitude - spacing / 2, 360) + 360, 360) / spacing;
        return 10 * std::round(column) + std::round((90 - spacing / 2 - latitude) / spacing);
    };
}

std::optional<double> globeHeight(double longitude, double latitude) { return globeHeightAt(360)(longitude, latitude); }

// Such a globe as GDAL's tools make one from a finer one, its spacing the
// double just above 360 / columns: its last column reaches past 360 by a
// hair.
TestRaster globeJustOver360(int columns)
{
    TestRaster raster = globeFrom0To360(columns);
    const double spacing = std::nextafter(360.0 / columns, 360.0);
    raster.geoTransform = std::array<double, 6>{0, spacing, 0, 90, 0, -spacing};
    return raster;
}

// What gdalwarp reads to give the heights of a globe round the whole turn:
// the globe written over three turns, its own in the middle, so that the
// meridian where its last column meets its first is no edge to gdalwarp's
// kernel either (its transformer takes longitudes to such a raster as they
// are, with no wrap). Read as the globe itself, gdalwarp sees one side of
// that meridian only, whichever side of it a sample lies.
TestRaster overThreeTurns(TestRaster globe)
{
    const int columns = globe.columns;
    auto height = globe.height;
    globe.columns = 3 * columns;
    (*globe.geoTransform)[0] -= 360;
    globe.height = [height, columns](int column, int row) { return height(column % columns, row); };
    return globe;
}

// A whole globe in -180..180 at half a degree whose heights change as
// smoothly across the 180th meridian as anywhere, by up to about 50 metres
// from one sample to the next.
TestRaster smoothGlobe()
{
    TestRaster raster;
    raster.columns = 720;
    raster.rows = 360;
    raster.geoTransform = std::array<double, 6>{-180, 0.5, 0, 90, 0, -0.5};
    raster.height = [](int column, int row) {
        constexpr double radiansPerDegree = 3.14159265358979323846 / 180;
        const double longitude = (-180 + 0.5 * (column + 0.5)) * radiansPerDegree;
        const double latitude = (90 - 0.5 * (row + 0.5)) * radiansPerDegree;
        return std::round(2000 * (std::sin(3 * longitude + 1) * std::cos(2 * latitude) +
                                  0.5 * std::sin(7 * longitude + 5 * latitude) +
                                  0.3 * std::cos(11 * longitude - 4 * latitude + 2)));
    };
    return raster;
}

// The grid of the whole globe at 6480 seconds (1.8 degrees, 3.6 of its
// samples) from -179.55 to 180.45: its last column lies across 180.
constexpr DegreeBox kGlobeAcross180{-179.55, -89.1, 180.45, 89.1};

// One-degree tiles of 101 x 101 samples just west and just east of 180
// degrees (the east one given in -180..-179, as tiles are named), each
// sample base + its column.
constexpr double kTileSpacing = 0.01;
TestRaster tileFrom(double west, double base)
{
    TestRaster raster;
    raster.columns = 101;
    raster.rows = 101;
    // The transform gives the corner of the first sample, so it is moved out by half a spacing to
    // put sample centres on whole degrees. The 101 columns then run from west to west + 1
    // inclusive, and the two tiles share a meridian: column 100 of one is column 0 of the other.
    raster.geoTransform =
        std::array<double, 6>{west - kTileSpacing / 2, kTileSpacing, 0, 1 + kTileSpacing / 2, 0, -kTileSpacing};
    // The base is captured by value because the function outlives this call.
    raster.height = [base](int column, int) { return base + column; };
    return raster;
}

// West of 180 the western tile's column, from 180 on the eastern one's (the
// later input wins where they share the 180th meridian).
std::optional<double> tilesHeight(double longitude, double)
{
    // Brings both conventions to 0..360: -181 becomes 179 and -180 becomes 180. The half-spacing
    // margin below keeps a longitude that rounding left just short of 180 with the eastern tile.
    // So 179.99 gives 1099 and 180 gives 3000.
    double east = std::fmod(longitude + 360, 360);
    if (east < 180 - kTileSpacing / 2) return 1000 + std::round((east - 179) / kTileSpacing);
    return 3000 + std::round((east - 180) / kTileSpacing);
}

// A UTM zone 60 north raster from 700 to 1000 km east, over the equator:
// the 180th meridian runs through it near 833 km.
TestRaster utmAcross180()
{
    // The raster reaches roughly 1.2 degrees west and 1.5 degrees east of the 180th meridian.
    TestRaster raster;
    raster.columns = 300;
    raster.rows = 200;
    raster.geoTransform = std::array<double, 6>{700000, 1000, 0, 200000, 0, -1000};
    raster.coordinateSystem = "EPSG:32660";
    raster.height = [](int column, int row) { return 3 * column + row; };
    return raster;
}

struct Across180Case {
    const char* what;
    std::vector<TestRaster> inputs;
    GridRequest request;
    Resampling resampling;
    int tolerance;  // largest difference from gdalwarp's height, after rounding
    bool filledWhole;
    // The height each sample must have, where a case knows it.
    std::function<std::optional<double>(double longitude, double latitude)> height;
    // What gdalwarp reads for the heights to compare with, where not the inputs.
    std::vector<TestRaster> reference = {};
};

// gdalwarp's heights for the same grid: NaN where it has none.
std::vector<double> gdalwarpHeights(const std::vector<std::string>& inputs, const MatrixGrid& grid,
                                    Resampling resampling)
{
    DegreeBox edges = grid.edges();
    const char* method = resampling == Resampling::nearest ? "near"
                         : resampling == Resampling::cubic ? "cubic"
                                                           : "bilinear";
    return terrafold::testing::gdalwarpHeights(inputs, {edges.west, edges.south, edges.east, edges.north}, grid.columns,
                                               grid.rows, method);
}

TEST(ConversionAcross180Test, InputsOnEitherConventionFillTheMatrixAsGdalwarpDoes)
{
    const std::vector<Across180Case> cases = {
        {"a 0..360 globe read with bounds in -180..180, copied",
         {globeFrom0To360()},
         {DegreeBox{-179.5, -89.5, 179.5, 89.5}, std::nullopt, std::nullopt},
         Resampling::bilinear,
         0,
         true,
         globeHeight},
        // On its own grid a globe meets the grid's edges again, a turn on and
        // a turn back, with not a column of its samples inside; a hair over
        // 360 degrees wide, it reaches a column's edge across them.
        {"the same globe on its own grid, copied", {globeFrom0To360()}, {}, Resampling::bilinear, 0, true, globeHeight},
        {"a globe of a hair over 360 degrees on its own grid, copied",
         {globeJustOver360(150)},
         {},
         Resampling::bilinear,
         0,
         true,
         globeHeightAt(150)},
        // The globe's edge at 0 degrees lies inside the grid: the samples
        // either side of it are resampled from both of its sides, the
        // globe's first columns and its last.
        {"the same globe resampled at 0.75 degrees",
         {globeFrom0To360()},
         {DegreeBox{-179.25, -89.25, 179.25, 89.25}, 0.75, std::nullopt},
         Resampling::bilinear,
         1,
         true,
         {},
         {overThreeTurns(globeFrom0To360())}},
        // The last column (359.67) reaches past 360 by a part of a pixel,
        // where the globe meets the grid a second time: the seam between the
        // two turns falls between columns, not on one as at 0.75 degrees,
        // and the column west of it is the first turn's.
        {"the same globe at 3000 seconds over its own area",
         {globeFrom0To360()},
         {std::nullopt, 3000.0 / 3600, std::nullopt},
         Resampling::bilinear,
         1,
         true,
         {}},
        {"tiles on both sides of 180, copied onto the matrix across it",
         {tileFrom(179, 1000), tileFrom(-180, 3000)},
         {},
         Resampling::bilinear,
         0,
         true,
         tilesHeight},
        {"the same tiles on bounds given in -180..180 terms, nearest at 50 seconds",
         {tileFrom(179, 1000), tileFrom(-180, 3000)},
         {DegreeBox{-181, 0, -179, 1}, 50.0 / 3600, std::nullopt},
         Resampling::nearest,
         0,
         true,
         {}},
        {"the same tiles bilinear at 50 seconds",
         {tileFrom(179, 1000), tileFrom(-180, 3000)},
         {std::nullopt, 50.0 / 3600, std::nullopt},
         Resampling::bilinear,
         1,
         true,
         {}},
        // Coarser than the globe, the warper's kernel reaches several of its
        // samples across 180 from the samples beside it.
        {"a smooth globe in -180..180 bilinear at 6480 seconds across 180",
         {smoothGlobe()},
         {kGlobeAcross180, 6480.0 / 3600, std::nullopt},
         Resampling::bilinear,
         1,
         true,
         {},
         {overThreeTurns(smoothGlobe())}},
        {"the same globe cubic across 180",
         {smoothGlobe()},
         {kGlobeAcross180, 6480.0 / 3600, std::nullopt},
         Resampling::cubic,
         1,
         true,
         {},
         {overThreeTurns(smoothGlobe())}},
        {"the same globe nearest across 180",
         {smoothGlobe()},
         {kGlobeAcross180, 6480.0 / 3600, std::nullopt},
         Resampling::nearest,
         0,
         true,
         {},
         {overThreeTurns(smoothGlobe())}},
        {"a UTM zone 60 raster across 180, its own area", {utmAcross180()}, {}, Resampling::bilinear, 1, false, {}},
        {"the same raster on bounds given in -180..180 terms, at its own spacing",
         {utmAcross180()},
         {DegreeBox{-182, 0, -178, 1.8}, std::nullopt, std::nullopt},
         Resampling::bilinear,
         1,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        ConversionOptions options;
        options.inputs = terrafold::testing::writeInputRasters(folder.path(), c.inputs);
        options.matrixPath = folder / "out.bin";
        options.grid = c.request;
        options.resampling = c.resampling;

        ConversionResult result = convertToMatrix(options);

        ASSERT_TRUE(result) << result.status.file << ": " << result.status.reason;
        const MatrixGrid& grid = result.grid;
        EXPECT_LE(grid.east() - grid.west, 360) << "one turn at most";
        if (c.filledWhole) EXPECT_EQ(result.heights.missingCount, 0);
        auto samples = terrafold::testing::readSamples(options.matrixPath);
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), grid.sampleCount());
        auto referenceInputs = options.inputs;
        if (!c.reference.empty()) {
            std::filesystem::create_directory(folder / "reference");
            referenceInputs = terrafold::testing::writeInputRasters(folder / "reference", c.reference);
        }
        auto reference = gdalwarpHeights(referenceInputs, grid, c.resampling);
        std::int64_t referenceHeights = 0;
        int wrong = 0;
        std::ostringstream first;
        for (std::int64_t row = 0; row < grid.rows; ++row) {
            for (std::int64_t column = 0; column < grid.columns; ++column) {
                auto at = static_cast<std::size_t>(row * grid.columns + column);
                double longitude = grid.west + static_cast<double>(column) * grid.spacing;
                double latitude = grid.north - static_cast<double>(row) * grid.spacing;
                std::optional<double> expected;
                if (c.height) expected = c.height(longitude, latitude);
                bool agrees = std::isnan(reference[at])
                                  ? samples[at] == options.missingCode
                                  : std::abs(samples[at] - std::lround(reference[at])) <= c.tolerance;
                if (expected) agrees = agrees && samples[at] == std::lround(*expected);
                if (!std::isnan(reference[at])) ++referenceHeights;
                if (agrees) continue;
                if (wrong++ == 0) {
                    first << "column " << column << ", row " << row << " (" << longitude << ", " << latitude
                          << "): " << samples[at] << " for gdalwarp's " << reference[at];
                }
            }
        }
        EXPECT_EQ(wrong, 0) << first.str();
        EXPECT_GT(referenceHeights, grid.sampleCount() / 2) << "gdalwarp fills most of the matrix too";
    }
}

}  // namespace
}  // namespace terrafold::dem
