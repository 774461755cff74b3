#include "dem/height_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/io/utf8_paths.h"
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

// 40 x 30 samples of 100 m in UTM zone 32 north, about 45.1 N 6.4 E.
TestRaster projectedRaster()
{
    return {.columns = 40,
            .rows = 30,
            .geoTransform = std::array<double, 6>{300000, 100, 0, 5000000, 0, -100},
            .coordinateSystem = "EPSG:32632",
            .height = [](int column, int row) { return column - row; }};
}

TEST(HeightPlanTest, AnInputIsCopiedAsItIsWhenThePlanWarpsNoneOfIt)
{
    const TestRaster projected = projectedRaster();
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

struct ExecutorCase {
    const char* what;
    std::vector<TestRaster> inputs;
    GridRequest request;
    bool fillVoids;
    MatrixSamples samples;
    std::optional<Resampler> by;  // who resamples every warped window; none: nothing is warped
    // With filling, the void code of int16 copies the heights to fill are
    // read from; none: from the mosaic.
    std::optional<std::int16_t> filledFromInt16 = std::nullopt;
};

// The executors trust the plan: a wrong kind here would read int16 samples
// as they are where the float mosaic's void comparison differs, or leave the
// kernel out where the tests compare it with GDAL's warper.
TEST(HeightPlanTest, ThePlanNamesOneExecutorForTheSamplesAndEachWindow)
{
    auto tile = [](double west) {
        return testing::degreeTile(west, 46, 21, [](int column, int row) { return column + row; });
    };
    TestRaster floatTile = tile(6);
    floatTile.type = GDT_Float32;
    TestRaster fractionalVoid = tile(6);
    fractionalVoid.noData = 0.5;
    auto tileWithVoidCode = [&](double west, double voidCode) {
        TestRaster raster = tile(west);
        raster.noData = voidCode;
        return raster;
    };
    const GridRequest wider{DegreeBox{5.5, 45, 7, 46}, std::nullopt, std::nullopt};
    // The input's 100 m are about 0.0013 degrees of longitude and 0.0009 of
    // latitude there: a grid finer than both, and one of about a fifth of
    // its samples across.
    const GridRequest finer{std::nullopt, 0.0008, std::nullopt};
    const GridRequest coarser{std::nullopt, 0.005, std::nullopt};
    // A third of the tiles' samples each way.
    const GridRequest coarserThanTiles{std::nullopt, 0.15, std::nullopt};
    const std::vector<ExecutorCase> cases = {
        {"one int16 input over the whole grid", {tile(6)}, {}, false, MatrixSamples::loneInt16, std::nullopt},
        {"int16 inputs side by side", {tile(6), tile(7)}, {}, false, MatrixSamples::composedInt16, std::nullopt},
        {"one int16 input on part of the grid", {tile(6)}, wider, false, MatrixSamples::composedInt16, std::nullopt},
        {"a float input", {floatTile}, {}, false, MatrixSamples::heights, std::nullopt},
        {"int16 with a void code no int16 is", {fractionalVoid}, {}, false, MatrixSamples::heights, std::nullopt},
        {"int16 whose voids are filled", {tile(6)}, {}, true, MatrixSamples::heights, std::nullopt},
        {"int16 inputs of one void code filled",
         {tileWithVoidCode(6, -32768), tileWithVoidCode(7, -32768)},
         wider,
         true,
         MatrixSamples::heights,
         std::nullopt,
         -32768},
        {"int16 inputs of two void codes filled",
         {tileWithVoidCode(6, -32768), tileWithVoidCode(7, -9999)},
         {},
         true,
         MatrixSamples::heights,
         std::nullopt},
        {"a float input filled", {floatTile}, {}, true, MatrixSamples::heights, std::nullopt},
        {"projected, on a finer grid", {projectedRaster()}, finer, false, MatrixSamples::heights, Resampler::kernel},
        // Onto a coarser grid the warper cuts a projected input's blocks as
        // the kernel cannot; a latitude/longitude input's it is given in
        // pieces, which it does not cut.
        {"projected, on a coarser grid",
         {projectedRaster()},
         coarser,
         false,
         MatrixSamples::heights,
         Resampler::gdalWarper},
        {"int16 in degrees, on a coarser grid",
         {tile(6)},
         coarserThanTiles,
         false,
         MatrixSamples::heights,
         Resampler::kernel},
    };
    registerGdalDrivers();
    GdalMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        std::vector<SourceRaster> sources;
        std::vector<SourceFootprint> footprints;
        for (const auto& path : testing::writeInputRasters(folder.path(), c.inputs)) {
            auto opened = openSourceRaster(path, messages);
            ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
            sources.push_back(std::move(std::get<SourceRaster>(opened)));
            footprints.push_back(sources.back().footprint);
        }
        const MatrixGrid grid = chooseMatrixGrid(c.request, footprints);
        PlanRequest request;
        request.fillVoids = c.fillVoids;
        auto planned = planHeights(sources, grid, request, messages);
        ASSERT_TRUE(std::holds_alternative<HeightPlan>(planned)) << std::get<Problem>(planned).reason;
        const HeightPlan& plan = std::get<HeightPlan>(planned);

        EXPECT_EQ(plan.samples, c.samples);
        EXPECT_EQ(plan.filled, c.fillVoids);
        EXPECT_EQ(plan.filledFromInt16, c.filledFromInt16);
        EXPECT_EQ(plan.warps(), c.by.has_value());
        for (const auto& input : plan.inputs) {
            for (const auto& window : input.warped) {
                EXPECT_EQ(window.by, c.by.value_or(Resampler::gdalWarper));
                // The kernel follows the warper's chunks, which it must have.
                EXPECT_EQ(window.chunks.empty(), window.by != Resampler::kernel);
            }
        }
    }
}

// An SRTM tile on disk is read from its file, as rows of big-endian int16;
// the same samples in a GeoTIFF, or the tile through an archive, are GDAL's
// to read: their bytes are not the samples as they lie.
TEST(HeightPlanTest, OnlyAnSrtmTileOnDiskIsReadFromItsFile)
{
    registerGdalDrivers();
    GdalMessageCapture messages;
    terrafold::testing::TempFolder folder;
    const TestRaster tile = testing::srtmTile(6, 45, [](int column, int row) { return column - row; });
    testing::writeRaster(folder / "N45E006.hgt", tile);
    TestRaster geoTiff = tile;
    geoTiff.driver = "GTiff";
    testing::writeRaster(folder / "N45E006.tif", geoTiff);
    const std::string hgt = utf8FromPath(folder / "N45E006.hgt");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {hgt, hgt},
        {utf8FromPath(folder / "N45E006.tif"), ""},
        {"/vsisubfile/0_" + std::to_string(std::filesystem::file_size(folder / "N45E006.hgt")) + "," + hgt, ""},
    };
    for (const auto& [input, file] : cases) {
        SCOPED_TRACE(input);
        auto opened = openSourceRaster(input, messages);
        ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
        std::vector<SourceRaster> sources;
        sources.push_back(std::move(std::get<SourceRaster>(opened)));
        const MatrixGrid grid = chooseMatrixGrid({}, {sources.front().footprint});
        auto planned = planHeights(sources, grid, PlanRequest{}, messages);
        ASSERT_TRUE(std::holds_alternative<HeightPlan>(planned)) << std::get<Problem>(planned).reason;
        const HeightPlan& plan = std::get<HeightPlan>(planned);
        ASSERT_EQ(plan.samples, MatrixSamples::loneInt16);
        EXPECT_EQ(plan.int16Copies.front().bigEndianFile, file);
    }
}

}  // namespace
}  // namespace terrafold::dem
