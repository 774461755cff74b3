#include "dem/conversion.h"

#include <gdal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::degreeTile;
using terrafold::testing::TestRaster;

// Heights on planes over 6..7 E, 45..46 N that are whole numbers at every
// sample 0.05 or 0.04 degrees apart, so that bilinear resampling (exact on a
// plane) gives them back with no rounding in doubt.
double lowerPlane(double longitude, double latitude) { return 1000 + 2000 * (longitude - 6) + 1000 * (latitude - 45); }
double upperPlane(double longitude, double latitude) { return lowerPlane(longitude, latitude) + 500; }

constexpr double kNoData = -9999;

// The one-degree tile of 21 x 21 samples at 0.05 degrees on the lower plane,
// copied as it is onto a matrix of its own spacing.
TestRaster lowerTile(std::optional<std::pair<int, int>> voidSample = std::nullopt)
{
    TestRaster raster = degreeTile(6, 46, 21, [voidSample](int column, int row) {
        if (voidSample == std::pair{column, row}) return kNoData;
        return lowerPlane(6 + column * 0.05, 46 - row * 0.05);
    });
    raster.noData = kNoData;
    return raster;
}

// Its western half, 6..6.5 E.
TestRaster lowerWestHalf()
{
    TestRaster raster = lowerTile();
    raster.columns = 11;
    return raster;
}

// The lower tile in single precision, +Inf and -Inf at two samples.
TestRaster lowerTileWithInfinities()
{
    TestRaster raster = degreeTile(6, 46, 21, [](int column, int row) {
        if (column == 4 && row == 4) return std::numeric_limits<double>::infinity();
        if (column == 15 && row == 12) return -std::numeric_limits<double>::infinity();
        return lowerPlane(6 + column * 0.05, 46 - row * 0.05);
    });
    raster.type = GDT_Float32;
    return raster;
}

bool atInfinity(double longitude, double latitude)
{
    auto at = [&](double west, double north) {
        return std::fabs(longitude - west) < 1e-9 && std::fabs(latitude - north) < 1e-9;
    };
    return at(6.2, 45.8) || at(6.75, 45.4);
}

// The same area at 0.0625 degrees, on the upper plane: always warped.
TestRaster upperTile()
{
    TestRaster raster;
    raster.columns = 16;
    raster.rows = 16;
    raster.geoTransform = std::array<double, 6>{6, 0.0625, 0, 46, 0, -0.0625};
    raster.type = GDT_Float32;
    raster.height = [](int column, int row) { return upperPlane(6.03125 + column * 0.0625, 45.96875 - row * 0.0625); };
    return raster;
}

bool withinUpperSamples(double longitude, double latitude)
{
    return longitude >= 6.03125 && longitude <= 6.96875 && latitude >= 45.03125 && latitude <= 45.96875;
}

// A conversion read in blocks of a few rows, and the height each sample
// must have (nothing to check where none is given).
struct BlockCase {
    const char* what;
    std::vector<TestRaster> inputs;
    GridRequest request;
    bool fillVoids;
    std::int64_t samplesPerRowBlock;
    std::function<std::optional<double>(double longitude, double latitude)> height;
    std::optional<std::int64_t> missingCount;  // where the inputs cover the grid whole: 0
    std::int64_t filledCount;
};

