/*
 * Runs fillVoids and GDALFillNodata on the same heights and compares the results bit for bit, in
 * floats and in doubles. A Grid of doubles feeds both sides: one copies it into a dataset in
 * memory, the other serves it through a RowReader and gathers the blocks handed to a taker.
 * Further tests cover a grid without voids and two ways a fill ends in a Problem. Each test ends
 * by checking that the work folder is empty.
 */
#include "dem/void_filling.h"

#include <gdal_alg.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "dem/gdal_support.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TempFolder;

// NaN does not equal even itself, so voids are told with std::isfinite and not by comparing with
// this value.
constexpr double kVoid = std::numeric_limits<double>::quiet_NaN();

// Heights lie row by row from the top: the sample at (column, row) is element row * columns +
// column.
struct Grid {
    std::int64_t columns;
    std::int64_t rows;
    std::vector<double> heights;  // NaN or infinite: a void
};

// Rough heights with voids of every shape: scattered samples, blobs wider
// than a short search, a void row and column, and the corners.
Grid roughGridWithVoids(std::int64_t columns, std::int64_t rows, unsigned seed, double voidShare)
{
    // Equal arguments give an equal grid, which the cases that repeat seed 1 with other block
    // sizes rely on.
    std::mt19937 random{seed};
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    Grid grid{columns, rows, std::vector<double>(static_cast<std::size_t>(columns * rows))};
    // One draw decides whether the sample is a void, and a second, made for heights alone, spreads
    // them from -100 to 900.
    for (auto& height : grid.heights) height = unit(random) < voidShare ? kVoid : 1000 * unit(random) - 100;
    auto at = [&](std::int64_t column, std::int64_t row) -> double& {
        return grid.heights[static_cast<std::size_t>(row * columns + column)];
    };
    for (int blob = 0; blob < 3; ++blob) {
        const auto column = static_cast<std::int64_t>(unit(random) * static_cast<double>(columns));
        const auto row = static_cast<std::int64_t>(unit(random) * static_cast<double>(rows));
        // Each blob is 9 columns by 6 rows, cut off where it would run over the right or bottom
        // edge.
        for (std::int64_t r = row; r < std::min(rows, row + 6); ++r) {
            for (std::int64_t c = column; c < std::min(columns, column + 9); ++c) at(c, r) = kVoid;
        }
    }
    // A grid of 3 rows, such as the one of 65540 columns, keeps its middle row.
    if (rows > 4) {
        for (std::int64_t c = 0; c < columns; ++c) at(c, rows / 2) = kVoid;
    }
    if (columns > 4) {
        for (std::int64_t r = 0; r < rows; ++r) at(columns / 3, r) = kVoid;
    }
    at(0, 0) = kVoid;
    at(columns - 1, rows - 1) = kVoid;
    return grid;
}

// GDALFillNodata itself on the same heights, as the tool ran it: a band of
// the type with NaN its no-data code, infinities copied in as voids.
template <typename Height>
std::vector<Height> filledByGdal(const Grid& grid, double searchDistance)
{
    registerGdalDrivers();
    constexpr GDALDataType type = sizeof(Height) == sizeof(float) ? GDT_Float32 : GDT_Float64;
    DatasetHandle band{GDALCreate(GDALGetDriverByName("MEM"), "", static_cast<int>(grid.columns),
                                  static_cast<int>(grid.rows), 1, type, nullptr)};
    GDALRasterBandH heights = GDALGetRasterBand(band.get(), 1);
    // Must be set before the fill: GDAL takes the voids from the band's own mask, and that follows
    // from the no-data code.
    GDALSetRasterNoDataValue(heights, kVoid);
    std::vector<Height> values(grid.heights.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = std::isfinite(grid.heights[i]) ? static_cast<Height>(grid.heights[i])
                                                   : std::numeric_limits<Height>::quiet_NaN();
    }
    const int columns = static_cast<int>(grid.columns);
    const int rows = static_cast<int>(grid.rows);
    EXPECT_EQ(GDALRasterIO(heights, GF_Write, 0, 0, columns, rows, values.data(), columns, rows, type, 0, 0), CE_None);
    const char* options[] = {"TEMP_FILE_DRIVER=MEM", nullptr};
    // The null mask stands for the band's own. The 0 asks for no smoothing passes, which would
    // alter the filled heights.
    EXPECT_EQ(GDALFillNodata(heights, nullptr, searchDistance, FALSE, 0, const_cast<char**>(options), nullptr, nullptr),
              CE_None);
    EXPECT_EQ(GDALRasterIO(heights, GF_Read, 0, 0, columns, rows, values.data(), columns, rows, type, 0, 0), CE_None);
    return values;
}

struct Filling {
    // The number of voids, or what went wrong.
    std::variant<std::int64_t, Problem> outcome;
    std::vector<std::int64_t> blocksFrom;  // each block's first row, in the order handed on
};

