/*
 * Checks how blocks of floating-point heights become int16 matrix samples. One test feeds tables
 * of blocks through convertHeights and compares the summary that builds up across the calls. The
 * other converts a single block of awkward values, as float and as double, and compares each
 * sample with what matrixSample gives for the same height, so the block conversion and the single
 * conversion cannot drift apart.
 */
#include "dem/height_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace terrafold::dem {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::int16_t kMissingCode = -9999;

// Blocks of heights converted one after the other into one summary, as the
// matrix is written block by block.
struct SummaryCase {
    const char* what;
    std::vector<std::vector<double>> blocks;
    HeightSummary expected;
};

TEST(HeightSamplesTest, SummaryHoldsTheLowestAndHighestHeightAndTheCounts)
{
    const std::vector<SummaryCase> cases = {
        // {valid, missing, heights equal to the missing code, lowest, highest}
        {"every height above 0", {{120.4, 300, 250}}, {3, 0, 0, 120, 300}},
        {"every height below 0", {{-20, -7.6, -400}}, {3, 0, 0, -400, -8}},
        {"voids before the first height", {{kNaN, kNaN, 55, 60}}, {2, 2, 0, 55, 60}},
        {"over several blocks", {{kNaN}, {700.2}, {650, kNaN}, {699}}, {3, 2, 0, 650, 700}},
        {"a height equal to the missing code", {{-9999.4, 5}}, {2, 0, 1, -9999, 5}},
        {"no height at all", {{kNaN, kNaN}}, {0, 2, 0, 0, 0}},
        {"infinite heights are none", {{kInfinity, 10, -kInfinity}}, {1, 2, 0, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One summary lives through all blocks of a case, so a block must add to it and not
        // restart it. In "over several blocks" the first block leaves no valid height, 700.2 then
        // sets both ends to 700, 650 lowers the lowest, and 699 changes neither.
        HeightSummary summary;
        for (const auto& block : c.blocks) {
            std::vector<std::int16_t> samples(block.size());
            convertHeights(std::span<const double>{block}, kMissingCode, std::span{samples}, summary);
        }
        EXPECT_EQ(summary.validCount, c.expected.validCount);
        EXPECT_EQ(summary.missingCount, c.expected.missingCount);
        EXPECT_EQ(summary.heightsEqualToMissingCode, c.expected.heightsEqualToMissingCode);
        EXPECT_EQ(summary.lowest, c.expected.lowest);
        EXPECT_EQ(summary.highest, c.expected.highest);
    }
}

// Heights at and next to halves, and at and beyond the int16 range, where a
// faster rounding than std::round would go wrong first.
template <typename Height>
std::vector<Height> roundingEdges()
{
    std::vector<Height> edges;
    for (Height base : {Height{0}, Height{1}, Height{2}, Height{1000}, Height{32766}, Height{32767}, Height{32768}}) {
        for (Height offset : {Height{0}, Height{0.5}, Height{-0.5}, Height{0.25}}) {
            for (Height sign : {Height{1}, Height{-1}}) {
                Height height = sign * (base + offset);
                // For 0.5 the neighbour towards zero is the largest value below a half: adding 0.5
                // to it gives exactly 1 in floating point, so rounding by floor(x + 0.5) yields 1
                // where std::round yields 0.
                edges.push_back(height);
                edges.push_back(std::nextafter(height, Height{0}));
                // The limit carries the sign so that this step leads away from zero for negative
                // heights too.
                edges.push_back(std::nextafter(height, std::numeric_limits<Height>::max() * sign));
            }
        }
    }
    edges.push_back(Height{1e9});
    edges.push_back(Height{-1e9});
    edges.push_back(std::numeric_limits<Height>::max());
    edges.push_back(std::numeric_limits<Height>::lowest());
    return edges;
}

template <typename Height>
void expectEveryEdgeAsMatrixSampleRoundsIt()
{
    const auto heights = roundingEdges<Height>();
    std::vector<std::int16_t> samples(heights.size());
    HeightSummary summary;
    convertHeights(std::span<const Height>{heights}, kMissingCode, std::span{samples}, summary);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // Widening a float to double is exact, so both sides round the same height.
        EXPECT_EQ(samples[i], matrixSample(static_cast<double>(heights[i]))) << heights[i];
    }
}

TEST(HeightSamplesTest, BlocksRoundEveryHeightAsTheMatrixDoes)
{
    expectEveryEdgeAsMatrixSampleRoundsIt<float>();
    expectEveryEdgeAsMatrixSampleRoundsIt<double>();
}

}  // namespace
}  // namespace terrafold::dem
