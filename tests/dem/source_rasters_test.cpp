/*
 * Writes small rasters through GDAL into temporary folders, opens each with openSourceRaster and
 * checks which alternative of the returned variant comes back. The first test expects a
 * SourceRaster and compares its footprint with numbers worked out by hand; the second expects a
 * Problem and checks how its reason begins. GDAL's drivers are registered before the first raster
 * is written.
 */
#include "dem/source_rasters.h"

#include <gtest/gtest.h>

#include <array>
#include <variant>
#include <vector>

#include "core/io/utf8_paths.h"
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

TEST(SourceRasterTest, FootprintIsThePixelEdgesAtTheFinerOfBothSpacings)
{
    // The edges follow from the geotransform: 50 columns of 0.02 from west 6 reach east 7, and 80
    // rows of 0.01 down from north 46 reach south 45.2.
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
        raster.height = [](int column, int row) { return column + row; };
        terrafold::testing::writeRaster(folder / "input.tif", raster);

        auto opened = openSourceRaster(utf8FromPath(folder / "input.tif"), messages);

        ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
        const SourceFootprint& footprint = std::get<SourceRaster>(opened).footprint;
        // The edges come from sums and products such as 46 - 80 * 0.01, so they get a tolerance
        // for rounding, far below a pixel.
        EXPECT_NEAR(footprint.edges.west, c.edges.west, 1e-12);
        EXPECT_NEAR(footprint.edges.south, c.edges.south, 1e-12);
        EXPECT_NEAR(footprint.edges.east, c.edges.east, 1e-12);
        EXPECT_NEAR(footprint.edges.north, c.edges.north, 1e-12);
        EXPECT_DOUBLE_EQ(footprint.spacing, c.spacing);
    }
}

// Coordinate systems that no transformation takes to WGS 84: an input in
// one cannot be placed on the matrix, scaled heights or not, and is refused
// with the reason, never read on.
TEST(SourceRasterTest, AnInputThatCannotBePlacedIsRefusedWhetherOrNotItsHeightsAreScaled)
{
    struct Case {
        const char* what;
        const char* coordinateSystem;
        double scale;
        double offset;
    };
    const char* localGrid = R"(LOCAL_CS["site grid",UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH]])";
    // In degrees like WGS 84 but on another body's ellipsoid, so a check that asked for degrees
    // alone would let it through.
    const char* mars =
        R"(GEOGCS["Mars 2000",DATUM["D_Mars_2000",SPHEROID["Mars_2000_IAU_IAG",3396190,169.894447223612]],)"
        R"(PRIMEM["Greenwich",0],UNIT["Decimal_Degree",0.0174532925199433]])";
    const std::vector<Case> cases = {
        {"a local engineering grid", localGrid, 1, 0},
        {"a local engineering grid, scaled heights", localGrid, 0.0055, 120},
        {"Mars latitude and longitude", mars, 1, 0},
        {"Mars latitude and longitude, an offset alone", mars, 1, -8000},
    };
    registerGdalDrivers();
    GdalMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        TestRaster raster;
        raster.columns = 8;
        raster.rows = 6;
        // Read as degrees, these numbers would lie on the globe, 100 to 104 east and 17 to 20
        // north, so the coordinate system is the one reason to refuse the raster.
        raster.geoTransform = std::array<double, 6>{100, 0.5, 0, 20, 0, -0.5};
        raster.coordinateSystem = c.coordinateSystem;
        raster.noData = -32768;
        raster.scale = c.scale;
        raster.offset = c.offset;
        raster.height = [](int column, int row) { return column * 10 + row; };
        terrafold::testing::writeRaster(folder / "input.tif", raster);

        auto opened = openSourceRaster(utf8FromPath(folder / "input.tif"), messages);

        ASSERT_TRUE(std::holds_alternative<Problem>(opened));
        // With a start of 0, rfind can match at position 0 alone, so this tests the prefix and
        // leaves the wording after the colon free.
        EXPECT_EQ(std::get<Problem>(opened).reason.rfind("cannot be placed in latitude and longitude: ", 0), 0u)
            << std::get<Problem>(opened).reason;
    }
}

}  // namespace
}  // namespace terrafold::dem