TEST(ConversionTest, EveryRowBlockLandsOnItsOwnRowsWhole)
{
    const std::vector<BlockCase> cases = {
        {"copied, blocks of 3 rows of 21", {lowerTile()}, {}, false, 63, lowerPlane, 0, 0},
        {"warped over the whole grid, blocks of 3 rows of 16",
         {lowerTile()},
         {DegreeBox{6.2, 45.2, 6.8, 45.8}, 0.04, std::nullopt},
         false,
         48,
         lowerPlane,
         0,
         0},
        {"copied, blocks of fewer samples than a row: a row each", {lowerTile()}, {}, false, 10, lowerPlane, 0, 0},
        {"warped, blocks of fewer samples than a row: a row each",
         {lowerTile()},
         {DegreeBox{6.2, 45.2, 6.8, 45.8}, 0.04, std::nullopt},
         false,
         10,
         lowerPlane,
         0,
         0},
        {"a copied input over a warped one, blocks of 4 rows of 20",
         {upperTile(), lowerWestHalf()},
         {},
         false,
         80,
         [](double longitude, double latitude) -> std::optional<double> {
             if (longitude <= 6.5 + 1e-9) return lowerPlane(longitude, latitude);
             if (withinUpperSamples(longitude, latitude)) return upperPlane(longitude, latitude);
             return std::nullopt;
         },
         std::nullopt,
         0},
        {"voids filled, blocks of 3 rows of 21",
         {lowerTile(std::pair{10, 10})},
         {},
         true,
         63,
         [](double longitude, double latitude) -> std::optional<double> {
             if (std::fabs(longitude - 6.5) < 1e-9 && std::fabs(latitude - 45.5) < 1e-9) return std::nullopt;
             return lowerPlane(longitude, latitude);
         },
         0,
         1},
        {"infinite heights filled as voids, blocks of 3 rows of 21",
         {lowerTileWithInfinities()},
         {},
         true,
         63,
         [](double longitude, double latitude) -> std::optional<double> {
             if (atInfinity(longitude, latitude)) return std::nullopt;
             return lowerPlane(longitude, latitude);
         },
         0,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        ConversionOptions options;
        options.inputs = terrafold::testing::writeInputRasters(folder.path(), c.inputs);
        options.matrixPath = folder / "out.bin";
        options.grid = c.request;
        options.fillVoids = c.fillVoids;
        options.samplesPerRowBlock = c.samplesPerRowBlock;

        ConversionResult result = convertToMatrix(options);

        ASSERT_TRUE(result) << result.status.file << ": " << result.status.reason;
        const MatrixGrid& grid = result.grid;
        ASSERT_GT(grid.sampleCount(), 4 * c.samplesPerRowBlock) << "several blocks";
        auto samples = terrafold::testing::readSamples(options.matrixPath);
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), grid.sampleCount());
        int wrong = 0;
        std::ostringstream first;
        for (std::int64_t row = 0; row < grid.rows; ++row) {
            for (std::int64_t column = 0; column < grid.columns; ++column) {
                auto expected = c.height(grid.west + static_cast<double>(column) * grid.spacing,
                                         grid.north - static_cast<double>(row) * grid.spacing);
                std::int16_t sample = samples[static_cast<std::size_t>(row * grid.columns + column)];
                if (!expected || sample == std::lround(*expected)) continue;
                if (wrong++ == 0)
                    first << "column " << column << ", row " << row << ": " << sample << " for " << *expected;
            }
        }
        EXPECT_EQ(wrong, 0) << first.str();
        if (c.missingCount) EXPECT_EQ(result.heights.missingCount, *c.missingCount);
        EXPECT_EQ(result.filledCount, c.filledCount);
    }
}

// A projected input of rough heights with a few voids: warping it
// resamples between unequal neighbours and next to no-data, where any
// difference in how rows are shared out would show.
TestRaster roughProjectedInput()
{
    TestRaster raster;
    raster.columns = 200;
    raster.rows = 160;
    raster.geoTransform = std::array<double, 6>{300000, 100, 0, 5000000, 0, -100};
    raster.coordinateSystem = "EPSG:32632";
    raster.noData = kNoData;
    raster.height = [](int column, int row) {
        if ((column * 7 + row * 13) % 97 == 0) return kNoData;
        return 500 + 37.0 * ((column * 31 + row * 17) % 23) + 0.5 * column - 0.25 * row;
    };
    return raster;
}

struct ThreadCase {
    const char* what;
    std::vector<TestRaster> inputs;
    GridRequest request;
    Resampling resampling;
    bool fillVoids;
    std::int64_t samplesPerRowBlock;
};

