#include "dem/kernel_rows.h"

#include <gdal_utils.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/gdal_support.h"
#include "dem/height_plan.h"
#include "dem/matrix_grid.h"
#include "dem/source_rasters.h"
#include "dem/warped_rows.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TestRaster;

constexpr double kVoid = -9999;

// Rough terrain: steep slopes and a ragged pattern, so that any place or
// weight that differs from the warper's shows in the heights.
double roughHeight(int column, int row)
{
    auto hash = static_cast<unsigned>(column) * 73856093u ^ static_cast<unsigned>(row) * 19349663u;
    return 1500 + 900 * std::sin(column * 0.21) * std::cos(row * 0.17) + static_cast<double>(hash % 97) * 3.7;
}

// Voids scattered one by one, and a patch of them.
bool isVoid(int column, int row)
{
    return (column * 7 + row * 13) % 41 == 0 || (column >= 40 && column < 47 && row >= 60 && row < 70);
}

// A UTM zone 32 north raster at 30 m near 7 E, 45.5 N: its rows lie at an
// angle to the matrix grid's.
TestRaster utmRaster(GDALDataType type, std::optional<double> noData)
{
    TestRaster raster;
    raster.columns = 90;
    raster.rows = 110;
    raster.geoTransform = std::array<double, 6>{345000, 30, 0, 5040000, 0, -30};
    raster.coordinateSystem = "EPSG:32632";
    raster.type = type;
    raster.noData = noData;
    raster.height = [noData](int column, int row) {
        if (noData && isVoid(column, row)) return *noData;
        return roughHeight(column, row);
    };
    return raster;
}

struct KernelCase {
    const char* what;
    TestRaster input;
    Resampling resampling;
    double spacingSeconds;  // 0: the input's own
    // The grid's area: the input's, less this fraction of its width and
    // height on each side.
    double inset;
    // The warper cuts the window into chunks, each bounded by its own source
    // window: given the grid's rows block by block it cuts each block anew,
    // so the kernel, which cuts the whole window as gdalwarp does, is
    // compared with the warper given the whole grid at once, and with
    // gdalwarp itself.
    bool cutByWarper = false;
    std::optional<DegreeBox> bounds;  // instead of the inset
    double covered = 0.5;             // at least this share of the grid has heights
};

// A case is named by what it holds, not by a dump of its bytes.
void PrintTo(const KernelCase& test, std::ostream* out) { *out << test.what; }

// A latitude/longitude raster of 30 arc seconds, north-up, with voids.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
TestRaster degreeRaster(GDALDataType type, double noData)
{
    TestRaster raster = testing::degreeTile(
        6, 46, 121, [noData](int column, int row) { return isVoid(column, row) ? noData : roughHeight(column, row); });
    raster.type = type;
    raster.noData = noData;
    return raster;
}

// A UTM zone 60 north raster across the 180th meridian (near 833 km east),
// over the equator: the grid takes it at two turns of longitude.
TestRaster acrossTheAntimeridian()
{
    TestRaster raster = utmRaster(GDT_Int16, kVoid);
    raster.columns = 300;
    raster.rows = 200;
    raster.geoTransform = std::array<double, 6>{700000, 1000, 0, 200000, 0, -1000};
    raster.coordinateSystem = "EPSG:32660";
    return raster;
}

// An int16 raster whose no-data code, set through a virtual dataset, is a
// fraction: no sample equals it, not even those equal to its whole part.
TestRaster fractionalVoidCode()
{
    TestRaster raster = utmRaster(GDT_Int16, kVoid - 0.5);
    raster.driver = "VRT";
    raster.height = [](int column, int row) { return isVoid(column, row) ? kVoid : roughHeight(column, row); };
    return raster;
}

// The UTM raster turned 10 degrees clockwise about its north-west corner:
// each row leans down to the east, so that further south the grid's rows
// need input columns further east.
TestRaster rotatedRaster()
{
    TestRaster raster = utmRaster(GDT_Int16, kVoid);
    const double turn = -10 * std::acos(-1.0) / 180;
    raster.geoTransform = std::array<double, 6>{345000,  30 * std::cos(turn), 30 * std::sin(turn),
                                                5040000, 30 * std::sin(turn), -30 * std::cos(turn)};
    return raster;
}