// The tool's fill of the same heights, with its work files in `folder`.
template <typename Height>
Filling filledByTool(const Grid& grid, double searchDistance, std::int64_t samplesPerRowBlock,
                     const std::filesystem::path& folder, bool readAgain, std::vector<Height>& filled)
{
    MatrixGrid matrixGrid;
    matrixGrid.columns = grid.columns;
    matrixGrid.rows = grid.rows;
    // Serves whatever run of rows is asked for, in any order and more than once. The buffer is
    // untyped, so the samples must be written as Height, the type the request announces.
    RowReader heights = [&grid](std::int64_t firstRow, std::int64_t rowCount, void* into) {
        auto* out = static_cast<Height*>(into);
        const auto from = static_cast<std::size_t>(firstRow * grid.columns);
        for (std::size_t i = 0; i < static_cast<std::size_t>(rowCount * grid.columns); ++i) {
            out[i] = static_cast<Height>(grid.heights[from + i]);
        }
        return true;
    };
    // An empty second reader means the heights cannot be read again and the fill has to keep them.
    // The field after it says whether the untyped buffers hold doubles and must agree with Height.
    VoidFillingRequest request{heights,
                               readAgain ? heights : RowReader{},
                               sizeof(Height) == sizeof(double),
                               matrixGrid,
                               searchDistance,
                               folder,
                               samplesPerRowBlock,
                               true,
                               "out.bin",
                               3};
    // Lies outside the heights the grids hold, so a sample that no block covers stands out in the
    // comparison.
    filled.assign(grid.heights.size(), Height{-12345});
    Filling filling;
    // Blocks come from the bottom of the grid upwards, so each is copied to the place its first
    // row gives and not appended.
    auto take = [&](std::int64_t firstRow, std::int64_t rowCount, const void* block) {
        filling.blocksFrom.push_back(firstRow);
        std::memcpy(filled.data() + firstRow * grid.columns, block,
                    static_cast<std::size_t>(rowCount * grid.columns) * sizeof(Height));
        return true;
    };
    filling.outcome = fillVoids(request, {}, {}, take);
    return filling;
}

// Infinite samples count as well as NaN, since the fill treats both as voids.
std::int64_t voidsIn(const Grid& grid)
{
    return std::count_if(grid.heights.begin(), grid.heights.end(), [](double h) { return !std::isfinite(h); });
}

// Compares bits because == would call two equal NaNs different and 0.0 and -0.0 the same.
template <typename Height>
void expectSameBits(const std::vector<Height>& tool, const std::vector<Height>& gdal, std::int64_t columns)
{
    ASSERT_EQ(tool.size(), gdal.size());
    int differing = 0;
    for (std::size_t i = 0; i < tool.size(); ++i) {
        using Bits = std::conditional_t<sizeof(Height) == sizeof(float), std::uint32_t, std::uint64_t>;
        if (std::bit_cast<Bits>(tool[i]) == std::bit_cast<Bits>(gdal[i])) continue;
        // Three differences are described and the rest counted; the widest grid has 196,620
        // samples, too many for a message each.
        if (differing++ < 3) {
            ADD_FAILURE() << "column " << static_cast<std::int64_t>(i) % columns << ", row "
                          << static_cast<std::int64_t>(i) / columns << ": " << tool[i] << " where GDAL has " << gdal[i];
        }
    }
    EXPECT_EQ(differing, 0);
}

struct FillCase {
    const char* what;
    Grid grid;
    double searchDistance;
    std::int64_t samplesPerRowBlock;
    // Chooses the sample type for both sides, double or float.
    bool doubles;
    bool readAgain;
};