std::vector<std::uint8_t> convertedBytes(const ThreadCase& c, int threads)
{
    terrafold::testing::TempFolder folder;
    ConversionOptions options;
    options.inputs = terrafold::testing::writeInputRasters(folder.path(), c.inputs);
    options.matrixPath = folder / "out.bin";
    options.grid = c.request;
    options.resampling = c.resampling;
    options.fillVoids = c.fillVoids;
    options.samplesPerRowBlock = c.samplesPerRowBlock;
    options.threads = threads;
    ConversionResult result = convertToMatrix(options);
    EXPECT_TRUE(result) << result.status.file << ": " << result.status.reason;
    auto bytes = terrafold::testing::readFileBytes(options.matrixPath);
    auto header = terrafold::testing::readFileBytes(result.headerPath);
    bytes.insert(bytes.end(), header.begin(), header.end());
    return bytes;
}

TEST(ConversionTest, TheMatrixIsTheSameWhateverTheNumberOfThreads)
{
    // A grid of about 520 x 360 samples over the projected input: enough
    // rows for the warper to share them out between threads.
    const GridRequest overProjected{std::nullopt, 0.0005, std::nullopt};
    const std::vector<ThreadCase> cases = {
        {"copied, with a void, blocks of 3 rows", {lowerTile(std::pair{4, 7})}, {}, Resampling::bilinear, false, 63},
        {"projected, bilinear, whole blocks",
         {roughProjectedInput()},
         overProjected,
         Resampling::bilinear,
         false,
         kSamplesPerRowBlock},
        {"projected, cubic, blocks of about 20 rows",
         {roughProjectedInput()},
         overProjected,
         Resampling::cubic,
         false,
         10000},
        {"projected, near, blocks of about 20 rows",
         {roughProjectedInput()},
         overProjected,
         Resampling::nearest,
         false,
         10000},
        {"a copied input over a warped one, blocks of 4 rows",
         {upperTile(), lowerWestHalf()},
         {},
         Resampling::bilinear,
         false,
         80},
        {"projected with its voids filled", {roughProjectedInput()}, overProjected, Resampling::bilinear, true, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto oneThread = convertedBytes(c, 1);
        for (int threads : {2, 3, 4}) {
            EXPECT_TRUE(convertedBytes(c, threads) == oneThread) << threads << " threads";
        }
    }
}

TEST(ConversionTest, AReadFailureOnTheReadingThreadKeepsGdalsReason)
{
    terrafold::testing::TempFolder folder;
    auto cut = folder / "cut.tif";
    terrafold::testing::writeRaster(cut, degreeTile(6, 46, 401, [](int, int) { return 9; }));
    // Its directory comes first and its last rows' samples last: cut, it
    // opens, and its first blocks of rows read before the cut one fails.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1000);
    ConversionOptions options;
    options.inputs = {utf8FromPath(cut)};
    options.matrixPath = folder / "out.bin";
    options.samplesPerRowBlock = std::int64_t{401} * 40;
    options.threads = 2;

    ConversionResult result = convertToMatrix(options);

    EXPECT_EQ(result.status.outcome, ConversionOutcome::badInput);
    EXPECT_EQ(result.status.file, utf8FromPath(cut));
    EXPECT_EQ(result.status.reason.rfind("cannot be read: ", 0), 0u) << result.status.reason;
    EXPECT_EQ(result.status.reason.find("GDAL gave no reason"), std::string::npos) << result.status.reason;
    EXPECT_FALSE(std::filesystem::exists(options.matrixPath));
}

struct SizeCase {
    std::int64_t columns;
    std::int64_t rows;
    bool holds;
};

// A lone int16 tile covering the whole matrix, whose samples go into it as
// they are: the input's no-data code, whatever it is, must leave exactly the
// samples equal to it missing, as when the heights went through floats.
TEST(ConversionTest, ALoneInt16InputKeepsEverySampleAndOnlyItsOwnVoids)
{
    // Samples of every kind: the int16 extremes, the matrix's missing code,
    // a height that doubles as a no-data code below, and ordinary heights.
    auto height = [](int column, int row) -> double {
        if (column == 3 && row == 2) return -32768;
        if (column == 20 && row == 20) return 32767;
        if (column == 7 && row == 9) return -9999;
        if ((column + row) % 11 == 0) return 1234;
        return 100 + column + 30 * row;
    };
    const std::vector<std::pair<const char*, std::optional<double>>> noDataCodes = {
        {"no no-data code", std::nullopt},
        {"-32768", -32768},
        {"the missing code itself", -9999},
        {"a code that is also a height", 1234},
        {"a fraction, which no sample equals", 1234.5},
        {"beyond the int16 range", -40000},
    };
    for (const auto& [what, noData] : noDataCodes) {
        SCOPED_TRACE(what);
        terrafold::testing::TempFolder folder;
        TestRaster raster = degreeTile(6, 46, 21, height);
        raster.noData = noData;
        terrafold::testing::writeRaster(folder / "input.tif", raster);
        ConversionOptions options;
        options.inputs = {utf8FromPath(folder / "input.tif")};
        options.matrixPath = folder / "out.bin";
        options.samplesPerRowBlock = 63;  // several blocks

        ConversionResult result = convertToMatrix(options);

        ASSERT_TRUE(result) << result.status.file << ": " << result.status.reason;
        ASSERT_EQ(result.grid.columns, 21);
        ASSERT_EQ(result.grid.rows, 21);
        auto samples = terrafold::testing::readSamples(options.matrixPath);
        ASSERT_EQ(samples.size(), 21u * 21u);
        HeightSummary expected;
        expected.lowest = 32767;
        expected.highest = -32768;
        for (int row = 0; row < 21; ++row) {
            for (int column = 0; column < 21; ++column) {
                const double input = height(column, row);
                const bool isVoid = noData && input == *noData;
                const auto sample = static_cast<std::int16_t>(isVoid ? options.missingCode : input);
                ASSERT_EQ(samples[static_cast<std::size_t>(row * 21 + column)], sample)
                    << "column " << column << ", row " << row;
                if (isVoid) {
                    ++expected.missingCount;
                    continue;
                }
                ++expected.validCount;
                expected.lowest = std::min(expected.lowest, sample);
                expected.highest = std::max(expected.highest, sample);
                if (sample == options.missingCode) ++expected.heightsEqualToMissingCode;
            }
        }
        EXPECT_EQ(result.heights.missingCount, expected.missingCount);
        EXPECT_EQ(result.heights.validCount, expected.validCount);
        EXPECT_EQ(result.heights.heightsEqualToMissingCode, expected.heightsEqualToMissingCode);
        EXPECT_EQ(result.heights.lowest, expected.lowest);
        EXPECT_EQ(result.heights.highest, expected.highest);
    }
}

// Several int16 inputs copied as they are go onto each other without a float
// in between: the later input's height wins wherever it has one, each
// input's own no-data code (or none) says where it has none, and samples
// no input reaches are missing.
TEST(ConversionTest, Int16InputsLaidOnEachOtherKeepTheLaterHeight)
{
    struct Input {
        TestRaster raster;
        std::function<bool(int column, int row)> covers;  // grid samples it reaches
    };
    auto first = [](int column, int row) -> double {
        if ((column * 3 + row) % 13 == 0) return -32768;  // its voids
        return 200 + column + 40 * row;
    };
    auto second = [](int column, int row) -> double {
        if ((column + row * 5) % 9 == 0) return 1234;  // its voids, a height of the first input's
        return -500 - column - row;
    };
    auto third = [](int column, int row) -> double {
        if (column == 4 && row == 3) return -9999;  // a height equal to the missing code
        return 3000 + column * row;
    };
    TestRaster whole = degreeTile(6, 46, 21, first);
    whole.noData = -32768;
    TestRaster westHalf = degreeTile(6, 46, 21, second);
    westHalf.columns = 11;
    westHalf.noData = 1234;
    // East of the first, on the same grid, over its northern half only: the
    // grid's south-east quarter is no input's.
    TestRaster east = degreeTile(7.05, 46, 21, third);
    east.columns = 10;
    east.rows = 11;
    const std::vector<Input> inputs = {
        {whole, [](int column, int) { return column <= 20; }},
        {westHalf, [](int column, int) { return column <= 10; }},
        {east, [](int column, int row) { return column >= 21 && row <= 10; }},
    };

    terrafold::testing::TempFolder folder;
    std::vector<TestRaster> rasters;
    rasters.reserve(inputs.size());
    for (const auto& input : inputs) rasters.push_back(input.raster);
    ConversionOptions options;
    options.inputs = terrafold::testing::writeInputRasters(folder.path(), rasters);
    options.matrixPath = folder / "out.bin";
    options.samplesPerRowBlock = 63;  // blocks of two rows

    ConversionResult result = convertToMatrix(options);

    ASSERT_TRUE(result) << result.status.file << ": " << result.status.reason;
    ASSERT_EQ(result.grid.columns, 31);
    ASSERT_EQ(result.grid.rows, 21);
    auto samples = terrafold::testing::readSamples(options.matrixPath);
    ASSERT_EQ(samples.size(), 31u * 21u);
    HeightSummary expected;
    expected.lowest = 32767;
    expected.highest = -32768;
    const std::vector<int> firstColumns = {0, 0, 21};  // each input's first grid column
    const std::vector<std::function<double(int, int)>> heights = {first, second, third};
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 31; ++column) {
            std::optional<std::int16_t> height;
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                if (!inputs[i].covers(column, row)) continue;
                const double value = heights[i](column - firstColumns[i], row);
                if (inputs[i].raster.noData && value == *inputs[i].raster.noData) continue;
                height = static_cast<std::int16_t>(value);
            }
            ASSERT_EQ(samples[static_cast<std::size_t>(row * 31 + column)], height.value_or(options.missingCode))
                << "column " << column << ", row " << row;
            if (!height) {
                ++expected.missingCount;
                continue;
            }
            ++expected.validCount;
            expected.lowest = std::min(expected.lowest, *height);
            expected.highest = std::max(expected.highest, *height);
            if (*height == options.missingCode) ++expected.heightsEqualToMissingCode;
        }
    }
    EXPECT_GT(expected.missingCount, 100);
    EXPECT_EQ(result.heights.missingCount, expected.missingCount);
    EXPECT_EQ(result.heights.validCount, expected.validCount);
    EXPECT_EQ(result.heights.heightsEqualToMissingCode, 1);
    EXPECT_EQ(result.heights.lowest, expected.lowest);
    EXPECT_EQ(result.heights.highest, expected.highest);
}