// A float raster without a void code, a patch of it masked by a .msk file.
bool isMasked(int column, int row) { return column >= 20 && column < 50 && row >= 30 && row < 70; }
TestRaster maskedRaster()
{
    TestRaster raster = utmRaster(GDT_Float32, std::nullopt);
    raster.mask = testing::SampleMask::sidecar;
    raster.hidden = isMasked;
    return raster;
}

// Without a void code: a mask or an alpha band hides blocks of samples instead.
TestRaster withMask(testing::SampleMask mask)
{
    TestRaster raster = utmRaster(GDT_Int16, std::nullopt);
    raster.mask = mask;
    raster.hidden = [](int column, int row) { return (column / 6 + row / 5) % 3 == 0; };
    return raster;
}

// A polar stereographic raster (EPSG:3031) at 1 km around 80 S, 20 to 34 E:
// its rows curve across the grid's, and the grid's rows reach back into the
// input along arcs, so that the warper cuts the grid into chunks (most of a
// whole row's source window lies off the input).
TestRaster polarRaster()
{
    TestRaster raster = utmRaster(GDT_Int16, kVoid);
    raster.columns = 200;
    raster.rows = 200;
    raster.geoTransform = std::array<double, 6>{400000, 1000, 0, 1100000, 0, -1000};
    raster.coordinateSystem = "EPSG:3031";
    return raster;
}

// The same nearer the north pole (EPSG:3413, 84 to 87 N), without a void code.
TestRaster arcticRaster()
{
    TestRaster raster = utmRaster(GDT_Float32, std::nullopt);
    raster.columns = 160;
    raster.rows = 160;
    raster.geoTransform = std::array<double, 6>{-160000, 2000, 0, -300000, 0, -2000};
    raster.coordinateSystem = "EPSG:3413";
    return raster;
}

// A thin strip in Albers equal-area (EPSG:5070) over Ohio to Maryland, 434 x
// 3 samples of 1 km: its rows lean some 4 degrees against the grid's, and
// the grid (42 arc seconds, about 432 x 60 samples) reaches 20 grid rows a
// input row, so that each chunk the warper cuts it into reaches more input
// columns than it has columns.
TestRaster thinStrip()
{
    TestRaster raster = utmRaster(GDT_Int16, kVoid);
    raster.columns = 434;
    raster.rows = 3;
    raster.geoTransform = std::array<double, 6>{1200000, 1000, 0, 2000000, 0, -1000};
    raster.coordinateSystem = "EPSG:5070";
    return raster;
}
constexpr double kStripSpacing = 42;
const DegreeBox kStripArea{-81.72, 39.5, -76.69, 40.19};

std::vector<KernelCase> kernelCases()
{
    TestRaster scaled = utmRaster(GDT_Int16, kVoid);
    scaled.scale = 0.25;
    scaled.offset = 12;
    TestRaster nanVoids = utmRaster(GDT_Float32, std::numeric_limits<double>::quiet_NaN());
    std::vector<KernelCase> cases;
    for (auto resampling : {Resampling::nearest, Resampling::bilinear, Resampling::cubic}) {
        cases.push_back({"int16 with a void code", utmRaster(GDT_Int16, kVoid), resampling, 0.5, 0});
        cases.push_back({"int16 as fine as the grid", utmRaster(GDT_Int16, kVoid), resampling, 0.95, 0});
        cases.push_back({"int16 finer than the grid", utmRaster(GDT_Int16, kVoid), resampling, 1.5, 0});
        // Coarser grids than a latitude/longitude input: the warper's wider
        // kernel, a third, a fifth and 1/1.3 of the input's samples.
        cases.push_back({"degrees, int16, a coarser grid", degreeRaster(GDT_Int16, kVoid), resampling, 90, 0});
        cases.push_back({"degrees, float, a much coarser grid", degreeRaster(GDT_Float32, kNan), resampling, 150, 0});
        cases.push_back({"degrees, a little coarser", degreeRaster(GDT_Int16, kVoid), resampling, 39, 0.1});
        cases.push_back(
            {"degrees, a coarser grid off its samples", degreeRaster(GDT_Int16, kVoid), resampling, 75, 0.13});
        cases.push_back({"int16 with a fractional void code", fractionalVoidCode(), resampling, 0.5, 0});
        cases.push_back({"float with NaN voids", nanVoids, resampling, 0.5, 0});
        cases.push_back({"float without a void code", utmRaster(GDT_Float32, std::nullopt), resampling, 0.5, 0});
        cases.push_back({"float with a mask", maskedRaster(), resampling, 0.5, 0});
        cases.push_back({"scaled int16 (read as double)", scaled, resampling, 0.5, 0});
        cases.push_back({"across 180 degrees", acrossTheAntimeridian(), resampling, 0, 0});
        cases.push_back({"rotated, the grid within it", rotatedRaster(), resampling, 0.5, 0.25});
        cases.push_back({"int16 with an internal mask", withMask(testing::SampleMask::internal), resampling, 0.5, 0});
        cases.push_back({"int16 with an alpha band", withMask(testing::SampleMask::alpha), resampling, 0.5, 0});
        // At the input's spacing down a meridian and at 0.7 of it.
        cases.push_back({"polar stereographic at 80 S", polarRaster(), resampling, 30, 0, true});
        cases.push_back({"polar stereographic, finer grid", polarRaster(), resampling, 22, 0, true});
        cases.push_back({"polar stereographic at 85 N", arcticRaster(), resampling, 60, 0, true});
        cases.push_back({"a thin rotated strip", thinStrip(), resampling, kStripSpacing, 0, true, kStripArea, 0.03});
    }
    return cases;
}

