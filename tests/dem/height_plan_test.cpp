#include "dem/height_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "dem/source_rasters.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using testing::TestRaster;

struct CopiedCase {
    const char* what;
    TestRaster input;
    GridRequest request;
    bool copied;
    bool warped;  // by the plan: an input beyond the grid is neither
};

TEST(HeightPlanTest, AnInputIsCopiedAsItIsWhenThePlanWarpsNoneOfIt)
{
    TestRaster projected;
    projected.columns = 40;
    projected.rows = 30;
    projected.geoTransform = std::array<double, 6>{300000, 100, 0, 5000000, 0, -100};
    projected.coordinateSystem = "EPSG:32632";
    projected.height = [](int column, int row) { return column - row; };
    auto tile = [] { return testing::degreeTile(6, 46, 21, [](int column, int row) { return column + row; }); };
    // Its samples at 6.3 E, 45.7 N and every 1/1200 degree from there: none
    // a float, so the header's origin lies a ten-thousandth of a sample off.
    auto offFloatTile = [] {
        return testing::degreeTile(6.3, 45.7, 1201, [](int column, int row) { return column - row; });
    };
    const std::vector<CopiedCase> cases = {
        {"on the grid it chose", tile(), {}, true, false},
        {"on part of a grid over it",
         tile(),
         {DegreeBox{6.2, 45.2, 7.5, 46.5}, std::nullopt, std::nullopt},
         true,
         false},
        {"at another spacing", tile(), {std::nullopt, 1.0 / 30, std::nullopt}, false, true},
        {"beyond the grid", tile(), {DegreeBox{8, 45, 9, 46}, 0.05, std::nullopt}, false, false},
        {"projected", projected, {}, false, true},
        {"on samples the header's floats cannot write", offFloatTile(), {}, true, false},
        {"on part of a grid over them",
         offFloatTile(),
         {DegreeBox{6.1, 45.1, 6.8, 45.5}, std::nullopt, std::nullopt},
         true,
         false},
    };
    registerGdalDrivers();
    GdalMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        auto opened = openSourceRaster(testing::writeInputRasters(folder.path(), {c.input}).front(), messages);
        ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
        std::vector<SourceRaster> sources;
        sources.push_back(std::move(std::get<SourceRaster>(opened)));
        MatrixGrid grid = chooseMatrixGrid(c.request, {sources.front().footprint});

        EXPECT_EQ(copiedAsItIs(sources.front(), grid), c.copied);

        auto plan = planHeights(sources, grid, {}, messages);
        ASSERT_TRUE(std::holds_alternative<HeightPlan>(plan));
        EXPECT_EQ(std::get<HeightPlan>(plan).warps(), c.warped);
    }
}

}  // namespace
}  // namespace terrafold::dem