// Int16 inputs of one void code have the voids filled from their samples
// laid as a copy lays them, not from the float mosaic: the matrix, its
// summary and the count filled must be those of the same heights stored as
// floats, which go through the mosaic. The inputs overlap, have voids the
// other covers and voids neither does, a height equal to the missing code
// and leave a corner of the grid to no input, some of it too far to fill.
TEST(ConversionTest, Int16InputsAreFilledAsTheSameHeightsInFloats)
{
    auto west = [](int column, int row) -> double {
        if ((column * 3 + row) % 11 == 0 || (column > 12 && row > 14)) return -32768;
        return 200 + column + 40 * row;
    };
    auto east = [](int column, int row) -> double {
        if (column == 2 && row == 3) return -9999;
        if ((column + row * 5) % 7 == 0) return -32768;
        return 3000 + column * row;
    };
    auto inputs = [&](GDALDataType type) {
        TestRaster whole = degreeTile(6, 46, 21, west);
        TestRaster northEast = degreeTile(6.5, 46, 21, east);
        northEast.columns = 25;
        northEast.rows = 8;
        for (TestRaster* raster : {&whole, &northEast}) {
            raster->noData = -32768;
            raster->type = type;
        }
        return std::vector<TestRaster>{whole, northEast};
    };
    auto filled = [&](GDALDataType type, const terrafold::testing::TempFolder& folder) {
        ConversionOptions options;
        options.inputs = terrafold::testing::writeInputRasters(folder.path(), inputs(type));
        options.matrixPath = folder / "out.bin";
        options.fillVoids = true;
        options.fillDistance = 4;
        options.samplesPerRowBlock = 63;
        options.threads = 3;
        ConversionResult result = convertToMatrix(options);
        EXPECT_TRUE(result) << result.status.file << ": " << result.status.reason;
        return std::pair{result, terrafold::testing::readFileBytes(options.matrixPath)};
    };
    terrafold::testing::TempFolder int16Folder;
    terrafold::testing::TempFolder floatFolder;
    const auto [fromInt16, int16Bytes] = filled(GDT_Int16, int16Folder);
    const auto [fromFloats, floatBytes] = filled(GDT_Float32, floatFolder);

    EXPECT_EQ(int16Bytes, floatBytes);
    EXPECT_GT(fromInt16.filledCount, 20);
    EXPECT_GT(fromInt16.heights.missingCount, 0) << "voids beyond the distance stay";
    EXPECT_EQ(fromInt16.filledCount, fromFloats.filledCount);
    EXPECT_EQ(fromInt16.heights.validCount, fromFloats.heights.validCount);
    EXPECT_EQ(fromInt16.heights.missingCount, fromFloats.heights.missingCount);
    EXPECT_EQ(fromInt16.heights.heightsEqualToMissingCode, 1);
    EXPECT_EQ(fromInt16.heights.heightsEqualToMissingCode, fromFloats.heights.heightsEqualToMissingCode);
    EXPECT_EQ(fromInt16.heights.lowest, fromFloats.heights.lowest);
    EXPECT_EQ(fromInt16.heights.highest, fromFloats.heights.highest);
}