// Warps the whole grid in blocks of `blockRows` rows with one resampler.
template <typename Height>
std::vector<Height> warpWhole(const SourceRaster& source, const MatrixGrid& grid, const KernelCase& test,
                              GDALDataType type, std::int64_t blockRows, KernelUse kernelUse)
{
    std::vector<GridWindow> windows;
    for (const auto& placement : grid.placementsOf(source.footprint)) {
        windows.push_back(grid.windowOf(placement.footprint));
    }
    auto planned = planWarpedWindows(source, grid, windows, test.resampling, type, kernelUse);
    EXPECT_TRUE(planned.has_value());
    RowSharing kernelThreads{2};
    WarpedRows rows{source, grid,         planned.value_or(std::vector<WarpedWindow>{}), test.resampling, type,
                    2,      kernelThreads};
    EXPECT_TRUE(rows.ready());
    std::vector<Height> heights(static_cast<std::size_t>(grid.columns * grid.rows),
                                std::numeric_limits<Height>::quiet_NaN());
    for (std::int64_t first = 0; first < grid.rows; first += blockRows) {
        const std::int64_t count = std::min(blockRows, grid.rows - first);
        EXPECT_TRUE(rows.warpInto(first, count, heights.data() + first * grid.columns, true));
    }
    return heights;
}

// gdalwarp's heights on exactly the grid's pixels (-te and -tr, the grid's
// own geotransform), in the working type, NaN where it gives none.
template <typename Height>
std::vector<Height> gdalwarpOnGrid(const std::string& path, const MatrixGrid& grid, const KernelCase& test,
                                   GDALDataType type, const std::vector<std::string>& more)
{
    const auto transform = grid.geoTransform();
    auto text = [](double value) {
        std::array<char, 32> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        return std::string{digits.data(), end};
    };
    const char* method = test.resampling == Resampling::nearest    ? "near"
                         : test.resampling == Resampling::bilinear ? "bilinear"
                                                                   : "cubic";
    std::vector<std::string> words = {"-of",
                                      "MEM",
                                      "-t_srs",
                                      "EPSG:4326",
                                      "-te",
                                      text(transform[0]),
                                      text(transform[3] - static_cast<double>(grid.rows) * grid.spacing),
                                      text(transform[0] + static_cast<double>(grid.columns) * grid.spacing),
                                      text(transform[3]),
                                      "-tr",
                                      text(grid.spacing),
                                      text(grid.spacing),
                                      "-r",
                                      method,
                                      "-ot",
                                      type == GDT_Float64 ? "Float64" : "Float32",
                                      "-dstnodata",
                                      "nan"};
    words.insert(words.end(), more.begin(), more.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv.data(), nullptr);
    GDALDatasetH input = GDALOpen(path.c_str(), GA_ReadOnly);
    GDALDatasetH warped = GDALWarp("", nullptr, 1, &input, options, nullptr);
    GDALWarpAppOptionsFree(options);
    std::vector<Height> heights(static_cast<std::size_t>(grid.columns * grid.rows));
    EXPECT_NE(warped, nullptr);
    if (warped != nullptr) {
        EXPECT_EQ(GDALGetRasterXSize(warped), grid.columns);
        EXPECT_EQ(GDALGetRasterYSize(warped), grid.rows);
        EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(warped, 1), GF_Read, 0, 0, static_cast<int>(grid.columns),
                               static_cast<int>(grid.rows), heights.data(), static_cast<int>(grid.columns),
                               static_cast<int>(grid.rows), type, 0, 0),
                  CE_None);
        GDALClose(warped);
    }
    GDALClose(input);
    return heights;
}

