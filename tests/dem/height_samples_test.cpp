/*
 * Feeds blocks of heights through convertHeights and checks what comes out: the int16 samples and
 * the running summary. The summary is handed on from block to block, so its counts and extremes
 * cover all the blocks so far. One test compares summaries with values worked out by hand, the
 * other compares samples with matrixSample, which rounds one height at a time. Both run for float
 * and double.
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
// Lies within the int16 range, so a real height can round to it; the summary counts such heights
// separately.
constexpr std::int16_t kMissingCode = -9999;

// Blocks of heights converted one after the other into one summary, as the
// matrix is written block by block.
struct SummaryCase {
    const char* what;
    std::vector<std::vector<double>> blocks;
    HeightSummary expected;
};

// More heights than are counted at a time, a void every third, one of them
// equal to the missing code far from either end.
std::vector<double> longBlock()
{
    // Indices 0, 3, ... 69999 are voids, 23334 of them, which leaves 46666 heights. Index 40000 is
    // no multiple of 3, so the -9999 replaces a height and both counts stay as they are.
    std::vector<double> heights(70000);
    for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = i % 3 == 0 ? kNaN : 100;
    heights[40000] = -9999;
    return heights;
}

template <typename Height>
HeightSummary summaryOf(const std::vector<std::vector<double>>& blocks)
{
    HeightSummary summary;
    for (const auto& block : blocks) {
        const std::vector<Height> heights(block.begin(), block.end());
        std::vector<std::int16_t> samples(heights.size());
        convertHeights(std::span<const Height>{heights}, kMissingCode, std::span{samples}, summary);
    }
    return summary;
}

void expectSummary(const HeightSummary& summary, const HeightSummary& expected)
{
    EXPECT_EQ(summary.validCount, expected.validCount);
    EXPECT_EQ(summary.missingCount, expected.missingCount);
    EXPECT_EQ(summary.heightsEqualToMissingCode, expected.heightsEqualToMissingCode);
    EXPECT_EQ(summary.lowest, expected.lowest);
    EXPECT_EQ(summary.highest, expected.highest);
}

TEST(HeightSamplesTest, SummaryHoldsTheLowestAndHighestHeightAndTheCounts)
{
    // The extremes are those of the rounded and limited samples: -7.6 gives a highest of -8, and
    // 32767.5 gives 32767. A height of -9999.4 becomes -9999 and counts both as valid and as equal
    // to the missing code. Without a single height both extremes are 0.
    const std::vector<SummaryCase> cases = {
        // {valid, missing, heights equal to the missing code, lowest, highest}
        {"every height above 0", {{120.4, 300, 250}}, {3, 0, 0, 120, 300}},
        {"every height below 0", {{-20, -7.6, -400}}, {3, 0, 0, -400, -8}},
        {"voids before the first height", {{kNaN, kNaN, 55, 60}}, {2, 2, 0, 55, 60}},
        {"over several blocks", {{kNaN}, {700.2}, {650, kNaN}, {699}}, {3, 2, 0, 650, 700}},
        {"a height equal to the missing code", {{-9999.4, 5}}, {2, 0, 1, -9999, 5}},
        {"no height at all", {{kNaN, kNaN}}, {0, 2, 0, 0, 0}},
        {"infinite heights are none", {{kInfinity, 10, -kInfinity}}, {1, 2, 0, 10, 10}},
        {"heights beyond the int16 range", {{1e6, -1e6, 32767.5}}, {3, 0, 0, -32768, 32767}},
        {"more heights in a block than are counted at a time", {longBlock()}, {46666, 23334, 1, -9999, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends this trace before the float run, so a failure there is not
            // labelled double as well.
            SCOPED_TRACE("double");
            expectSummary(summaryOf<double>(c.blocks), c.expected);
        }
        SCOPED_TRACE("float");
        expectSummary(summaryOf<float>(c.blocks), c.expected);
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
                edges.push_back(height);
                // The neighbour just below a half is where adding 0.5 and cutting off fails: in
                // float, 0.49999997 + 0.5 gives 1, though the height rounds to 0.
                edges.push_back(std::nextafter(height, Height{0}));
                // Steps away from 0, except for base 0 with offset -0.5, where height and sign are
                // opposed; offset 0.5 supplies those outer neighbours.
                edges.push_back(std::nextafter(height, std::numeric_limits<Height>::max() * sign));
            }
        }
    }
    edges.push_back(Height{1e9});
    edges.push_back(Height{-1e9});
    // Too large for any standard integer type, and C++ leaves such a conversion undefined, so a
    // height has to be limited before it is converted.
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
        // Widening a float to double is exact, so both roundings start from the same value.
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