// An SRTM tile on disk is read from its file, not through GDAL: the
// matrix, its summary and the inputs' voids must be those GDAL gives for
// the same samples, here read from GeoTIFF copies of the tiles. The cases
// read whole rows, parts of rows (bounds inside the tiles), tiles side by
// side and a tile laid over the same tile with other voids, in blocks of a
// few rows on one thread and on several.
TEST(ConversionTest, SrtmTilesReadFromTheirFilesGiveTheSamplesGdalReads)
{
    auto west = [](int column, int row) -> double {
        if ((column * 7 + row * 3) % 17 == 0) return -32768;
        if (column == 600 && row == 5) return -9999;  // a height equal to the missing code
        return 100 + (column * 13 + row * 29) % 3000;
    };
    auto east = [](int column, int row) -> double {
        if (row > 300 && row < 320) return -32768;
        return -200 + (column * 5 + row) % 900;
    };
    auto otherVoids = [&](int column, int row) -> double {
        if (column > 100 && column < 400) return -32768;
        return west(column, row) + 1;
    };
    terrafold::testing::TempFolder folder;
    std::filesystem::create_directories(folder / "over");
    const std::vector<std::pair<std::filesystem::path, TestRaster>> tiles = {
        {folder / "N45E006.hgt", terrafold::testing::srtmTile(6, 45, west)},
        {folder / "N45E007.hgt", terrafold::testing::srtmTile(7, 45, east)},
        {folder / "over" / "N45E006.hgt", terrafold::testing::srtmTile(6, 45, otherVoids)},
    };
    std::vector<std::string> hgt;
    std::vector<std::string> tif;
    for (const auto& [path, raster] : tiles) {
        terrafold::testing::writeRaster(path, raster);
        hgt.push_back(utf8FromPath(path));
        std::filesystem::path copy = path;
        copy.replace_extension(".tif");
        GDALDatasetH tile = GDALOpen(hgt.back().c_str(), GA_ReadOnly);
        ASSERT_NE(tile, nullptr);
        GDALDatasetH written = GDALCreateCopy(GDALGetDriverByName("GTiff"), utf8FromPath(copy).c_str(), tile, FALSE,
                                              nullptr, nullptr, nullptr);
        ASSERT_NE(written, nullptr);
        GDALClose(written);
        GDALClose(tile);
        tif.push_back(utf8FromPath(copy));
    }
    struct TileCase {
        const char* what;
        std::vector<std::size_t> tiles;
        std::optional<DegreeBox> bounds;
    };
    const std::vector<TileCase> cases = {
        {"one tile", {0}, std::nullopt},
        {"two side by side", {0, 1}, std::nullopt},
        {"a tile over the same tile", {0, 2}, std::nullopt},
        {"parts of the tiles' rows", {0, 1, 2}, DegreeBox{6.3, 45.2, 7.6, 45.9}},
        {"beyond the tiles", {1, 0}, DegreeBox{5.8, 44.9, 7.2, 45.5}},
    };
    for (const auto& c : cases) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string{c.what} + ", threads " + std::to_string(threads));
            std::vector<std::vector<std::int16_t>> matrices;
            std::vector<ConversionResult> results;
            for (const auto* inputs : {&hgt, &tif}) {
                ConversionOptions options;
                for (std::size_t tile : c.tiles) options.inputs.push_back((*inputs)[tile]);
                options.matrixPath = folder / "out.bin";
                options.grid.bounds = c.bounds;
                options.samplesPerRowBlock = std::int64_t{2401} * 40;
                options.threads = threads;
                results.push_back(convertToMatrix(options));
                ASSERT_TRUE(results.back()) << results.back().status.file << ": " << results.back().status.reason;
                matrices.push_back(terrafold::testing::readSamples(options.matrixPath));
            }
            EXPECT_EQ(matrices[0], matrices[1]);
            EXPECT_EQ(results[0].heights.validCount, results[1].heights.validCount);
            EXPECT_EQ(results[0].heights.missingCount, results[1].heights.missingCount);
            EXPECT_EQ(results[0].heights.heightsEqualToMissingCode, results[1].heights.heightsEqualToMissingCode);
            EXPECT_EQ(results[0].heights.lowest, results[1].heights.lowest);
            EXPECT_EQ(results[0].heights.highest, results[1].heights.highest);
            EXPECT_GT(results[0].heights.missingCount, 0);
        }
    }
}