template <typename Height>
void expectSame(const std::vector<Height>& byKernel, const std::vector<Height>& reference, const MatrixGrid& grid,
                const KernelCase& test, const std::string& what)
{
    std::size_t heightsSeen = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < byKernel.size(); ++i) {
        if (!std::isnan(reference[i])) ++heightsSeen;
        bool same = std::isnan(byKernel[i]) ? std::isnan(reference[i]) : byKernel[i] == reference[i];
        if (!same && differing++ < 50) {
            ADD_FAILURE() << "sample " << i % grid.columns << ", " << i / grid.columns << " (" << what << "): kernel "
                          << byKernel[i] << ", reference " << reference[i];
        }
    }
    EXPECT_EQ(differing, 0u) << what;
    EXPECT_GT(static_cast<double>(heightsSeen), test.covered * static_cast<double>(byKernel.size()))
        << "the input must cover the grid";
}

// Blocks of 50 rows and the whole grid: thinner strips of a rotated input
// the warper cuts into narrower chunks (it reads too little of their input
// window otherwise), whose shorter rows its approximation places slightly
// differently, and whose tighter input windows send cubic to bilinear at
// their edges. The kernel cuts the whole window as the warper does when
// given it at once, whatever the blocks.
template <typename Height>
void expectSameHeights(const SourceRaster& source, const std::string& path, const MatrixGrid& grid,
                       const KernelCase& test, GDALDataType type)
{
    for (std::int64_t blockRows : {std::int64_t{50}, grid.rows}) {
        auto byKernel = warpWhole<Height>(source, grid, test, type, blockRows, KernelUse::whereItRepeatsTheWarper);
        auto byWarper =
            warpWhole<Height>(source, grid, test, type, test.cutByWarper ? grid.rows : blockRows, KernelUse::never);
        const std::string blocks = "blocks of " + std::to_string(blockRows) + " rows";
        expectSame(byKernel, byWarper, grid, test, blocks + ", against the warper");
        // gdalwarp at the scale the tool gives the warper (four-sample
        // formulas; kernel_rows.cpp says why).
        if (test.cutByWarper) {
            expectSame(byKernel, gdalwarpOnGrid<Height>(path, grid, test, type, {"-wo", "XSCALE=1", "-wo", "YSCALE=1"}),
                       grid, test, blocks + ", against gdalwarp");
        }
    }
}

