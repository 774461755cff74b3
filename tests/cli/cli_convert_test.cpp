#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/cli/cli_test_support.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::degreeTile;
using testing::runCli;
using testing::TempFolder;
using testing::TestRaster;
using testing::writeRaster;

// Put into Float32 rasters as a height that is no number, which convert must treat like the band's
// no-data value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The size map.bmp must have whatever the matrix measures: the same value is expected for the 4 x
// 4 matrix and for the one of 1201 x 1201.
constexpr std::size_t kMapBitmapSize = 1049654;

// A number from `info --json`'s one line.
double jsonNumber(const std::string& json, const std::string& key)
{
    // The key is searched with its quotes, colon and blank, so a key that merely ends the same way
    // does not match. Those four characters are the 4 added below: for "west" the number starts 8
    // characters after the match, and stod stops by itself at whatever follows the number.
    auto at = json.find("\"" + key + "\": ");
    // Without this check the npos would wrap round in the addition below and a number from some
    // unrelated place would be read.
    if (at == std::string::npos) throw std::runtime_error("no " + key + " in " + json);
    return std::stod(json.substr(at + key.size() + 4));
}

// The bounds are the centres of the outer samples, not the edges of pixels: a tile of 1201 samples
// a side from 6 to 7 degrees has 1200 gaps between them. The tests fill this by position, columns
// before rows, then west, south, east, north as --bounds takes them.
struct ExpectedMatrix {
    int columns = 0;
    int rows = 0;
    double west = 0, south = 0, east = 0, north = 0;
};

// What every converted matrix must allow: `info` loads it "ok" with the sizes
// and bounds the conversion meant, and `map` turns it into map files.
void expectLoadsAndMaps(const std::filesystem::path& folder, const std::string& matrix, const ExpectedMatrix& expected)
{
    // The matrix is named relative to the folder the commands run in. An ASSERT here leaves only
    // this function, not the test that called it, which is why the tests call it as their last
    // step.
    auto info = runCli({"info", "--json", matrix}, folder);
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("\"load\": \"ok\""), std::string::npos) << info.out;
    EXPECT_EQ(jsonNumber(info.out, "columns"), expected.columns);
    EXPECT_EQ(jsonNumber(info.out, "rows"), expected.rows);
    // The bounds are compared as floats, so that differences in the last digits of the printed or
    // computed doubles do not count. Near 45 degrees neighbouring floats lie about 0.000004
    // degrees apart, far less than the spacing of any matrix checked here.
    EXPECT_EQ(static_cast<float>(jsonNumber(info.out, "west")), static_cast<float>(expected.west));
    EXPECT_EQ(static_cast<float>(jsonNumber(info.out, "south")), static_cast<float>(expected.south));
    EXPECT_EQ(static_cast<float>(jsonNumber(info.out, "east")), static_cast<float>(expected.east));
    EXPECT_EQ(static_cast<float>(jsonNumber(info.out, "north")), static_cast<float>(expected.north));

    // This adds an entry to the folder, so a test that compares the folder's contents has to do so
    // before it calls this function.
    std::filesystem::create_directory(folder / "maps");
    auto map = runCli({"map", matrix, "-o", "maps"}, folder);
    ASSERT_EQ(map.exitCode, 0) << map.err;
    EXPECT_EQ(std::filesystem::file_size(folder / "maps" / "map.bmp"), kMapBitmapSize);
    EXPECT_TRUE(std::filesystem::exists(folder / "maps" / "scenery.cfg"));
}

std::set<std::string> folderContents(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(utf8FromPath(entry.path().filename()));
    return names;
}

std::vector<std::int16_t> samplesOf(const std::filesystem::path& matrix) { return testing::readSamples(matrix); }

// Samples lie row after row from the north, each row from the west: column 600 of row 411 in a
// matrix 1201 wide is sample 411 * 1201 + 600 = 494211.
std::int16_t sampleAt(const std::vector<std::int16_t>& samples, int columns, int column, int row)
{
    // The row is widened before it is multiplied. An index past the end throws, but a column equal
    // to the width is not caught: it reads the first sample of the next row.
    return samples.at(static_cast<std::size_t>(row) * columns + column);
}