// Rough heights, a third of them hidden in blocks by a mask or an alpha
// band: any sample that slips through shows as a height where gdalwarp has
// none, or as a neighbour resampled into the heights next to it.
double roughHeight(int column, int row) { return 800 + 37.0 * ((column * 31 + row * 17) % 23) + 3 * column - 2 * row; }
bool hiddenBlock(int column, int row) { return (column / 5 + row / 4) % 3 == 0; }

// A one-degree tile of 41 x 41 samples, copied as it is.
TestRaster maskedTile(terrafold::testing::SampleMask mask, GDALDataType type = GDT_Int16)
{
    TestRaster raster = degreeTile(6, 46, 41, roughHeight);
    raster.type = type;
    raster.mask = mask;
    raster.hidden = hiddenBlock;
    return raster;
}

// UTM zone 32 at 100 m near 6.4 E, 45.1 N, with no no-data code: its mask
// alone says where it has no height (gdalwarp reads no mask beside one).
TestRaster maskedProjectedInput(terrafold::testing::SampleMask mask)
{
    TestRaster raster = roughProjectedInput();
    raster.noData.reset();
    raster.height = roughHeight;
    raster.mask = mask;
    raster.hidden = hiddenBlock;
    return raster;
}

TestRaster scaled(TestRaster raster)
{
    raster.scale = 0.25;
    raster.offset = 12;
    return raster;
}