// Where a grid sample's place lies well inside the input's masked samples
// (more than the approximation of places could move it), it has no height,
// whichever resampler made it.
void expectNoHeightsUnderTheMask(const SourceRaster& source, const MatrixGrid& grid, const KernelCase& test)
{
    OGRSpatialReferenceH degrees = OSRNewSpatialReference(nullptr);
    OGRSpatialReferenceH input = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(degrees, "EPSG:4326");
    OSRSetFromUserInput(input, test.input.coordinateSystem.c_str());
    OSRSetAxisMappingStrategy(degrees, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(input, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH toInput = OCTNewCoordinateTransformation(degrees, input);
    ASSERT_NE(toInput, nullptr);
    std::array<double, 6> toPixels{};
    ASSERT_TRUE(GDALInvGeoTransform(const_cast<double*>(test.input.geoTransform->data()), toPixels.data()));

    auto heights = warpWhole<float>(source, grid, test, GDT_Float32, 50, KernelUse::whereItRepeatsTheWarper);
    int underTheMask = 0;
    int withHeights = 0;
    for (std::int64_t row = 0; row < grid.rows; ++row) {
        for (std::int64_t column = 0; column < grid.columns; ++column) {
            double x = grid.west + static_cast<double>(column) * grid.spacing;
            double y = grid.north - static_cast<double>(row) * grid.spacing;
            if (!OCTTransform(toInput, 1, &x, &y, nullptr)) continue;
            const double pixel = toPixels[0] + toPixels[1] * x + toPixels[2] * y;
            const double line = toPixels[3] + toPixels[4] * x + toPixels[5] * y;
            auto maskedAt = [&](double across, double down) {
                return test.input.hidden(static_cast<int>(std::floor(pixel + across)),
                                         static_cast<int>(std::floor(line + down)));
            };
            constexpr double kMargin = 0.25;
            if (!maskedAt(-kMargin, -kMargin) || !maskedAt(kMargin, -kMargin) || !maskedAt(-kMargin, kMargin) ||
                !maskedAt(kMargin, kMargin)) {
                continue;
            }
            ++underTheMask;
            if (!std::isnan(heights[static_cast<std::size_t>(row * grid.columns + column)])) ++withHeights;
        }
    }
    OCTDestroyCoordinateTransformation(toInput);
    OSRDestroySpatialReference(degrees);
    OSRDestroySpatialReference(input);
    EXPECT_GT(underTheMask, 100) << "the grid must have samples under the mask";
    EXPECT_EQ(withHeights, 0) << "of " << underTheMask << " samples under the mask";
}

class KernelRowsTest : public ::testing::TestWithParam<KernelCase> {};

// The kernel exists to be faster, not different: every height, void and
// sample it leaves alone is the warper's, bit for bit.
TEST_P(KernelRowsTest, GivesTheWarpersVeryHeights)
{
    const KernelCase& test = GetParam();
    registerGdalDrivers();
    terrafold::testing::TempFolder folder;
    const std::string path = utf8FromPath(folder.path() / (test.input.driver == "VRT" ? "input.vrt" : "input.tif"));
    terrafold::testing::writeRaster(path, test.input);
    GdalMessageCapture messages;
    auto opened = openSourceRaster(path, messages);
    ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
    const SourceRaster& source = std::get<SourceRaster>(opened);
    GridRequest request;
    if (test.spacingSeconds > 0) request.spacing = test.spacingSeconds / 3600;
    if (test.bounds) request.bounds = test.bounds;
    if (test.inset > 0) {
        const DegreeBox& edges = source.footprint.edges;
        const double across = (edges.east - edges.west) * test.inset;
        const double down = (edges.north - edges.south) * test.inset;
        request.bounds = DegreeBox{edges.west + across, edges.south + down, edges.east - across, edges.north - down};
    }
    MatrixGrid grid = chooseMatrixGrid(request, {source.footprint});

    if (source.sampleType == GDT_Float64) {
        expectSameHeights<double>(source, path, grid, test, GDT_Float64);
    } else {
        expectSameHeights<float>(source, path, grid, test, GDT_Float32);
    }
    if (test.input.hidden) expectNoHeightsUnderTheMask(source, grid, test);
}

INSTANTIATE_TEST_SUITE_P(Inputs, KernelRowsTest, ::testing::ValuesIn(kernelCases()),
                         [](const ::testing::TestParamInfo<KernelCase>& info) {
                             std::string name = std::to_string(info.index) + "_" + info.param.what;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The resampling scale of a thin rotated strip. gdalwarp works a scale out
// for each chunk it cuts the grid into, from the input samples the chunk's
// outline reaches: the strip's chunks reach more input columns than they
// have columns (their outline, leaning, spans rows of the grid the strip
// does not fill), so the scale falls below 0.95 and gdalwarp widens its
// kernel and smooths, though the grid is as fine as the input or finer
// everywhere. The tool takes the whole window's scale (warped_rows.cpp):
// the four-sample formulas. Which is right is told by the exact transform:
// bilinear at each grid sample's exactly transformed place.
TEST(ThinStripScale, TheWindowsScaleIsCloserToTheExactPlacesThanEachChunks)
{
    registerGdalDrivers();
    const KernelCase test{
        "a thin rotated strip", thinStrip(), Resampling::bilinear, kStripSpacing, 0, true, kStripArea, 0.03};
    terrafold::testing::TempFolder folder;
    const std::string path = utf8FromPath(folder.path() / "strip.tif");
    terrafold::testing::writeRaster(path, test.input);
    GdalMessageCapture messages;
    auto opened = openSourceRaster(path, messages);
    ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
    const SourceRaster& source = std::get<SourceRaster>(opened);
    GridRequest request;
    request.spacing = kStripSpacing / 3600;
    request.bounds = kStripArea;
    const MatrixGrid grid = chooseMatrixGrid(request, {source.footprint});

    auto byTool = warpWhole<float>(source, grid, test, GDT_Float32, grid.rows, KernelUse::whereItRepeatsTheWarper);
    auto byGdalwarp = gdalwarpOnGrid<float>(path, grid, test, GDT_Float32, {});

    OGRSpatialReferenceH degrees = OSRNewSpatialReference(nullptr);
    OGRSpatialReferenceH input = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(degrees, "EPSG:4326");
    OSRSetFromUserInput(input, test.input.coordinateSystem.c_str());
    OSRSetAxisMappingStrategy(degrees, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(input, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationH toInput = OCTNewCoordinateTransformation(degrees, input);
    ASSERT_NE(toInput, nullptr);
    std::array<double, 6> toPixels{};
    ASSERT_TRUE(GDALInvGeoTransform(const_cast<double*>(test.input.geoTransform->data()), toPixels.data()));
    auto sample = [&](int column, int row, double& height) {
        if (column < 0 || row < 0 || column >= test.input.columns || row >= test.input.rows) return false;
        height = test.input.height(column, row);
        return height != kVoid;
    };
    // Bilinear at a place, the samples off the input or void left out.
    auto exactHeight = [&](double x, double y, double& height) {
        if (x < 0 || y < 0 || x >= test.input.columns || y >= test.input.rows) return false;
        double under = 0;
        if (!sample(static_cast<int>(x), static_cast<int>(y), under)) return false;
        const int column = static_cast<int>(std::floor(x - 0.5));
        const int row = static_cast<int>(std::floor(y - 0.5));
        const double acrossX = x - 0.5 - column;
        const double acrossY = y - 0.5 - row;
        double sum = 0;
        double weights = 0;
        for (int i = 0; i < 4; ++i) {
            const double weight = (i % 2 ? acrossX : 1 - acrossX) * (i / 2 ? acrossY : 1 - acrossY);
            double value = 0;
            if (sample(column + i % 2, row + i / 2, value)) {
                sum += weight * value;
                weights += weight;
            }
        }
        if (weights < 1e-5) return false;
        height = sum / weights;
        return true;
    };

    struct Errors {
        int over1 = 0;
        double largest = 0;
    } tool, gdalwarp;
    int compared = 0;
    int apart = 0;
    for (std::int64_t row = 0; row < grid.rows; ++row) {
        for (std::int64_t column = 0; column < grid.columns; ++column) {
            const auto i = static_cast<std::size_t>(row * grid.columns + column);
            if (std::isnan(byTool[i]) || std::isnan(byGdalwarp[i])) continue;
            double x = grid.west + static_cast<double>(column) * grid.spacing;
            double y = grid.north - static_cast<double>(row) * grid.spacing;
            if (!OCTTransform(toInput, 1, &x, &y, nullptr)) continue;
            double exact = 0;
            if (!exactHeight(toPixels[0] + toPixels[1] * x + toPixels[2] * y,
                             toPixels[3] + toPixels[4] * x + toPixels[5] * y, exact)) {
                continue;
            }
            ++compared;
            if (std::fabs(byTool[i] - byGdalwarp[i]) > 1) ++apart;
            for (auto [height, errors] : {std::pair{byTool[i], &tool}, std::pair{byGdalwarp[i], &gdalwarp}}) {
                const double error = std::fabs(height - exact);
                if (error > 1) ++errors->over1;
                errors->largest = std::max(errors->largest, error);
            }
        }
    }
    OCTDestroyCoordinateTransformation(toInput);
    OSRDestroySpatialReference(degrees);
    OSRDestroySpatialReference(input);

    ASSERT_GT(compared, 900);
    // The case in question: gdalwarp's own scale gives other heights.
    EXPECT_GT(apart, compared / 2) << "of " << compared;
    // The tool's are the closer to the exact transform, by far.
    EXPECT_LT(tool.over1 * 3, gdalwarp.over1 * 2)
        << "more than 1 off of " << compared << ": tool " << tool.over1 << ", gdalwarp " << gdalwarp.over1;
    EXPECT_LT(tool.largest * 2, gdalwarp.largest)
        << "largest error: tool " << tool.largest << ", gdalwarp " << gdalwarp.largest;
}

}  // namespace
}  // namespace terrafold::dem