// Every height the tool's fill gives is GDALFillNodata's, bit for bit, in
// blocks of a few rows as in one, whether it keeps the heights or reads
// them again; every block is handed on once, from the last up; and the
// work files are gone.
TEST(VoidFillingTest, FillsEveryVoidWithGdalsVeryHeights)
{
    Grid doubles = roughGridWithVoids(23, 17, 7, 0.2);
    // Fractions a float cannot hold, and heights past the float range that
    // GDAL's fill reads as infinities.
    for (std::size_t i = 0; i < doubles.heights.size(); i += 5) doubles.heights[i] += 0.1;
    // Finite as doubles, so they count as heights and not as voids, yet beyond the largest float
    // of about 3.4e38.
    doubles.heights[40] = 1e39;
    doubles.heights[41] = -1e39;
    Grid infinities = roughGridWithVoids(19, 13, 11, 0.1);
    infinities.heights[30] = std::numeric_limits<double>::infinity();
    infinities.heights[31] = -std::numeric_limits<double>::infinity();
    // 65540 columns are more than an unsigned 16-bit number can tell apart, which ends at 65535.
    Grid wide = roughGridWithVoids(65540, 3, 5, 0.3);
    // The one height is at column 3 of row 3, as 30 = 3 * 9 + 3.
    Grid oneHeight{9, 7, std::vector<double>(63, kVoid)};
    oneHeight.heights[30] = 55;
    // Block sizes are mostly whole rows: 62 is two rows of 31 columns, 93 is three. 1 << 20 is
    // more than the 899 samples of that grid, so everything fits in one block.
    const std::vector<FillCase> cases = {
        {"scattered voids and blobs, in blocks of 2 rows", roughGridWithVoids(31, 29, 1, 0.15), 100, 62, false, false},
        {"the same in one block", roughGridWithVoids(31, 29, 1, 0.15), 100, 1 << 20, false, false},
        {"the same read again", roughGridWithVoids(31, 29, 1, 0.15), 100, 93, false, true},
        {"a search shorter than the blobs", roughGridWithVoids(40, 30, 2, 0.05), 3, 80, false, false},
        {"a search of a fraction", roughGridWithVoids(40, 30, 3, 0.3), 2.5, 40, false, true},
        {"a search as far as the grid (0)", roughGridWithVoids(25, 20, 4, 0.6), 0, 75, false, false},
        {"mostly voids", roughGridWithVoids(30, 30, 6, 0.9), 10, 90, false, false},
        {"a single height", oneHeight, 100, 9, false, false},
        {"doubles, their fill through floats", doubles, 100, 46, true, false},
        {"infinite heights, voids", infinities, 100, 38, false, false},
        {"wider than GDAL's 16-bit rows", wide, 20, 65540, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // The argument serves for its type alone. A failed assertion inside returns from the
        // lambda and not from the test, so the folder is still checked afterwards.
        auto check = [&](auto height) {
            using Height = decltype(height);
            std::vector<Height> tool;
            Filling filling =
                filledByTool<Height>(c.grid, c.searchDistance, c.samplesPerRowBlock, folder.path(), c.readAgain, tool);
            ASSERT_TRUE(std::holds_alternative<std::int64_t>(filling.outcome))
                << std::get<Problem>(filling.outcome).reason;
            EXPECT_EQ(std::get<std::int64_t>(filling.outcome), voidsIn(c.grid));
            expectSameBits(tool, filledByGdal<Height>(c.grid, c.searchDistance), c.grid.columns);
            // First rows that fall strictly and end at 0 rule out a block handed on twice.
            for (std::size_t i = 1; i < filling.blocksFrom.size(); ++i) {
                EXPECT_LT(filling.blocksFrom[i], filling.blocksFrom[i - 1]) << "block " << i;
            }
            EXPECT_EQ(filling.blocksFrom.back(), 0);
        };
        if (c.doubles) {
            check(double{});
        } else {
            check(float{});
        }
        EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    }
}

// Without a void the heights are handed on as they are, doubles too.
TEST(VoidFillingTest, HeightsWithoutVoidsAreHandedOnAsTheyAre)
{
    Grid grid{7, 5, std::vector<double>(35)};
    // The added 0.1 has no exact float, so a detour through floats would show in the comparison.
    for (std::size_t i = 0; i < grid.heights.size(); ++i) grid.heights[i] = static_cast<double>(i) + 0.1;
    TempFolder folder;
    std::vector<double> tool;
    Filling filling = filledByTool<double>(grid, 100, 14, folder.path(), false, tool);
    ASSERT_TRUE(std::holds_alternative<std::int64_t>(filling.outcome));
    EXPECT_EQ(std::get<std::int64_t>(filling.outcome), 0);
    EXPECT_EQ(tool, grid.heights);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A work file that cannot be created is the matrix's problem, with the
// system's reason; a taker that stops the fill stops it at once, with no
// reason of the fill's own, and neither leaves a file behind.
TEST(VoidFillingTest, FailuresLeaveNoWorkFileBehind)
{
    Grid grid = roughGridWithVoids(12, 10, 9, 0.2);
    TempFolder folder;
    std::vector<float> tool;
    // The folder does not exist, so creating a work file in it fails. The reason expected below
    // ends in the system's own text for that error.
    Filling missing = filledByTool<float>(grid, 100, 24, folder / "no such folder", false, tool);
    ASSERT_TRUE(std::holds_alternative<Problem>(missing.outcome));
    EXPECT_EQ(std::get<Problem>(missing.outcome).subject, "out.bin");
    EXPECT_EQ(std::get<Problem>(missing.outcome).reason,
              "cannot create the work file for filling voids: No such file or directory");

    MatrixGrid matrixGrid;
    matrixGrid.columns = grid.columns;
    matrixGrid.rows = grid.rows;
    RowReader heights = [&grid](std::int64_t firstRow, std::int64_t rowCount, void* into) {
        for (std::int64_t i = 0; i < rowCount * grid.columns; ++i) {
            static_cast<float*>(into)[i] =
                static_cast<float>(grid.heights[static_cast<std::size_t>(firstRow * grid.columns + i)]);
        }
        return true;
    };
    int taken = 0;
    // Blocks of 24 samples are two rows of 12 columns, five blocks for the 10 rows. The taker
    // accepts the first and refuses the second, so a third call would raise taken to 3.
    auto outcome = fillVoids({heights, {}, false, matrixGrid, 100, folder.path(), 24, false, "out.bin", 2}, {}, {},
                             [&](std::int64_t, std::int64_t, const void*) { return ++taken < 2; });
    ASSERT_TRUE(std::holds_alternative<Problem>(outcome));
    EXPECT_EQ(std::get<Problem>(outcome).reason, "");
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace terrafold::dem
