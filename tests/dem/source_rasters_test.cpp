/*
 * Checks the footprint that opening a raster yields for pixels of different shapes. Each case
 * writes a small GeoTIFF to a temporary folder, opens it as a source and compares the outer edges
 * and the single spacing taken from its two pixel sizes.
 */
#include "dem/source_rasters.h"

#include <gtest/gtest.h>

#include <array>
#include <variant>
#include <vector>

#include "tests/dem/raster_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using testing::TestRaster;

// A latitude/longitude raster and where the conversion must see it: its
// outer pixel edges, and the spacing a matrix at its resolution takes.
struct FootprintCase {
    const char* what;
    int columns;
    int rows;
    std::array<double, 6> geoTransform;
    DegreeBox edges;
    double spacing;
};

// 50 x 80 pixels of 0.02 x 0.01 degrees cover 1 x 0.8 degrees, so the south edge is 46 - 0.8 =
// 45.2 and the spacing 0.01. With the sizes swapped, 80 x 40 pixels end at 6.8 east and the
// spacing stays 0.01.
TEST(SourceRasterTest, FootprintIsThePixelEdgesAtTheFinerOfBothSpacings)
{
    const std::vector<FootprintCase> cases = {
        {"square pixels", 20, 20, {6, 0.05, 0, 46, 0, -0.05}, {6, 45, 7, 46}, 0.05},
        {"twice as wide as high", 50, 80, {6, 0.02, 0, 46, 0, -0.01}, {6, 45.2, 7, 46}, 0.01},
        {"twice as high as wide", 80, 40, {6, 0.01, 0, 46, 0, -0.02}, {6, 45.2, 6.8, 46}, 0.01},
    };
    registerGdalDrivers();
    GdalMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        TestRaster raster;
        raster.columns = c.columns;
        raster.rows = c.rows;
        raster.geoTransform = c.geoTransform;
        // The heights play no part in the checks, but writeRaster calls this for each pixel, and
        // an empty function would throw.
        raster.height = [](int column, int row) { return column + row; };
        terrafold::testing::writeRaster(folder / "input.tif", raster);

        auto opened = openSourceRaster((folder / "input.tif").string(), messages);

        // The reason is fetched only when the assertion fails, which is when the variant does not
        // hold a raster.
        ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<SourceProblem>(opened).reason;
        const SourceFootprint& footprint = std::get<SourceRaster>(opened).footprint;
        EXPECT_NEAR(footprint.edges.west, c.edges.west, 1e-12);
        EXPECT_NEAR(footprint.edges.south, c.edges.south, 1e-12);
        EXPECT_NEAR(footprint.edges.east, c.edges.east, 1e-12);
        EXPECT_NEAR(footprint.edges.north, c.edges.north, 1e-12);
        EXPECT_DOUBLE_EQ(footprint.spacing, c.spacing);
    }
}

}  // namespace
}  // namespace terrafold::dem
