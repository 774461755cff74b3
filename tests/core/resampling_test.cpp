#include "core/resampling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace terrafold {
namespace {

// A grid whose every cell holds a marker, so a test sees which cells a
// resampling wrote and which it left alone.
void fillGrid(MapGrid& grid, float marker)
{
    for (int r = 0; r < MapGrid::kSize; ++r)
        for (int c = 0; c < MapGrid::kSize; ++c) grid.at(r, c) = marker;
}

int countCells(const MapGrid& grid, float marker)
{
    int count = 0;
    for (int r = 0; r < MapGrid::kSize; ++r)
        for (int c = 0; c < MapGrid::kSize; ++c) count += grid.at(r, c) == marker;
    return count;
}

constexpr float kUntouched = -12345;

TEST(ResamplingTest, TwoByTwoFoldsAlongTheDiagonal)
{
    MapGrid grid;
    fillGrid(grid, kUntouched);
    const std::vector<std::int16_t> samples{0, 0, 0, 100};

    resampleToGrid(samples, 2, 2, 1.0f, grid);

    EXPECT_EQ(countCells(grid, kUntouched), 0) << "every cell is written";
    EXPECT_EQ(grid.at(512, 256), 25.024437f);
    EXPECT_EQ(grid.at(256, 512), 25.024437f);
    EXPECT_EQ(grid.at(512, 512), 50.048874f);
    EXPECT_EQ(grid.at(1023, 1023), 100.0f);
    EXPECT_EQ(grid.at(1023, 0), 0.0f);
    EXPECT_EQ(grid.at(0, 1023), 0.0f);
    EXPECT_EQ(grid.at(0, 0), 0.0f);
}

TEST(ResamplingTest, AspectOneHalfWritesTheLeftHalfOnly)
{
    MapGrid grid;
    fillGrid(grid, kUntouched);
    const std::vector<std::int16_t> samples{1, 2, 3, 4, 5, 6, 7, 8, 9};
    GeoBounds bounds{0, 60, 0, 60};
    float aspect = aspectFor(bounds, 3, 3);

    resampleToGrid(samples, 3, 3, aspect, grid);

    for (int r = 0; r < MapGrid::kSize; r += 31) {
        EXPECT_NE(grid.at(r, 0), kUntouched) << r;
        EXPECT_NE(grid.at(r, 511), kUntouched) << r;
        EXPECT_EQ(grid.at(r, 512), kUntouched) << r;
        EXPECT_EQ(grid.at(r, 1023), kUntouched) << r;
    }
    EXPECT_EQ(countCells(grid, kUntouched), 1024 * 512);
    EXPECT_EQ(grid.at(0, 0), 1.0f);
}

// Row 1023 lands just short of the last matrix row: written, carrying that
// row exactly while fy rounds to 1 (up to 33 rows) and nearly beyond.
TEST(ResamplingTest, LastGridRowAndColumnCarryTheLastSample)
{
    for (std::int32_t size : {2, 17, 33, 40, 1201}) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(size) * size, 0);
        for (std::int32_t i = 0; i < size; ++i) {
            samples[static_cast<std::size_t>(size - 1) * size + i] = 1000;  // last row
            samples[static_cast<std::size_t>(i) * size + size - 1] = 1000;  // last column
        }
        MapGrid grid;
        fillGrid(grid, kUntouched);
        resampleToGrid(samples, size, size, 1.0f, grid);

        if (size <= 33) {
            EXPECT_EQ(grid.at(1023, 0), 1000.0f) << size;
            EXPECT_EQ(grid.at(0, 1023), 1000.0f) << size;
        } else {
            EXPECT_NEAR(grid.at(1023, 0), 1000.0f, 0.01) << size;
            EXPECT_NEAR(grid.at(0, 1023), 1000.0f, 0.01) << size;
        }
        EXPECT_EQ(grid.at(0, 0), 0.0f) << size;
    }
}