TEST(CliConvertTest, SrtmTileAloneKeepsItsBoundsAndEverySample)
{
    TempFolder folder;
    // The formula stays within -150 and 3849, so no ordinary height can be mistaken for the void's
    // -32768 or for the missing code -9999.
    auto height = [](int column, int row) -> double {
        if (column == 600 && row == 411) return -32768;  // a void
        return (column * 7 + row * 13) % 4000 - 150;
    };
    // An SRTM tile carries no georeferencing inside: its south-west corner is taken from the file
    // name, so the name must agree with the 6 and 45 passed to srtmTile.
    writeRaster(folder / "N45E006.hgt", testing::srtmTile(6, 45, height));

    auto run = runCli({"convert", "N45E006.hgt", "-o", "n45e006.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto samples = samplesOf(folder / "n45e006.bin");
    ASSERT_EQ(samples.size(), 1201u * 1201u);
    // Differences are counted and reported once, because an expectation for each of the 1442401
    // samples could print as many failures.
    int differing = 0;
    for (int row = 0; row < 1201; ++row) {
        for (int column = 0; column < 1201; ++column) {
            // The void is stored as -32768 in the tile but must come out as the matrix's own
            // missing code, never as a very low height.
            double expected = height(column, row) == -32768 ? -9999 : height(column, row);
            differing += sampleAt(samples, 1201, column, row) != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(run.out.find("missing samples (-9999): 1\n"), std::string::npos) << run.out;
    expectLoadsAndMaps(folder.path(), "n45e006.bin", {1201, 1201, 6, 45, 7, 46});
}

// Heights of a Float32 GeoTIFF and the samples they must become.
struct HeightCase {
    // One input pixel and its expected result. The double is stored in the raster as a 32-bit
    // float, so the halves in the table, such as 12.5 and 255.5, stay exact ties.
    double height;
    std::int16_t sample;
};

TEST(CliConvertTest, Float32HeightsAreRoundedClampedAndVoidsGetTheMissingCode)
{
    constexpr double kNoData = -500;
    // Ties go away from zero: 12.5 becomes 13 and -12.5 becomes -13. Heights beyond 16 bits stop
    // at the nearer limit, so 40000 gives 32767, while the no-data value and NaN give -9999. The
    // table must hold 16 entries, one for each pixel of the 4 x 4 raster: the lambda below throws
    // for a pixel without one.
    const std::vector<HeightCase> cases = {
        {12.4, 12},       {12.5, 13},       {-12.5, -13},     {-12.6, -13},  {0.49, 0},       {40000, 32767},
        {-40000, -32768}, {32767.4, 32767}, {kNoData, -9999}, {kNaN, -9999}, {8848.86, 8849}, {-0.4, 0},
        {255.5, 256},     {1e30, 32767},    {-1e30, -32768},  {431, 431},
    };
    TempFolder folder;
    TestRaster raster = degreeTile(6, 46, 4, [&](int column, int row) { return cases.at(row * 4 + column).height; });
    // An integer band could hold neither the fractions nor NaN and 1e30.
    raster.type = GDT_Float32;
    raster.noData = kNoData;
    writeRaster(folder / "heights.tif", raster);

    auto run = runCli({"convert", "heights.tif", "-o", "heights.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto samples = samplesOf(folder / "heights.bin");
    ASSERT_EQ(samples.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(samples[i], cases[i].sample) << "height " << cases[i].height;
    }
    auto header = testing::readFileBytes(folder / "heights.hdr");
    std::string headerText{header.begin(), header.end()};
    // The limits are those of the clamped samples. The -9999 of the two voids does not enter them,
    // and -32768 is here a real height, the lowest one.
    EXPECT_NE(headerText.find("min = -32768\nmax = 32767\nmissing = -9999\n"), std::string::npos) << headerText;
    expectLoadsAndMaps(folder.path(), "heights.bin", {4, 4, 6, 45, 7, 46});
}

// Heights stored scaled are converted as the band means them, raw * scale +
// offset, whether copied or warped; the no-data code is the raw value's. An
// infinite height is no height.
TEST(CliConvertTest, ScaledAndInfiniteHeightsAreTheBandsRealValues)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // The first pixel is the void. The others run from 10100, in column 0 of row 1, to 14400 in
    // the last corner, and so mean 10100 * 0.1 - 500 = 510 to 14400 * 0.1 - 500 = 940.
    TestRaster scaled = degreeTile(6, 46, 5, [](int column, int row) {
        return column == 0 && row == 0 ? -32768 : 10000 + 1000 * column + 100 * row;
    });
    // The code is compared with the raw value, before scaling. If it were compared afterwards, the
    // void would pass as a height of -32768 * 0.1 - 500, about -3777, and show up as the lowest
    // one in the summary.
    scaled.noData = -32768;
    scaled.scale = 0.1;
    scaled.offset = -500;
    // Three of the four pixels are no heights, so the 7 alone must supply both ends of the printed
    // range. An infinity clamped like 1e30 would print 32767 or -32768 there.
    TestRaster infinite = degreeTile(6, 46, 2, [&](int column, int row) {
        const double heights[] = {kInfinity, -kInfinity, kNaN, 7};
        return heights[row * 2 + column];
    });
    infinite.type = GDT_Float32;
    // A spacing of 450 arc seconds is 0.125 degrees, half the tile's 0.25, which rules out a plain
    // copy. Nearest resampling blends nothing, so the range is the same as for the copy. The void
    // still counts once: its pixel reaches from 5.875 to 6.125 degrees east, and the matrix sample
    // on its far edge takes the neighbour's height.
    const struct {
        const char* what;
        const TestRaster& raster;
        std::vector<std::string> options;
        std::string summary;  // the heights and missing lines
    } cases[] = {
        {"scaled, copied", scaled, {}, "heights 510 to 940\nmissing samples (-9999): 1\n"},
        {"scaled, warped",
         scaled,
         {"--spacing", "450", "--resampling", "near"},
         "heights 510 to 940\nmissing samples (-9999): 1\n"},
        {"infinite", infinite, {}, "heights 7 to 7\nmissing samples (-9999): 3\n"},
    };
    // Each case gets its own folder, so no matrix of an earlier case can stand in for one that was
    // not written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        writeRaster(folder / "in.tif", c.raster);
        std::vector<std::string> arguments{"convert", "in.tif", "-o", "out.bin"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());

        auto run = runCli(arguments, folder.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
    }
}

// Pixels of 0.01 x 0.02 degrees are not the matrix's square samples: they
// are warped, each matrix row taking the input row its centre falls in,
// never copied row for row into the matrix's first rows.
TEST(CliConvertTest, NonSquarePixelsAreWarpedOverTheWholeArea)
{
    TempFolder folder;
    TestRaster raster;
    raster.columns = 6;
    raster.rows = 4;
    // The origin is the outer corner of the first pixel, not its centre. The raster covers 6 *
    // 0.01 = 0.06 degrees of longitude and 4 * 0.02 = 0.08 of latitude.
    raster.geoTransform = std::array<double, 6>{6, 0.01, 0, 46, 0, -0.02};
    // The hundreds give the input row and the units its column, so a wrong sample shows at once
    // where it was taken from.
    raster.height = [](int column, int row) { return 100 * row + column; };
    writeRaster(folder / "tall.tif", raster);

    // Nearest resampling leaves each height whole, so the row a sample came from can be read off
    // it. A blend of two rows would not tell.
    auto run = runCli({"convert", "tall.tif", "-o", "tall.bin", "--resampling", "near"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The area's outer centres lie half the finer spacing inside the edges:
    // 8 rows 0.01 apart from 45.995 down, the first 0.005 below the top.
    auto samples = samplesOf(folder / "tall.bin");
    ASSERT_EQ(samples.size(), 6u * 8u);
    for (int row = 0; row < 8; ++row) {
        // Matrix rows 0 and 1 lie at 0.25 and 0.75 of an input row and take row 0, rows 2 and 3
        // take row 1, and row 7, at 3.75, takes row 3. None lies on the border between two rows,
        // so rounding in the division cannot change the result.
        int inputRow = static_cast<int>((0.005 + 0.01 * row) / 0.02);
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(sampleAt(samples, 6, column, row), 100 * inputRow + column) << column << ", " << row;
        }
    }
}

TEST(CliConvertTest, FillVoidsFillsFromTheSurroundingsWithinTheSearchDistance)
{
    // An 11 x 11 plain of height 100 with a 5 x 5 hole of nodata and NaN.
    TempFolder folder;
    // The 25 samples of the hole alternate like a chessboard: 13 hold the no-data value -1 and 12
    // are NaN. Both kinds have to be recognised as voids for the counts below to come out.
    TestRaster raster = degreeTile(6, 46, 11, [](int column, int row) {
        bool inHole = column >= 3 && column <= 7 && row >= 3 && row <= 7;
        return !inHole ? 100.0 : (column + row) % 2 == 0 ? -1.0 : kNaN;
    });
    raster.type = GDT_Float32;
    raster.noData = -1;
    writeRaster(folder / "holes.tif", raster);

    auto filled = runCli({"convert", "holes.tif", "-o", "filled.bin", "--fill-voids"}, folder.path());
    ASSERT_EQ(filled.exitCode, 0) << filled.err;
    EXPECT_NE(filled.out.find("voids filled: 25\nmissing samples (-9999): 0\n"), std::string::npos) << filled.out;
    // All heights around the hole are 100, so whatever weights the filling uses, the result has to
    // be 100 as well.
    for (auto sample : samplesOf(folder / "filled.bin")) EXPECT_EQ(sample, 100);

    // With a distance of 1 only voids right beside a height are filled. The hole has 25 samples,
    // of which the ring of 16 borders on heights, and 25 - 16 = 9 stay missing.
    auto near =
        runCli({"convert", "holes.tif", "-o", "near.bin", "--fill-voids", "--fill-distance", "1"}, folder.path());
    ASSERT_EQ(near.exitCode, 0) << near.err;
    auto samples = samplesOf(folder / "near.bin");
    EXPECT_EQ(sampleAt(samples, 11, 5, 5), -9999) << "the hole's centre is 3 samples from any height";
    EXPECT_EQ(sampleAt(samples, 11, 3, 3), 100);
    // The hole's outer ring lies next to heights; its inner 3 x 3 samples do not.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), -9999), 9);
    EXPECT_NE(near.out.find("voids filled: 16\nmissing samples (-9999): 9\n"), std::string::npos) << near.out;
    // The exact list of names also covers the first run, whose files are still there. It is taken
    // before expectLoadsAndMaps, which adds maps.
    EXPECT_EQ(folderContents(folder.path()),
              (std::set<std::string>{"holes.tif", "filled.bin", "filled.hdr", "near.bin", "near.hdr"}))
        << "the work file of the filling is gone";
    expectLoadsAndMaps(folder.path(), "near.bin", {11, 11, 6, 45, 7, 46});
}

// Voids along a whole edge leave one side of each with no height at all,
// where GDAL's fill steps on, a column at a time, as far as the distance
// goes (2^29 steps a void: minutes on this 11 x 11 grid). No sample lies
// further than the grid's width plus its height, which is as far as it is
// let search: the largest distance fills the same heights, at once.
TEST(CliConvertTest, FillDistancePastTheGridFillsAsTheWholeGridDoes)
{
    TempFolder folder;
    TestRaster raster =
        degreeTile(6, 46, 11, [](int column, int row) { return column <= 2 ? -1.0 : 100.0 + column + row; });
    raster.noData = -1;
    writeRaster(folder / "edge.tif", raster);

    auto whole =
        runCli({"convert", "edge.tif", "-o", "whole.bin", "--fill-voids", "--fill-distance", "22"}, folder.path());
    auto largest = runCli({"convert", "edge.tif", "-o", "largest.bin", "--fill-voids", "--fill-distance", "536870912"},
                          folder.path());

    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_EQ(largest.exitCode, 0) << largest.err;
    EXPECT_NE(largest.out.find("voids filled: 33\nmissing samples (-9999): 0\n"), std::string::npos) << largest.out;
    EXPECT_EQ(samplesOf(folder / "largest.bin"), samplesOf(folder / "whole.bin"));
}

// The smallest hole there is: one void with heights on all sides, which must be counted and filled
// like a larger one.
TEST(CliConvertTest, FillVoidsFillsASingleVoid)
{
    TempFolder folder;
    TestRaster raster =
        degreeTile(6, 46, 5, [](int column, int row) { return column == 2 && row == 3 ? -1.0 : 100.0; });
    raster.noData = -1;
    writeRaster(folder / "one.tif", raster);

    auto run = runCli({"convert", "one.tif", "-o", "one.bin", "--fill-voids"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("voids filled: 1\nmissing samples (-9999): 0\n"), std::string::npos) << run.out;
    EXPECT_EQ(samplesOf(folder / "one.bin"), std::vector<std::int16_t>(25, 100));
}

// Plane heights over UTM zone 32 north, so that any sample's expected height
// is known wherever the warper puts it. They rise to the east and fall to the
// north, so that a sample put half a spacing off in both directions (pixel
// edges taken for centres) is off by several units.
double planeHeight(double easting, double northing) { return (easting - 300000) / 10 - (northing - 4990000) / 20; }

TEST(CliConvertTest, ProjectedGeoTiffIsReprojectedToDegrees)
{
    TempFolder folder;
    TestRaster raster;
    raster.columns = 40;
    raster.rows = 30;
    // In metres this time: 40 pixels of 100 m reach from 300000 to 304000 east and 30 of them from
    // 5000000 down to 4997000 north.
    raster.geoTransform = std::array<double, 6>{300000, 100, 0, 5000000, 0, -100};
    raster.coordinateSystem = "EPSG:32632";
    raster.type = GDT_Float32;
    // A pixel's height is that of its centre, hence the 50 m added to the west edge and taken from
    // the north edge. The first pixel is 50 / 10 - 9950 / 20 = -492.5, and all heights lie between
    // that and 42.5, far from the missing code.
    raster.height = [](int column, int row) { return planeHeight(300050 + column * 100.0, 4999950 - row * 100.0); };
    writeRaster(folder / "utm.tif", raster);

    auto run = runCli({"convert", "utm.tif", "-o", "utm.bin"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto info = runCli({"info", "--json", "utm.bin"}, folder.path());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    double west = jsonNumber(info.out, "west"), north = jsonNumber(info.out, "north");
    double east = jsonNumber(info.out, "east"), south = jsonNumber(info.out, "south");
    int columns = static_cast<int>(jsonNumber(info.out, "columns"));
    int rows = static_cast<int>(jsonNumber(info.out, "rows"));
    // The UTM rectangle 300000..304000 E, 4997000..5000000 N reaches
    // 6.4569..6.5089 degrees east and 45.0982..45.1263 north (its corners as
    // gdaltransform gives them); the outer sample centres lie within about a
    // spacing (0.0012 degrees) inside.
    EXPECT_NEAR(west, 6.4569, 0.0015);
    EXPECT_NEAR(east, 6.5089, 0.0015);
    EXPECT_NEAR(south, 45.0982, 0.0015);
    EXPECT_NEAR(north, 45.1263, 0.0015);
    // There is one gap fewer than there are samples. Positions in both directions are computed
    // from this spacing below, so the next check, that columns have the same one, has to hold
    // first.
    double spacing = (north - south) / (rows - 1);
    EXPECT_NEAR((east - west) / (columns - 1), spacing, spacing * 1e-3) << "the same spacing both ways";

    OGRSpatialReferenceH degrees = OSRNewSpatialReference(nullptr);
    OGRSpatialReferenceH utm = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(degrees, "EPSG:4326");
    OSRSetFromUserInput(utm, "EPSG:32632");
    // By default GDAL follows the order of axes its authority defines, which for EPSG:4326 is
    // latitude first. With this strategy x is the longitude or easting and y the latitude or
    // northing, as the calls below pass them.
    OSRSetAxisMappingStrategy(degrees, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(utm, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH toUtm = OCTNewCoordinateTransformation(degrees, utm);
    auto samples = samplesOf(folder / "utm.bin");
    // Four samples well inside the rectangle, each at least five from the matrix's edge, where the
    // turned outline could leave them without a height.
    for (auto [column, row] : {std::pair{rows / 2, rows / 2}, {5, 5}, {columns - 6, rows - 6}, {columns / 3, 7}}) {
        double x = west + column * spacing, y = north - row * spacing;
        // The transformation overwrites x and y: they go in as degrees and come out as metres,
        // which planeHeight expects.
        ASSERT_TRUE(OCTTransform(toUtm, 1, &x, &y, nullptr));
        // The 1.5 leaves room for rounding to whole units and for the warper's approximation. A
        // shift of half a pixel, 50 m to the east and 50 m to the south, would change the plane by
        // 5 + 2.5 = 7.5 and fail.
        EXPECT_NEAR(sampleAt(samples, columns, column, row), planeHeight(x, y), 1.5) << column << ", " << row;
    }
    // The rectangle is turned against the meridians, so the matrix's corners
    // lie outside it: every sample outside by more than the warper's
    // approximation (an eighth of a 100 m pixel) has no height, every one
    // more than a pixel inside has the plane's.
    int outside = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            double x = west + column * spacing, y = north - row * spacing;
            ASSERT_TRUE(OCTTransform(toUtm, 1, &x, &y, nullptr));
            // The distance to the nearest edge of the rectangle, in metres: positive inside and
            // negative outside. A point at 300150 east in the middle of the height gives 150, one
            // at 299970 gives -30.
            double inside = std::min({x - 300000, 304000 - x, y - 4997000, 5000000 - y});
            std::int16_t sample = sampleAt(samples, columns, column, row);
            // Samples from 20 m outside to 100 m inside are not judged, since there the warper may
            // or may not find a height. The 20 m lie above its approximation of 12.5 m.
            if (inside < -20) {
                ++outside;
                EXPECT_EQ(sample, -9999) << column << ", " << row << " lies " << -inside << " m outside";
            } else if (inside > 100) {
                EXPECT_NEAR(sample, planeHeight(x, y), 1.5) << column << ", " << row;
            }
        }
    }
    // Guards the loop itself: had no sample been found outside, its check for missing ones would
    // have passed without testing anything.
    EXPECT_GE(outside, 20) << "the corners the input does not reach";
    OCTDestroyCoordinateTransformation(toUtm);
    OSRDestroySpatialReference(utm);
    OSRDestroySpatialReference(degrees);
    // The bounds were read from info and so can only agree with it. What this adds is that the
    // reprojected matrix loads with status ok and makes maps.
    expectLoadsAndMaps(folder.path(), "utm.bin", {columns, rows, west, south, east, north});
}

TEST(CliConvertTest, AdjacentTilesMosaicIntoOneMatrixWithTheSeamOfBoth)
{
    // Two one-degree tiles of 21 x 21 samples sharing the column at 7 degrees
    // east, as SRTM neighbours do; heights carry on across the seam.
    TempFolder folder;
    // Both tiles hold the same height in the shared column: column 20 here gives 200 + row, as
    // does column 0 of the eastern tile, (0 + 20) * 10 + row. The result therefore does not depend
    // on which tile wins at the seam.
    writeRaster(folder / "west.tif", degreeTile(6, 46, 21, [](int column, int row) { return column * 10 + row; }));
    writeRaster(folder / "east.tif",
                degreeTile(7, 46, 21, [](int column, int row) { return (column + 20) * 10 + row; }));

    auto run = runCli({"convert", "west.tif", "east.tif", "-o", "both.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto samples = samplesOf(folder / "both.bin");
    // The shared column counts once, 21 + 21 - 1 = 41. A matrix of 42 columns would have doubled
    // the seam.
    ASSERT_EQ(samples.size(), 41u * 21u);
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 41; ++column) {
            ASSERT_EQ(sampleAt(samples, 41, column, row), column * 10 + row) << column << ", " << row;
        }
    }
    expectLoadsAndMaps(folder.path(), "both.bin", {41, 21, 6, 45, 8, 46});
}

// Heights on a plane over 6..7 E, 45..46 N, which bilinear resampling
// reproduces exactly wherever all four neighbours have a height.
double lowerPlane(double longitude, double latitude) { return 1000 + 2000 * (longitude - 6) + 1000 * (latitude - 45); }
// The constant step of 500 marks the input a height came from: at 6.5 E, 45.5 N the lower plane
// gives 2500 and this one 3000.
double upperPlane(double longitude, double latitude) { return lowerPlane(longitude, latitude) + 500; }

TEST(CliConvertTest, WarpedAndCopiedInputsMosaicInOrderAndVoidsShowTheInputsBelow)
{
    // "lower": a tile at 0.05 degrees, copied when the matrix keeps its
    // spacing. "upper": the same area at 0.0625 degrees (so it is always
    // warped), 500 higher, with a void of 4 x 4 samples around 6.5 E, 45.5 N;
    // "lower" has a void of 3 x 3 samples around 6.75 E, 45.8 N.
    TempFolder folder;
    // Columns 14 to 16 lie at 6.70 to 6.80 degrees east and rows 3 to 5 at 45.85 to 45.75 north.
    // The other heights are 2000 + 100 * column - 50 * row, whole numbers that lose nothing when
    // stored.
    TestRaster lower = degreeTile(6, 46, 21, [](int column, int row) {
        bool inVoid = column >= 14 && column <= 16 && row >= 3 && row <= 5;
        return inVoid ? -9999 : lowerPlane(6 + column * 0.05, 46 - row * 0.05);
    });
    lower.noData = -9999;
    writeRaster(folder / "lower.tif", lower);
    TestRaster upper;
    upper.columns = 16;
    upper.rows = 16;
    // Here the area's edges, not the outer centres, lie on whole degrees: 16 * 0.0625 = 1, and the
    // first centre is half a pixel in, at 6.03125 E, 45.96875 N.
    upper.geoTransform = std::array<double, 6>{6, 0.0625, 0, 46, 0, -0.0625};
    // These centres give fractions, 2531.25 for the first pixel, which the plane needs kept so
    // that blending lands on it again.
    upper.type = GDT_Float32;
    upper.noData = -9999;
    upper.height = [](int column, int row) {
        bool inVoid = column >= 6 && column <= 9 && row >= 6 && row <= 9;
        return inVoid ? -9999 : upperPlane(6.03125 + column * 0.0625, 45.96875 - row * 0.0625);
    };
    writeRaster(folder / "upper.tif", upper);

    // The two void positions depend on the spacing. Sample 10, 10 lies at 6.5 E, 45.5 N with 0.05
    // degrees, but with 0.045 it takes 11, 10, at 6.495 E, 45.55 N, for the four nearest pixels of
    // "upper" to be voids.
    struct Case {
        std::vector<std::string> options;
        double spacing;                 // degrees
        std::pair<int, int> upperVoid;  // a matrix sample with only voids of "upper" around it
        std::pair<int, int> lowerVoid;  // and one of "lower"
        bool upperOnTop;
    };
    // The later input lies on top, so swapping the two names flips upperOnTop. 162 arc seconds are
    // 0.045 degrees, which matches neither input and so has both warped.
    const Case cases[] = {
        {{"lower.tif", "upper.tif"}, 0.05, {10, 10}, {15, 4}, true},                       // warped over copied
        {{"upper.tif", "lower.tif"}, 0.05, {10, 10}, {15, 4}, false},                      // copied over warped
        {{"lower.tif", "upper.tif", "--spacing", "162"}, 0.045, {11, 10}, {16, 4}, true},  // both warped
        {{"upper.tif", "lower.tif", "--spacing", "162"}, 0.045, {11, 10}, {16, 4}, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"convert"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"-o", "both.bin"});
        auto run = runCli(arguments, folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The number of whole gaps in the degree, plus one: 20 + 1 = 21 samples at 0.05 degrees,
        // and at 0.045, where 22.2 gaps would fit, 22 + 1 = 23.
        int samplesASide = static_cast<int>(std::lround(1 / c.spacing)) + 1;
        auto samples = samplesOf(folder / "both.bin");
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(samplesASide * samplesASide)) << c.options.back();
        auto heightAt = [&](int column, int row) { return sampleAt(samples, samplesASide, column, row); };
        auto expected = [&](int column, int row, bool upperThere) {
            double longitude = 6 + column * c.spacing, latitude = 46 - row * c.spacing;
            return std::lround(upperThere ? upperPlane(longitude, latitude) : lowerPlane(longitude, latitude));
        };
        // Three places clear of both voids and a few samples from the edges, where both inputs
        // have a height and only the order decides which one shows.
        for (auto [column, row] : {std::pair{3, 3}, {samplesASide - 4, 4}, {4, samplesASide - 4}}) {
            EXPECT_EQ(heightAt(column, row), expected(column, row, c.upperOnTop))
                << c.options[0] << " first, " << c.spacing << ": " << column << ", " << row;
        }
        auto [upperVoidColumn, upperVoidRow] = c.upperVoid;
        // Inside the void of "upper" the height has to be that of "lower" in either order: when
        // "upper" is on top its voids must not cover what lies below. In the first case sample 10,
        // 10 is 2500, neither 3000 nor -9999.
        EXPECT_EQ(heightAt(upperVoidColumn, upperVoidRow), expected(upperVoidColumn, upperVoidRow, false))
            << c.options[0] << " first, " << c.spacing << ": the void of upper.tif";
        auto [lowerVoidColumn, lowerVoidRow] = c.lowerVoid;
        // The same the other way round: sample 15, 4 of the first case, at 6.75 E, 45.8 N, is 3800
        // from "upper" although "lower" has nothing there.
        EXPECT_EQ(heightAt(lowerVoidColumn, lowerVoidRow), expected(lowerVoidColumn, lowerVoidRow, true))
            << c.options[0] << " first, " << c.spacing << ": the void of lower.tif";
    }
}

TEST(CliConvertTest, EsriAsciiGridIsCopiedSampleForSample)
{
    TempFolder folder;
    TestRaster raster = degreeTile(-3, 41, 11, [](int column, int row) { return 1000 - column * 3 + row * 5; });
    raster.driver = "AAIGrid";
    writeRaster(folder / "grid.asc", raster);
    // The grid's own text has no place for a coordinate system, so the driver writes it to this
    // second file. The check shows that the input is complete before convert is blamed for
    // anything.
    ASSERT_TRUE(std::filesystem::exists(folder / "grid.prj"));

    auto run = runCli({"convert", "grid.asc", "-o", "grid.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto samples = samplesOf(folder / "grid.bin");
    ASSERT_EQ(samples.size(), 121u);
    for (int row = 0; row < 11; ++row) {
        for (int column = 0; column < 11; ++column) {
            EXPECT_EQ(sampleAt(samples, 11, column, row), 1000 - column * 3 + row * 5);
        }
    }
    // The one tile here west of Greenwich: its west bound of -3 has to stay less than its east
    // bound of -2.
    expectLoadsAndMaps(folder.path(), "grid.bin", {11, 11, -3, 40, -2, 41});
}

TEST(CliConvertTest, BoundsCropToTheSamplesWithin)
{
    TempFolder folder;
    auto height = [](int column, int row) { return column * 100 + row; };
    writeRaster(folder / "tile.tif", degreeTile(6, 46, 21, height));

    // The samples are 0.05 degrees apart, so the bounds fall exactly on columns 5 and 10 and on
    // rows 5 and 10. Samples on a bound belong to the crop, which makes 6 x 6 = 36 of them and not
    // 25.
    auto run =
        runCli({"convert", "tile.tif", "-o", "crop.bin", "--bounds", "6.25", "45.5", "6.5", "45.75"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto samples = samplesOf(folder / "crop.bin");
    ASSERT_EQ(samples.size(), 36u);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(sampleAt(samples, 6, column, row), height(column + 5, row + 5));
        }
    }
    expectLoadsAndMaps(folder.path(), "crop.bin", {6, 6, 6.25, 45.5, 6.5, 45.75});
}

TEST(CliConvertTest, HeaderNamesTheMatrixWithoutItsBlanks)
{
    TempFolder folder;
    writeRaster(folder / "tile.tif", degreeTile(6, 46, 5, [](int, int) { return 7; }));

    auto run = runCli({"convert", "tile.tif", "-o", "my alps.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto header = testing::readFileBytes(folder / "my alps.hdr");
    // The header's first line is 18 characters long, its newline included. Only the name inside
    // the header loses its blank: both files keep it on disk, and the matrix must still load that
    // way below.
    EXPECT_EQ(std::string(header.begin(), header.end()).substr(0, 18), "file = myalps.bin\n");
    expectLoadsAndMaps(folder.path(), "my alps.bin", {5, 5, 6, 45, 7, 46});
}

// Downloaded data often sits in a folder named in the user's own language:
// inputs, OUT and the header named in UTF-8 reach the system as such (on
// Windows, whose narrow code page is not UTF-8, too).
TEST(CliConvertTest, NonAsciiFolderInputAndMatrixNames)
{
    TempFolder folder;
    const std::string place = "Z\xC3\xBCrich \xC3\xA4\xC3\xB6";  // "Zürich äö"
    std::filesystem::create_directory(folder.path() / pathFromUtf8(place));
    TestRaster raster = degreeTile(6, 46, 5, [](int column, int row) { return column + 10 * row; });
    raster.driver = "AAIGrid";
    writeRaster(folder.path() / pathFromUtf8(place + "/h\xC3\xB6he.asc"), raster);  // "höhe.asc"
    const std::string matrix = place + "/B\xC3\xA9rn.bin";                          // "Bérn.bin"

    for (const char* fill : {"", "--fill-voids"}) {
        SCOPED_TRACE(fill);
        std::vector<std::string> arguments = {"convert", place + "/h\xC3\xB6he.asc", "-o", matrix};
        if (*fill != '\0') arguments.push_back(fill);
        auto run = runCli(arguments, folder.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::string named = "wrote " + matrix;
        named += " and " + place + "/B\xC3\xA9rn.hdr";
        EXPECT_EQ(run.out.substr(0, run.out.find(':')), named);
        auto header = testing::readFileBytes(folder.path() / pathFromUtf8(place + "/B\xC3\xA9rn.hdr"));
        EXPECT_EQ(std::string(header.begin(), header.end()).substr(0, 17), "file = B\xC3\xA9rn.bin\n");
        EXPECT_EQ(samplesOf(folder.path() / pathFromUtf8(matrix)).size(), 25u);
    }
}

// A refused conversion: what it prints and that it leaves the folder as it
// was, an earlier matrix included.
struct Refusal {
    const char* what;
    std::vector<std::string> arguments;
    int exitCode;
    std::string errorStart;  // the start of stderr (its whole first line, where it ends in a newline)
};

TEST(CliConvertTest, RefusalsWriteNothingAndLeaveEarlierFilesAlone)
{
    std::string longName = std::string(124, 'a') + ".bin";
    const std::vector<Refusal> refusals = {
        {"no georeferencing",
         {"plain.tif", "-o", "out.bin"},
         1,
         "terrafold-cli: plain.tif: has no georeferencing (no position or no coordinate system); give it one with "
         "gdal_translate -a_srs and -a_ullr\n"},
        {"not a raster", {"notes.txt", "-o", "out.bin"}, 1, "terrafold-cli: notes.txt: cannot be read as a raster"},
        {"no such input", {"absent.tif", "-o", "out.bin"}, 1, "terrafold-cli: absent.tif: no such file\n"},
        {"one bad input among good ones",
         {"tile.tif", "absent.tif", "-o", "out.bin"},
         1,
         "terrafold-cli: absent.tif: no such file\n"},
        {"the second input's samples cut off",
         {"tile.tif", "cut.tif", "-o", "out.bin"},
         1,
         "terrafold-cli: cut.tif: cannot be read: "},
        {"no overlap",
         {"tile.tif", "-o", "out.bin", "--bounds", "20", "20", "21", "21"},
         1,
         "terrafold-cli: out.bin: no input overlaps the bounds 20 20 21 21\n"},
        {"overlaps in longitude only",
         {"tile.tif", "-o", "out.bin", "--bounds", "6", "20", "7", "21"},
         1,
         "terrafold-cli: out.bin: no input overlaps the bounds 6 20 7 21\n"},
        {"overlaps in latitude only",
         {"tile.tif", "-o", "out.bin", "--bounds", "20", "45", "21", "46"},
         1,
         "terrafold-cli: out.bin: no input overlaps the bounds 20 45 21 46\n"},
        {"2^30 samples",
         {"tile.tif", "-o", "out.bin", "--bounds", "-180", "-80", "180", "80", "--spacing", "10"},
         1,
         "terrafold-cli: out.bin: 129601 x 57601 samples are 2^30 or more, which the load cannot hold; choose a "
         "larger --spacing or smaller --bounds\n"},
        {"just 2^30 samples",
         {"tile.tif", "-o", "out.bin", "--size", "32768", "32768"},
         1,
         "terrafold-cli: out.bin: 32768 x 32768 samples are 2^30 or more, which the load cannot hold; choose a "
         "smaller --size\n"},
        // With --size the advice is what can go with it: --spacing cannot.
        {"a size whose other count shrinks to one row",
         {"tile.tif", "-o", "out.bin", "--bounds", "6", "45", "7", "45.01", "--size", "10", "10"},
         1,
         "terrafold-cli: out.bin: a matrix needs at least 2 columns and 2 rows (the area gives 10 x 1, less than a "
         "spacing high); choose a larger --size COLUMNS or wider --bounds\n"},
        {"a size whose other count shrinks to one column",
         {"tile.tif", "-o", "out.bin", "--bounds", "6", "45", "6.01", "46", "--size", "10", "10"},
         1,
         "terrafold-cli: out.bin: a matrix needs at least 2 columns and 2 rows (the area gives 1 x 10, less than a "
         "spacing wide); choose a larger --size ROWS or wider --bounds\n"},
        // 2^-22 degrees apart, 8 rows high: half the floats' step at 45.5 N.
        {"a grid the header's floats cannot say",
         {"tile.tif", "-o", "out.bin", "--bounds", "6.5", "45.4999980926513671875", "6.5000019073486328125", "45.5",
          "--spacing", "0.000858306884765625"},
         1,
         "terrafold-cli: out.bin: the header holds the bounds in single precision, which would put its south 8 "
         "samples from where the heights are taken (at most 0.1); choose a --spacing of at least 0.0687 arc "
         "seconds\n"},
        {"a folder in the matrix's place",
         {"tile.tif", "-o", "taken.bin"},
         1,
         "terrafold-cli: taken.bin: cannot be created: Is a directory\n"},
        {"a folder in the header's place",
         {"tile.tif", "-o", "held.bin"},
         1,
         "terrafold-cli: held.hdr: cannot be created: Is a directory\n"},
        {"OUT without .bin",
         {"tile.tif", "-o", "out.dat"},
         2,
         "terrafold-cli: out.dat: has no \".bin\" in its name, so the load could not find its header\n"},
        {"OUT too long",
         {"tile.tif", "-o", longName},
         2,
         "terrafold-cli: " + longName + ": the file name is longer than 127 characters\n"},
        {"spacing and size",
         {"tile.tif", "-o", "out.bin", "--spacing", "3", "--size", "10", "10"},
         2,
         "--spacing excludes --size\n"},
        {"west beyond east",
         {"tile.tif", "-o", "out.bin", "--bounds", "7", "45", "6", "46"},
         2,
         "terrafold-cli: --bounds: west must be less than east\n"},
        {"south past the pole",
         {"tile.tif", "-o", "out.bin", "--bounds", "6", "-90.001", "7", "46"},
         2,
         "terrafold-cli: --bounds: latitudes lie between -90 and 90\n"},
        {"north past the pole",
         {"tile.tif", "-o", "out.bin", "--bounds", "6", "45", "7", "90.001"},
         2,
         "terrafold-cli: --bounds: latitudes lie between -90 and 90\n"},
        {"no spacing",
         {"tile.tif", "-o", "out.bin", "--spacing", "0"},
         2,
         "terrafold-cli: --spacing: must be a number of arc seconds above 0\n"},
        {"size of one row",
         {"tile.tif", "-o", "out.bin", "--size", "10", "1"},
         2,
         "terrafold-cli: --size: a matrix needs at least 2 columns and 2 rows\n"},
        {"a spacing wider than the area",
         {"tile.tif", "-o", "out.bin", "--spacing", "1e9"},
         1,
         "terrafold-cli: out.bin: a matrix needs at least 2 columns and 2 rows (the area gives 1 x 1, less than a "
         "spacing wide and high); choose a smaller --spacing, a larger --size or wider --bounds\n"},
        {"missing code out of range",
         {"tile.tif", "-o", "out.bin", "--missing", "40000"},
         2,
         "--missing: Value 40000 not in range -32768 to 32767\n"},
        {"fill distance alone",
         {"tile.tif", "-o", "out.bin", "--fill-distance", "5"},
         2,
         "--fill-distance requires --fill-voids\n"},
        // GDAL's fill reaches no height nearer than 1 sample, and holds the
        // distance in a C int: past that it searches nowhere.
        {"a fill distance below one sample",
         {"tile.tif", "-o", "out.bin", "--fill-voids", "--fill-distance", "0.5"},
         2,
         "terrafold-cli: --fill-distance: must be a number of samples from 1 to 536870912\n"},
        {"no fill distance",
         {"tile.tif", "-o", "out.bin", "--fill-voids", "--fill-distance", "0"},
         2,
         "terrafold-cli: --fill-distance: must be a number of samples from 1 to 536870912\n"},
        {"a fill distance past any matrix",
         {"tile.tif", "-o", "out.bin", "--fill-voids", "--fill-distance", "536870913"},
         2,
         "terrafold-cli: --fill-distance: must be a number of samples from 1 to 536870912\n"},
        {"a fill distance past a C int",
         {"tile.tif", "-o", "out.bin", "--fill-voids", "--fill-distance", "2147483648"},
         2,
         "terrafold-cli: --fill-distance: must be a number of samples from 1 to 536870912\n"},
        {"a fill distance of 1e10",
         {"tile.tif", "-o", "out.bin", "--fill-voids", "--fill-distance", "1e10"},
         2,
         "terrafold-cli: --fill-distance: must be a number of samples from 1 to 536870912\n"},
        {"a fill distance of 1e12",
         {"tile.tif", "-o", "out.bin", "--fill-voids", "--fill-distance", "1e12"},
         2,
         "terrafold-cli: --fill-distance: must be a number of samples from 1 to 536870912\n"},
        {"unknown resampling",
         {"tile.tif", "-o", "out.bin", "--resampling", "lanczos"},
         2,
         "--resampling: lanczos not in {near,bilinear,cubic}\n"},
        {"no threads",
         {"tile.tif", "-o", "out.bin", "--threads", "0"},
         2,
         "terrafold-cli: --threads: must be a whole number from 1 to 1024\n"},
        {"more threads than any machine has",
         {"tile.tif", "-o", "out.bin", "--threads", "1025"},
         2,
         "terrafold-cli: --threads: must be a whole number from 1 to 1024\n"},
        {"a fraction of a thread",
         {"tile.tif", "-o", "out.bin", "--threads", "1.5"},
         2,
         "Could not convert: --threads = 1.5\n"},
        {"no output", {"tile.tif"}, 2, "--output is required\n"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // Any output starts with "": a row must name the words it expects.
        ASSERT_FALSE(refusal.errorStart.empty());
        TempFolder folder;
        writeRaster(folder / "tile.tif", degreeTile(6, 46, 5, [](int, int) { return 7; }));
        TestRaster plain = degreeTile(6, 46, 5, [](int, int) { return 7; });
        plain.geoTransform.reset();
        plain.coordinateSystem.clear();
        writeRaster(folder / "plain.tif", plain);
        testing::writeTextFile(folder / "notes.txt", "not a raster\n");
        // Its directory comes first and its samples last: cut, it opens
        // but cannot be read.
        writeRaster(folder / "cut.tif", degreeTile(7, 46, 41, [](int, int) { return 9; }));
        std::filesystem::resize_file(folder / "cut.tif", std::filesystem::file_size(folder / "cut.tif") - 1000);
        testing::writeTextFile(folder / "out.bin", "earlier matrix");
        testing::writeTextFile(folder / "out.hdr", "earlier header");
        std::filesystem::create_directory(folder / "taken.bin");
        std::filesystem::create_directory(folder / "held.hdr");
        auto before = folderContents(folder.path());

        std::vector<std::string> arguments{"convert"};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        auto run = runCli(arguments, folder.path());

        EXPECT_EQ(run.exitCode, refusal.exitCode) << run.err;
        EXPECT_EQ(run.err.rfind(refusal.errorStart, 0), 0u) << run.err;
        if (refusal.errorStart.rfind("terrafold-cli:", 0) == 0) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            // The option parser's own refusals add a line that points to --help.
            EXPECT_EQ(run.err, refusal.errorStart + "Run with --help or --help-all for more information.\n");
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folderContents(folder.path()), before);
        auto earlier = testing::readFileBytes(folder / "out.bin");
        EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier matrix");
    }
}

// An input one sample wide or high gives an area whose sample centres lie
// in one column or row, which no spacing widens: the refusal says to give
// bounds around it, and bounds a spacing wider convert it, its samples
// where they lie and the rest missing.
TEST(CliConvertTest, OneColumnOrOneRowInputsAreRefusedWithTheBoundsThatConvertThem)
{
    struct Case {
        const char* what;
        int columns;
        int rows;
        std::string refusal;  // after "terrafold-cli: out.bin: a matrix needs at least 2 columns and 2 rows "
        std::vector<std::string> bounds;
        int matrixColumns;
        int matrixRows;
    };
    const std::string bounds =
        "); give --bounds W S E N around it, at least a spacing wide and high "
        "(samples no input reaches are missing)\n";
    const std::vector<Case> cases = {
        {"a profile of 1 x 1201",
         1,
         1201,
         "(the area gives 1 x 1201, its sample centres in one column whatever the spacing" + bounds,
         {"6", "45", "6.001", "46"},
         2,
         1201},
        {"one sample",
         1,
         1,
         "(the area gives 1 x 1, its sample centres at one place whatever the spacing" + bounds,
         {"6", "45.999", "6.001", "46"},
         2,
         2},
        {"a row of 3",
         3,
         1,
         "(the area gives 3 x 1, its sample centres in one row whatever the spacing" + bounds,
         {"6", "45.999", "6.002", "46"},
         3,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // 3 arc seconds apart, its north-west sample at 6 E, 46 N.
        TestRaster raster = degreeTile(6, 46, 1201, [](int column, int row) { return 100 + 10 * column + row; });
        raster.columns = c.columns;
        raster.rows = c.rows;
        writeRaster(folder / "thin.tif", raster);

        auto refused = runCli({"convert", "thin.tif", "-o", "out.bin"}, folder.path());

        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "terrafold-cli: out.bin: a matrix needs at least 2 columns and 2 rows " + c.refusal);

        std::vector<std::string> arguments{"convert", "thin.tif", "-o", "out.bin", "--bounds"};
        arguments.insert(arguments.end(), c.bounds.begin(), c.bounds.end());
        auto run = runCli(arguments, folder.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto samples = samplesOf(folder / "out.bin");
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(c.matrixColumns) * c.matrixRows);
        for (int row = 0; row < c.matrixRows; ++row) {
            for (int column = 0; column < c.matrixColumns; ++column) {
                const bool input = column < c.columns && row < c.rows;
                EXPECT_EQ(sampleAt(samples, c.matrixColumns, column, row), input ? 100 + 10 * column + row : -9999)
                    << "column " << column << ", row " << row;
            }
        }
    }
}

// Conversions at the very edge of a limit, which are still carried out: what
// they warn about on stderr and the matrix file they write.
struct AcceptedAtTheEdge {
    // The first option is OUT itself. The warning is all that stderr may hold, so an empty one
    // means that nothing is printed. The bytes are columns times rows times 2, as the matrix file
    // has samples and nothing else.
    const char* what;
    std::vector<std::string> options;  // after "convert tile.tif -o"
    std::string matrix;
    std::string warning;
    std::uintmax_t matrixBytes;
};

TEST(CliConvertTest, LimitsAtTheirEdgeAcceptAndWarnAsTheySay)
{
    // The warning starts with 65535 samples in either direction: the cases below have that many
    // columns, then that many rows, and 65534 columns must still pass in silence.
    const std::string wideWarning = ": wider or taller than 65534 samples: the editable bitmap cannot carry it whole\n";
    // 123 + 4 = 127 characters, the longest name allowed.
    const std::string longestName = std::string(123, 'a') + ".bin";
    // The number of samples is one more than the gaps: 6.5534 degrees at 0.0001 are 65534 gaps and
    // 65535 columns, and 180 degrees at one degree are 181 rows. The tile covers a small part of
    // such areas, which is enough for convert to go on.
    const std::vector<AcceptedAtTheEdge> cases = {
        // The size is the largest allowed: 2 rows 0.000015 degrees apart
        // give the spacing, and the degree of longitude holds 66667 columns.
        {"--size 70000 2 over a strip",
         {"wide.bin", "--bounds", "6", "45.9", "7", "45.900015", "--size", "70000", "2"},
         "wide.bin",
         "terrafold-cli: warning: wide.bin" + wideWarning,
         std::uintmax_t{66667} * 2 * 2},
        // 0.36 arc seconds are 0.0001 degrees: 65534 of them span 6.5534 degrees.
        {"65535 columns",
         {"wide.bin", "--bounds", "1", "45.5", "7.5534", "45.5001", "--spacing", "0.36"},
         "wide.bin",
         "terrafold-cli: warning: wide.bin" + wideWarning,
         std::uintmax_t{65535} * 2 * 2},
        {"65535 rows",
         {"tall.bin", "--bounds", "6.5", "40", "6.5001", "46.5534", "--spacing", "0.36"},
         "tall.bin",
         "terrafold-cli: warning: tall.bin" + wideWarning,
         std::uintmax_t{2} * 65535 * 2},
        {"65534 columns",
         {"wide.bin", "--bounds", "1", "45.5", "7.5533", "45.5001", "--spacing", "0.36"},
         "wide.bin",
         "",
         std::uintmax_t{65534} * 2 * 2},
        {"a name of 127 characters", {longestName}, longestName, "", std::uintmax_t{5} * 5 * 2},
        {"bounds from pole to pole",
         {"poles.bin", "--bounds", "6", "-90", "7", "90", "--spacing", "3600"},
         "poles.bin",
         "",
         std::uintmax_t{2} * 181 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        writeRaster(folder / "tile.tif", degreeTile(6, 46, 5, [](int, int) { return 7; }));
        std::vector<std::string> arguments{"convert", "tile.tif", "-o"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());

        auto run = runCli(arguments, folder.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.warning);
        EXPECT_EQ(std::filesystem::file_size(folder / c.matrix), c.matrixBytes);
    }
}

// Step-shaped heights, warped onto a grid of another spacing: the nearest
// sample keeps every height one of the input's, the others blend the steps.
TEST(CliConvertTest, NearestResamplingKeepsOnlyTheInputsHeights)
{
    TempFolder folder;
    // Steps 4 columns wide go through 0, 100 and 200, and every 5 rows 1000 is added or dropped.
    // That gives just the six heights listed below, with gaps of at least 100 between them for a
    // blend to fall into.
    auto step = [](int column, int row) { return 100 * ((column / 4) % 3) + 1000 * ((row / 5) % 2); };
    writeRaster(folder / "steps.tif", degreeTile(6, 46, 21, step));
    const std::set<std::int16_t> inputHeights = {0, 100, 200, 1000, 1100, 1200};
    const struct {
        const char* resampling;
        bool onlyInputHeights;
    } cases[] = {
        {"near", true},
        {"bilinear", false},
        {"cubic", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resampling);
        // 162 arc seconds are 0.045 degrees against the tile's 0.05, so matrix samples fall
        // between the input's. All three runs use the same folder, each replacing the matrix of
        // the one before.
        auto run = runCli({"convert", "steps.tif", "-o", "steps.bin", "--spacing", "162", "--resampling", c.resampling},
                          folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto samples = samplesOf(folder / "steps.bin");
        // 22 gaps of 0.045 degrees fit into the degree, with 23 samples to a side.
        ASSERT_EQ(samples.size(), 23u * 23u);
        auto notAnInputHeight = std::count_if(samples.begin(), samples.end(),
                                              [&](std::int16_t sample) { return !inputHeights.contains(sample); });
        // This checks both directions: nearest may not produce a single new height, while bilinear
        // and cubic have to produce at least one. Otherwise an ignored --resampling would go
        // unnoticed.
        EXPECT_EQ(notAnInputHeight == 0, c.onlyInputHeights) << notAnInputHeight << " samples between the steps";
    }
}

// A file-size limit of a block (512 or 1024 bytes), with its signal ignored,
// refuses the rest of a 3362-byte matrix.
TEST(CliConvertTest, WriteFailureNamesTheMatrixAndLeavesTheFolderAsItWas)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kFileSizeLimit);
    TempFolder folder;
    writeRaster(folder / "tile.tif", degreeTile(6, 46, 41, [](int column, int row) { return column + row; }));
    testing::writeTextFile(folder / "out.bin", "earlier matrix");
    testing::writeTextFile(folder / "out.hdr", "earlier header");
    auto before = folderContents(folder.path());

    auto run = testing::runProgram(
        "/bin/sh", {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" convert tile.tif -o out.bin", TERRAFOLD_CLI_PATH},
        folder.path());

    EXPECT_TRUE(testing::failedWith(run, 1, "terrafold-cli: out.bin: cannot be written: File too large\n"));
    EXPECT_EQ(folderContents(folder.path()), before);
    auto earlier = testing::readFileBytes(folder / "out.bin");
    EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier matrix");
}

// Where the conversion module may be, for a copy of terrafold-cli alone in
// bin/ of a fresh folder, and what convert then says. Linux looks beside the
// program and then where the module is installed; Windows only beside it.
struct ModulePlacement {
    const char* what;
    const char* besideProgram;  // what sits beside bin/terrafold-cli under the module's name, or nullptr
    bool realModuleInWorkingFolder;
    std::string loaderSays;  // after "(MODULE PATH: "; empty for the system's own words, whatever they are
};

TEST(CliConvertTest, WithoutItsModuleConvertFailsAndWritesNothing)
{
    const std::string module = TERRAFOLD_DEM_MODULE_FILE_NAME;
    const std::filesystem::path program = std::filesystem::path{TERRAFOLD_CLI_PATH}.filename();
#ifdef _WIN32
    const std::string missing = "Module not found.)\n";
    // Windows' words for it differ between its versions and Wine.
    const std::string notALibrary;
    const std::filesystem::path installedModule = std::filesystem::path{"bin"} / module;
#else
    const std::string missing = "cannot open shared object file: No such file or directory)\n";
    const std::string notALibrary = "file too short)\n";
    const std::filesystem::path installedModule =
        std::filesystem::path{"bin"} / TERRAFOLD_DEM_MODULE_FROM_PROGRAMS / module;
#endif
    const std::vector<ModulePlacement> placements = {
        {"nowhere", nullptr, false, missing},
        // The working folder is never searched, so no file there runs.
        {"only in the working folder", nullptr, true, missing},
        {"not a library beside the program", "not a library", false, notALibrary},
    };
    for (const auto& placement : placements) {
        SCOPED_TRACE(placement.what);
        TempFolder folder;
        std::filesystem::create_directories(folder / "bin");
        std::filesystem::create_directories(folder / "work");
        std::filesystem::copy_file(TERRAFOLD_CLI_PATH, folder.path() / "bin" / program);
        std::filesystem::path expectedModule = (folder.path() / installedModule).lexically_normal();
        if (placement.besideProgram) {
            expectedModule = folder.path() / "bin" / module;
            testing::writeTextFile(expectedModule, placement.besideProgram);
        }
        if (placement.realModuleInWorkingFolder) {
            std::filesystem::copy_file(std::filesystem::path(TERRAFOLD_CLI_PATH).parent_path() / module,
                                       folder.path() / "work" / module);
        }
        writeRaster(folder / "work/tile.tif", degreeTile(6, 46, 5, [](int, int) { return 7; }));

        auto run = testing::runProgram(folder.path() / "bin" / program, {"convert", "tile.tif", "-o", "out.bin"},
                                       folder / "work");

        const std::string says =
            "terrafold-cli: convert: cannot load the GDAL reader (" + utf8FromPath(expectedModule) + ": ";
        if (placement.loaderSays.empty()) {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err.substr(0, says.size()), says);
            EXPECT_GT(run.err.size(), says.size() + 2) << run.err;
            EXPECT_TRUE(run.err.ends_with(")\n")) << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder / "work/out.bin"));
        } else {
            EXPECT_TRUE(testing::failedWith(run, 1, says + placement.loaderSays,
                                            {folder / "work/out.bin", folder / "work/out.hdr"}));
        }
    }
}

}  // namespace
}  // namespace terrafold
