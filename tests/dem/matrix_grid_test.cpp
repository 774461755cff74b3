/*
 * Checks how the output grid is chosen and which input samples can be copied onto it without
 * resampling. One table gives chooseMatrixGrid a request and the inputs' footprints and compares
 * the grid it returns. The other tests build a grid by hand and ask it whether an input's samples
 * coincide with its own, and which block of them falls inside. Grid positions are sample centres,
 * while a footprint's box runs along the outer pixel edges, half a spacing further out.
 */
#include "dem/matrix_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace terrafold::dem {
namespace {

// A tile spans one degree with 1201 samples, so there are 1200 steps between them; this equals 3 /
// 3600 up to rounding.
constexpr double kSrtmSpacing = 1.0 / 1200;

// A 3-second SRTM tile's footprint: samples from (west, north) to
// (west + 1, north - 1), pixel edges half a sample beyond.
SourceFootprint srtmTile(double west, double north)
{
    double half = kSrtmSpacing / 2;
    // The box is in the order west, south, east, north. The pair is the centre of the north-west
    // sample, which fixes where all the other samples lie.
    return {{west - half, north - 1 - half, west + 1 + half, north + half}, kSrtmSpacing, std::pair{west, north}};
}

struct GridCase {
    const char* what;
    // Bounds, spacing and largest size, in that order. Whatever is left empty has to come from the
    // inputs, so `{}` asks for their whole area at the finest spacing among them.
    GridRequest request;
    std::vector<SourceFootprint> sources;
    MatrixGrid expected;
};

TEST(MatrixGridTest, ChoosesAreaSpacingAndCountsFromRequestAndInputs)
{
    // Counts are steps plus one: 6.25..6.5 at 1/1200 is 300 steps, so 301 columns. For a size of
    // 101 x 51 over one square degree, the columns would allow 0.01 and the rows 0.02; the coarser
    // one wins and leaves 51 columns. At the south pole, 0.06 degrees at 0.1 would round to one
    // step, but that row would lie at -90.04, so a single row remains. At the north pole the
    // nearest sample to 90 would be 90.04, so the grid starts at 89.94 instead.
    const std::vector<GridCase> cases = {
        {"one tile as it is", {}, {srtmTile(6, 46)}, {6, 46, kSrtmSpacing, 1201, 1201}},
        {"its own spacing typed in seconds",
         {std::nullopt, 3.0 / 3600, std::nullopt},
         {srtmTile(6, 46)},
         {6, 46, kSrtmSpacing, 1201, 1201}},
        {"twice its spacing",
         {std::nullopt, 6.0 / 3600, std::nullopt},
         {srtmTile(6, 46)},
         {6, 46, 6.0 / 3600, 601, 601}},
        {"bounds on its samples",
         {DegreeBox{6.25, 45.5, 6.5, 45.75}, std::nullopt, std::nullopt},
         {srtmTile(6, 46)},
         {6.25, 45.75, kSrtmSpacing, 301, 301}},
        {"bounds between its samples move onto the nearest",
         {DegreeBox{6.2504, 45.5, 6.5, 45.7496}, std::nullopt, std::nullopt},
         {srtmTile(6, 46)},
         {6.25, 45.75, kSrtmSpacing, 301, 301}},
        // West 0.7 of a spacing east of a sample, north 0.3 north of one:
        // neither truncating nor rounding down nor up gives both. Its west
        // is no float: the grid stays on the input's samples all the same.
        {"bounds further from their samples move onto the nearest too",
         {DegreeBox{6.25 + 0.7 * kSrtmSpacing, 45.5, 6.5, 45.75 + 0.3 * kSrtmSpacing}, std::nullopt, std::nullopt},
         {srtmTile(6, 46)},
         {6.25 + kSrtmSpacing, 45.75, kSrtmSpacing, 300, 301}},
        {"a size is the largest: the rows decide, the columns shrink to the area",
         {DegreeBox{6, 45, 7, 46}, std::nullopt, std::pair<std::int64_t, std::int64_t>{101, 51}},
         {srtmTile(6, 46)},
         {6, 46, 0.02, 51, 51}},
        {"a size whose columns decide, the rows shrinking",
         {DegreeBox{6, 45, 7, 45.5}, std::nullopt, std::pair<std::int64_t, std::int64_t>{11, 11}},
         {srtmTile(6, 46)},
         {6, 45.5, 0.1, 11, 6}},
        // A grid on no input's samples starts at the floats the header
        // gives back, 2.4e-6 degrees north of -89.94 here.
        {"a size never puts a row past the pole",
         {DegreeBox{0, -90, 1, -89.94}, std::nullopt, std::pair<std::int64_t, std::int64_t>{11, 11}},
         {srtmTile(6, 46)},
         {0, static_cast<float>(-89.94), 0.1, 11, 1}},
        {"bounds at the north pole move onto the input's nearest sample south of it",
         {DegreeBox{0, 89, 1, 90}, std::nullopt, std::nullopt},
         {{{-0.05, 88.89, 1.05, 89.99}, 0.1, std::pair{0.0, 89.94}}},
         {0, 89.94, 0.1, 11, 10}},
        {"a spacing never puts a row past the pole",
         {DegreeBox{0, -90, 1, -89.94}, 0.1, std::nullopt},
         {srtmTile(6, 46)},
         {0, static_cast<float>(-89.94), 0.1, 11, 1}},
        {"bounds at another spacing than the input's start at the header's floats",
         {DegreeBox{6.2, 45.2, 6.4, 45.4}, 0.5 / 3600, std::nullopt},
         {srtmTile(6, 46)},
         {static_cast<float>(6.2), static_cast<float>(45.4), 0.5 / 3600, 1441, 1441}},
        {"two tiles side by side", {}, {srtmTile(6, 46), srtmTile(7, 46)}, {6, 46, kSrtmSpacing, 2401, 1201}},
        {"tiles on both sides of 180 degrees: the narrow matrix across it",
         {},
         {srtmTile(179, 1), srtmTile(-180, 1)},
         {179, 1, kSrtmSpacing, 2401, 1201}},
        {"an input georeferenced past the north pole: rows from the pole on",
         {},
         {{{-0.05, 88.95, 1.05, 91.05}, 0.1, std::pair{0.0, 91.0}}},
         {0, 90, 0.1, 11, 11}},
        {"a coarse and a fine input: the finer spacing",
         {},
         {srtmTile(6, 46), {{5.95, 44.95, 7.05, 46.05}, 0.1, std::pair{6.0, 46.0}}},
         {6, 46, kSrtmSpacing, 1201, 1201}},
        {"counts beyond any use stop at 2^31",
         {DegreeBox{-180, -90, 180, 90}, 1e-9, std::nullopt},
         {srtmTile(6, 46)},
         {-180, 90, 1e-9, 2147483648, 2147483648}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatrixGrid grid = chooseMatrixGrid(c.request, c.sources);
        // The tolerance has to stay far below 2.4e-6 degrees, the distance between -89.94 and its
        // nearest float; otherwise the cases that expect the header's floats would pass without
        // them.
        EXPECT_NEAR(grid.west, c.expected.west, 1e-9);
        EXPECT_NEAR(grid.north, c.expected.north, 1e-9);
        // Much tighter than for positions, because an error in the spacing adds up over the grid:
        // 1e-15 over 2400 steps is still only 2.4e-12 degrees.
        EXPECT_NEAR(grid.spacing, c.expected.spacing, 1e-15);
        EXPECT_EQ(grid.columns, c.expected.columns);
        EXPECT_EQ(grid.rows, c.expected.rows);
    }
}

TEST(MatrixGridTest, InputSamplesLieOnTheGridOnlyAtItsSpacingAndOnItsSamples)
{
    // Starts 300 steps east and 300 south of the tile's first sample at (6, 46). That sample lies
    // outside the grid, yet the two still share their samples.
    MatrixGrid grid{6.25, 45.75, kSrtmSpacing, 301, 301};
    EXPECT_TRUE(grid.holdsSamplesOf(kSrtmSpacing, {6, 46}));
    // The same spacing and sample reached by other arithmetic, from typed seconds and from pixel
    // edges. The last bits may differ, so an exact comparison would not do.
    EXPECT_TRUE(
        grid.holdsSamplesOf(3.0 / 3600, {5.999583333333334 + kSrtmSpacing / 2, 46.000416666666666 - kSrtmSpacing / 2}));
    EXPECT_FALSE(grid.holdsSamplesOf(kSrtmSpacing, {6 + kSrtmSpacing / 2, 46})) << "half a sample off";
    EXPECT_FALSE(grid.holdsSamplesOf(kSrtmSpacing * 2, {6, 46})) << "another spacing";
}

// An input at the grid's spacing of `columns` x `rows` samples, and which of
// them the grid takes as they are.
struct PlacementCase {
    const char* what;
    std::optional<std::pair<double, double>> sampleCentre;  // its north-west sample's
    std::int64_t columns;
    std::int64_t rows;
    // No value means the samples cannot be copied at all; an empty SamplesOnGrid means they are
    // aligned with the grid but none falls inside it.
    std::optional<SamplesOnGrid> expected;
};

TEST(MatrixGridTest, CopiesOnlyTheInputSamplesThatFallInsideIt)
{
    MatrixGrid grid{6.25, 45.75, 0.05, 6, 6};  // 6.25..6.5 E, 45.5..45.75 N
    // From 6.0 to the grid's west at 6.25 there are 5 steps of 0.05, so copying starts at source
    // column 5 and grid column 0. An input starting at 6.45 lands on grid column 4, which leaves
    // room for 2 of its 5 columns.
    const std::vector<PlacementCase> cases = {
        {"inside, from the grid's second sample", std::pair{6.3, 45.7}, 3, 2, SamplesOnGrid{0, 0, 1, 1, 3, 2}},
        {"beyond its north-west corner", std::pair{6.0, 46.0}, 21, 21, SamplesOnGrid{5, 5, 0, 0, 6, 6}},
        {"beyond its south-east corner", std::pair{6.45, 45.55}, 5, 5, SamplesOnGrid{0, 0, 4, 4, 2, 2}},
        {"east of it", std::pair{7.0, 45.75}, 3, 3, SamplesOnGrid{}},
        {"half a sample off", std::pair{6.275, 45.75}, 3, 3, std::nullopt},
        {"not on a latitude/longitude grid", std::nullopt, 3, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The footprint's box stays zero: the placement has to follow from the spacing, the sample
        // centre and the counts alone.
        SourceFootprint source{{}, 0.05, c.sampleCentre};
        auto samples = grid.samplesOnGrid(source, c.columns, c.rows);
        ASSERT_EQ(samples.has_value(), c.expected.has_value());
        if (!samples) continue;
        // For an empty block only its emptiness counts; its offsets are not compared.
        ASSERT_EQ(samples->empty(), c.expected->empty());
        if (samples->empty()) continue;
        EXPECT_EQ(samples->sourceColumn, c.expected->sourceColumn);
        EXPECT_EQ(samples->sourceRow, c.expected->sourceRow);
        EXPECT_EQ(samples->gridColumn, c.expected->gridColumn);
        EXPECT_EQ(samples->gridRow, c.expected->gridRow);
        EXPECT_EQ(samples->columns, c.expected->columns);
        EXPECT_EQ(samples->rows, c.expected->rows);
    }
}

}  // namespace
}  // namespace terrafold::dem