TEST(ResamplingTest, SingleRowOrColumnWritesNothing)
{
    const struct {
        std::int32_t rows, columns;
    } cases[] = {{1, 5}, {5, 1}, {1, 1}, {0, 4}, {-3, 4}, {4, -3}, {-2, -2}};
    for (auto c : cases) {
        MapGrid grid;
        fillGrid(grid, kUntouched);
        std::vector<std::int16_t> samples(25, 7);
        resampleToGrid(samples, c.rows, c.columns, 1.0f, grid);
        EXPECT_EQ(countCells(grid, kUntouched), 1024 * 1024) << c.rows << " x " << c.columns;
    }
}

TEST(ResamplingTest, TinyAspectReachesOnlyTheFirstColumn)
{
    MapGrid grid;
    fillGrid(grid, kUntouched);
    const std::vector<std::int16_t> samples{5, 5, 5, 5};
    resampleToGrid(samples, 2, 2, 1e-30f, grid);
    EXPECT_EQ(grid.at(7, 0), 5.0f);
    EXPECT_EQ(grid.at(7, 1), kUntouched);
}

// A loader reads no more of each matrix row than this: up to the right-hand
// corner of the last matrix cell a grid column falls in; nothing when no
// cell is written.
TEST(ResamplingTest, ColumnsReachedEndAtTheLastCellsRightCorner)
{
    const struct {
        std::int32_t rows, columns;
        float aspect;
        std::int64_t reached;
    } cases[] = {
        {2, 2, 1.0f, 2},        // column 1023 lands just short of matrix column 1
        {3, 3, 0.5f, 3},        // the grid's right half lies beyond the matrix
        {40, 3000, 75.0f, 41},  // column 1023 lands at 39.99
        {2, 2, 1e-30f, 2},      // only grid column 0 is reached
        {1, 5, 1.0f, 0},       {5, 1, 1.0f, 0}, {-2, 4, 1.0f, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(columnsReached(c.rows, c.columns, c.aspect), c.reached)
            << c.rows << " x " << c.columns << ", aspect " << c.aspect;
    }
}

// The expected aspects are (columns / rows) x max(cos(mid-latitude), 0.1),
// worked out apart from this code with python3's math.cos and math.radians
// and rounded to 7 decimals; the latitudes are exact in single precision.
TEST(AspectTest, ColumnsOverRowsTimesTheCosineOfTheMidLatitudeWithAFloor)
{
    const struct {
        float south, north;
        std::int32_t columns, rows;
        double expected;
    } cases[] = {
        {45, 46, 1201, 1201, 0.7009093},  // the mid-latitude, not either edge
        {-10, 10, 2, 2, 1.0000000},
        {0, 0, 1, 1, 1.0000000},
        {30, 30, 1, 1, 0.8660254},
        {-30, -30, 1, 1, 0.8660254},  // south of the equator alike
        {60, 60, 3, 3, 0.5000000},
        {60, 60, 4, 2, 1.0000000},
        {70, 72, 1201, 3601, 0.1085830},  // fewer columns than rows: the ratio is not cut to an integer
        {70, 72, 3601, 1201, 0.9761623},
        {84, 84, 1, 1, 0.1045285},
        {84.25f, 84.25f, 1, 1, 0.1001881},  // just above the floor
        {84.5f, 84.5f, 1, 1, 0.1000000},    // the cosine, 0.0958458, is raised to the floor
        {85, 85, 1, 1, 0.1000000},
        {-85, -85, 1, 1, 0.1000000},
        {std::numeric_limits<float>::quiet_NaN(), 0, 1, 1, 0.1000000},
    };
    for (const auto& c : cases) {
        GeoBounds bounds{0, c.south, 0, c.north};
        EXPECT_NEAR(aspectFor(bounds, c.columns, c.rows), c.expected, 1e-7)
            << "south " << c.south << ", north " << c.north << ", " << c.columns << " x " << c.rows;
    }
}

}  // namespace
}  // namespace terrafold