struct MaskCase {
    const char* what;
    std::vector<TestRaster> inputs;
    GridRequest request;
    Resampling resampling;
    int tolerance;  // largest difference from gdalwarp's height, after rounding
};

// Whatever path a conversion takes (a lone int16 input copied, int16 inputs
// laid on each other, the float mosaic, scaled heights, the tool's kernel,
// GDAL's warper), a sample hidden by a mask or an alpha band has no height:
// the matrix is missing exactly where gdalwarp gives none on the same grid,
// and an earlier input's heights show through a later one's hidden samples.
TEST(ConversionTest, SamplesAMaskOrAlphaBandHidesHaveNoHeightAsInGdalwarp)
{
    using terrafold::testing::SampleMask;
    TestRaster under = degreeTile(6, 46, 41, [](int column, int row) { return 100 + column + row; });
    const GridRequest finer{std::nullopt, 0.0005, std::nullopt};   // the kernel's
    const GridRequest coarser{std::nullopt, 0.002, std::nullopt};  // GDAL's warper's
    const std::vector<MaskCase> cases = {
        {"int16, an internal mask, copied alone", {maskedTile(SampleMask::internal)}, {}, Resampling::bilinear, 0},
        {"int16, a .msk file, copied alone", {maskedTile(SampleMask::sidecar)}, {}, Resampling::bilinear, 0},
        {"int16, an alpha band, copied alone", {maskedTile(SampleMask::alpha)}, {}, Resampling::bilinear, 0},
        {"int16, masked over another int16 input, copied",
         {under, maskedTile(SampleMask::internal)},
         {},
         Resampling::bilinear,
         0},
        {"float, an internal mask, copied",
         {maskedTile(SampleMask::internal, GDT_Float32)},
         {},
         Resampling::bilinear,
         0},
        {"byte, an alpha band, copied", {maskedTile(SampleMask::alpha, GDT_Byte)}, {}, Resampling::bilinear, 0},
        {"scaled int16, an internal mask, copied",
         {scaled(maskedTile(SampleMask::internal))},
         {},
         Resampling::nearest,
         0},
        {"projected int16, an alpha band, bilinear by the kernel",
         {maskedProjectedInput(SampleMask::alpha)},
         finer,
         Resampling::bilinear,
         1},
        {"projected scaled int16, an internal mask, cubic by the kernel",
         {scaled(maskedProjectedInput(SampleMask::internal))},
         finer,
         Resampling::cubic,
         1},
        {"projected int16, a .msk file, bilinear by the warper",
         {maskedProjectedInput(SampleMask::sidecar)},
         coarser,
         Resampling::bilinear,
         1},
        {"projected int16, an alpha band, near by the warper",
         {maskedProjectedInput(SampleMask::alpha)},
         coarser,
         Resampling::nearest,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        ConversionOptions options;
        options.inputs = terrafold::testing::writeInputRasters(folder.path(), c.inputs);
        options.matrixPath = folder / "out.bin";
        options.grid = c.request;
        options.resampling = c.resampling;
        options.samplesPerRowBlock = 10000;  // several blocks

        ConversionResult result = convertToMatrix(options);

        ASSERT_TRUE(result) << result.status.file << ": " << result.status.reason;
        const MatrixGrid& grid = result.grid;
        auto samples = terrafold::testing::readSamples(options.matrixPath);
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), grid.sampleCount());
        const DegreeBox edges = grid.edges();
        const char* method = c.resampling == Resampling::nearest ? "near"
                             : c.resampling == Resampling::cubic ? "cubic"
                                                                 : "bilinear";
        auto reference = terrafold::testing::gdalwarpHeights(
            options.inputs, {edges.west, edges.south, edges.east, edges.north}, grid.columns, grid.rows, method);
        const TestRaster& last = c.inputs.back();
        std::int64_t referenceMissing = 0;
        std::int64_t wrong = 0;
        std::ostringstream first;
        for (std::size_t at = 0; at < samples.size(); ++at) {
            const bool none = std::isnan(reference[at]);
            referenceMissing += none ? 1 : 0;
            // gdalwarp leaves the heights as stored.
            const double height = reference[at] * last.scale + last.offset;
            const bool agrees =
                none ? samples[at] == options.missingCode : std::abs(samples[at] - std::lround(height)) <= c.tolerance;
            if (!agrees && wrong++ == 0) {
                first << "column " << static_cast<std::int64_t>(at) % grid.columns << ", row "
                      << static_cast<std::int64_t>(at) / grid.columns << ": " << samples[at] << " for gdalwarp's "
                      << height;
            }
        }
        EXPECT_EQ(wrong, 0) << first.str();
        EXPECT_EQ(result.heights.missingCount, referenceMissing);
        // The mask hides about a third of the samples of the topmost input.
        if (c.inputs.size() == 1) EXPECT_GT(referenceMissing, grid.sampleCount() / 5);
    }
}

TEST(ConversionTest, TheLoadHoldsFewerThan2To30Samples)
{
    const std::vector<SizeCase> cases = {
        {32767, 32769, true},                                     // 2^30 - 1
        {1, 1073741823, true},  {32768, 32768, false},            // 2^30
        {1073741824, 1, false}, {2147483648, 2147483648, false},  // the largest counts a grid is given
    };
    for (const auto& c : cases) {
        MatrixGrid grid{6, 46, 1e-6, c.columns, c.rows};
        EXPECT_EQ(loadCanHold(grid), c.holds) << c.columns << " x " << c.rows;
    }
}

}  // namespace
}  // namespace terrafold::dem
