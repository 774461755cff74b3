#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/matrix_loading.h"
#include "dem/arc_seconds.h"
#include "dem/conversion.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TestRaster;

constexpr double kNoData = -9999;

// 2^-20 degrees: at 122 W the floats lie 8 of these apart, at 37.8 N 4, so
// that the header can say a grid at this spacing only where its width and
// height are whole numbers of those steps from a float origin.
constexpr double kFineSpacing = 1.0 / 1048576;

// A north-west corner whose coordinates are no floats: the header's nearest
// ones lie 3.3 samples east and 1.7 samples south of it at kFineSpacing.
constexpr double kWest = -122.4000123;
constexpr double kNorth = 37.8000123;

// Heights that change by up to hundreds from one sample to the next, so
// that heights taken a sample away from where the header puts them show.
double roughHeight(int column, int row)
{
    auto hash = static_cast<unsigned>(column) * 73856093u ^ static_cast<unsigned>(row) * 19349663u;
    if (hash % 89 == 0) return kNoData;
    return 300 + 400 * std::sin(column * 0.37) * std::cos(row * 0.29) + static_cast<double>(hash % 97) * 3.7;
}

// A State Plane raster in US feet (California zone 3) at half a foot, 80
// pixels square over the corner above: 1.4e-6 degrees of latitude a
// pixel, so that a grid at kFineSpacing is finer and the tool's kernel
// warps it.
TestRaster feetInput()
{
    TestRaster raster;
    raster.columns = 80;
    raster.rows = 80;
    raster.geoTransform = std::array<double, 6>{6012737, 0.5, 0, 2119348.5, 0, -0.5};
    raster.coordinateSystem = "EPSG:2227";
    raster.type = GDT_Float32;
    raster.noData = kNoData;
    raster.height = roughHeight;
    return raster;
}

// A UTM zone 32 raster at 30 m near 7 E, 45.5 N, for an ordinary spacing,
// where the floats hold the grid within a hundredth of a sample: its
// heights change by at most 15 a pixel, so that such a hundredth stays
// within the rounding.
TestRaster utmInput()
{
    TestRaster raster = feetInput();
    raster.columns = 120;
    raster.rows = 100;
    raster.geoTransform = std::array<double, 6>{345000, 30, 0, 5040000, 0, -30};
    raster.coordinateSystem = "EPSG:32632";
    raster.type = GDT_Int16;
    // No voids either: a hundredth of a sample decides whether bilinear
    // reaches a void at its edge.
    raster.height = [](int column, int row) { return 500 + 12.0 * column - 7.0 * row + 40 * std::sin(column * 0.05); };
    return raster;
}

// Bounds from the corner above, `columns` - 1 and `rows` - 1 fine spacings
// wide and high.
DegreeBox fineBounds(int columns, int rows)
{
    return {kWest, kNorth - (rows - 1) * kFineSpacing, kWest + (columns - 1) * kFineSpacing, kNorth};
}

ConversionOptions optionsFor(const terrafold::testing::TempFolder& folder, const TestRaster& input,
                             const GridRequest& request, Resampling resampling)
{
    ConversionOptions options;
    options.inputs = terrafold::testing::writeInputRasters(folder.path(), {input});
    options.matrixPath = folder / "out.bin";
    options.grid = request;
    options.resampling = resampling;
    return options;
}

// The grid as the load reads it from the header: single-precision bounds and
// the counts, the samples spread evenly between the bounds.
struct HeaderGrid {
    std::array<double, 4> edges;  // west, south, east, north pixel edges
    std::int64_t columns;
    std::int64_t rows;
};

HeaderGrid readHeaderGrid(const std::filesystem::path& headerPath)
{
    std::ifstream text{headerPath};
    Workspace workspace;
    HeaderReading reading = readHeaderTokens(text, workspace);
    EXPECT_FALSE(reading.failed);
    const GeoBounds& bounds = workspace.bounds;
    const double across = (static_cast<double>(bounds.east) - bounds.west) / (workspace.columns - 1);
    const double down = (static_cast<double>(bounds.north) - bounds.south) / (workspace.rows - 1);
    return {{bounds.west - across / 2, bounds.south - down / 2, bounds.east + across / 2, bounds.north + down / 2},
            workspace.columns,
            workspace.rows};
}

const char* methodWord(Resampling resampling)
{
    switch (resampling) {
    case Resampling::nearest:
        return "near";
    case Resampling::cubic:
        return "cubic";
    case Resampling::bilinear:
        break;
    }
    return "bilinear";
}

struct HeaderGridCase {
    const char* what;
    TestRaster input;
    GridRequest request;
    Resampling resampling;
    int tolerance;  // largest difference from gdalwarp's height, after rounding
};

