#include "dem/height_samples.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace terrafold::dem {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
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

}  // namespace
}  // namespace terrafold::dem