// Read back the way the load reads it, the header says where each height was
// taken: gdalwarp, run on the grid the header's bounds and counts give,
// finds the same heights there (exactly for near, within 1 otherwise), and
// no height where the matrix has none.
TEST(ConversionHeaderGridTest, TheHeaderReadBackGivesThePlacesTheHeightsWereTakenAt)
{
    const GridRequest fine{fineBounds(65, 49), kFineSpacing, std::nullopt};
    const std::vector<HeaderGridCase> cases = {
        {"US feet at 2^-20 degrees, bilinear by the kernel", feetInput(), fine, Resampling::bilinear, 1},
        {"US feet at 2^-20 degrees, near by the kernel", feetInput(), fine, Resampling::nearest, 0},
        {"US feet at 2^-20 degrees, cubic by the kernel", feetInput(), fine, Resampling::cubic, 1},
        {"UTM at 0.7 arc seconds, bounds between the floats",
         utmInput(),
         {DegreeBox{7.0212345, 45.4734567, 7.0587654, 45.4912345}, 0.7 / kArcSecondsPerDegree, std::nullopt},
         Resampling::bilinear,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        ConversionOptions options = optionsFor(folder, c.input, c.request, c.resampling);

        ConversionResult result = convertToMatrix(options);

        ASSERT_TRUE(result) << result.status.file << ": " << result.status.reason;
        HeaderGrid header = readHeaderGrid(result.headerPath);
        auto samples = terrafold::testing::readSamples(options.matrixPath);
        ASSERT_EQ(static_cast<std::int64_t>(samples.size()), header.columns * header.rows);
        auto reference = terrafold::testing::gdalwarpHeights(options.inputs, header.edges, header.columns, header.rows,
                                                             methodWord(c.resampling));
        std::int64_t wrong = 0;
        std::ostringstream first;
        for (std::size_t at = 0; at < samples.size(); ++at) {
            const bool none = std::isnan(reference[at]);
            const bool agrees = none ? samples[at] == options.missingCode
                                     : samples[at] != options.missingCode &&
                                           std::abs(samples[at] - std::lround(reference[at])) <= c.tolerance;
            if (!agrees && wrong++ == 0) {
                first << "column " << static_cast<std::int64_t>(at) % header.columns << ", row "
                      << static_cast<std::int64_t>(at) / header.columns << ": " << samples[at] << " for gdalwarp's "
                      << reference[at];
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << samples.size() << "; first " << first.str();
    }
}

// The spacing in arc seconds that a refusal names after "at least ".
std::optional<double> advisedSeconds(const std::string& reason)
{
    const std::string before = "at least ";
    auto at = reason.find(before);
    if (at == std::string::npos) return std::nullopt;
    const char* start = reason.c_str() + at + before.size();
    double seconds = 0;
    auto [end, error] = std::from_chars(start, reason.c_str() + reason.size(), seconds);
    const std::string after = " arc seconds";
    if (error != std::errc{} ||
        reason.compare(static_cast<std::size_t>(end - reason.c_str()), after.size(), after) != 0) {
        return std::nullopt;
    }
    return seconds;
}

// A latitude/longitude raster at kFineSpacing, its north-west sample at the
// corner above: a grid at its spacing lies on its samples, to copy them.
TestRaster fineDegreeInput()
{
    TestRaster raster;
    raster.columns = 70;
    raster.rows = 50;
    raster.geoTransform =
        std::array<double, 6>{kWest - kFineSpacing / 2, kFineSpacing, 0, kNorth + kFineSpacing / 2, 0, -kFineSpacing};
    raster.type = GDT_Int16;
    raster.noData = kNoData;
    raster.height = roughHeight;
    return raster;
}

struct RefusalCase {
    const char* what;
    TestRaster input;
    GridRequest request;
    std::string figure;  // the bound, and how far from its grid's place it would read back
    std::string advice;
};

// Where the floats cannot hold the grid within a tenth of a sample, nothing
// is written: the refusal says how far off the header would be and from
// which spacing on it can say a grid there, and that spacing converts.
TEST(ConversionHeaderGridTest, AGridTheHeaderCannotSayIsRefusedWithTheSpacingThatWorks)
{
    const std::vector<RefusalCase> cases = {
        // 68 fine spacings: half way between two floats at 122 W.
        {"a spacing the floats cannot hold across the width",
         feetInput(),
         {fineBounds(69, 49), kFineSpacing, std::nullopt},
         "its east 4 samples from where the heights are taken",
         "choose a --spacing of at least "},
        {"a size that gives such a spacing",
         feetInput(),
         {fineBounds(69, 49), std::nullopt, std::pair<std::int64_t, std::int64_t>{69, 49}},
         "its east 4 samples from where the heights are taken",
         "choose a smaller --size, for a spacing of at least "},
        // Its samples cannot move onto the floats without resampling them.
        {"an input's own samples, 3.3 samples from the nearest float",
         fineDegreeInput(),
         {},
         "its west 3.3 samples from where the heights are taken",
         "choose a --spacing of at least "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        ConversionOptions options = optionsFor(folder, c.input, c.request, Resampling::bilinear);

        ConversionResult result = convertToMatrix(options);

        ASSERT_FALSE(result);
        EXPECT_EQ(result.status.outcome, ConversionOutcome::tooManySamples);
        EXPECT_NE(result.status.reason.find(c.figure), std::string::npos) << result.status.reason;
        EXPECT_NE(result.status.reason.find(c.advice), std::string::npos) << result.status.reason;
        EXPECT_FALSE(std::filesystem::exists(options.matrixPath));
        auto seconds = advisedSeconds(result.status.reason);
        ASSERT_TRUE(seconds) << result.status.reason;

        // Over an area a few of those spacings wide, from the same corner.
        const double spacing = *seconds / kArcSecondsPerDegree;
        options.grid = {DegreeBox{kWest, kNorth - 3 * spacing, kWest + 3 * spacing, kNorth}, spacing, std::nullopt};
        ConversionResult advised = convertToMatrix(options);
        EXPECT_TRUE(advised) << advised.status.reason;
    }
}

}  // namespace
}  // namespace terrafold::dem
