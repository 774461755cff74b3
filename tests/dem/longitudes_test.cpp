/*
 * Checks how longitude ranges given in different conventions, such as -180..180 and 0..360, are
 * brought together. Tables of cases feed two functions: turnsOnto gives the whole turns that make
 * one range meet another, and spanOfLongitudes gives one west-to-east range for a set of inputs.
 * Every case runs under its own trace text, so a failure names the case.
 */
#include "dem/longitudes.h"

#include <gtest/gtest.h>

#include <vector>

namespace terrafold::dem {
namespace {

struct TurnsCase {
    const char* what;
    LongitudeRange moved;
    LongitudeRange fixed;
    // Degrees to add to `moved`, lowest first; the comparison is exact because whole turns are
    // exact in a double. For 0..360 on -180..180, adding -360 reaches the western half and adding
    // 0 the eastern one. Empty means that no turn gives more than a shared edge.
    std::vector<double> turns;
};

TEST(LongitudesTest, InputsMeetTheMatrixAtEveryTurnWhereTheyShareLongitudes)
{
    const std::vector<TurnsCase> cases = {
        {"the same convention", {6, 7}, {6.5, 8}, {0}},
        {"apart", {6, 7}, {8, 9}, {}},
        {"edges that only touch", {6, 7}, {7, 8}, {}},
        {"0..360 on -180..180: both halves", {0, 360}, {-180, 180}, {-360, 0}},
        {"-180..180 on 0..360: both halves", {-180, 180}, {0, 360}, {0, 360}},
        {"a tile east of 180 on a matrix across it", {-180, -179}, {179, 181}, {360}},
        {"a tile west of 180 on the same matrix", {179, 180}, {179, 181}, {0}},
        {"a tile across 180 on a matrix in -180..180: both ends", {179.5, 180.5}, {-180, 180}, {-360, 0}},
        {"a matrix far east", {6, 7}, {726, 727}, {720}},
        {"an input many turns wide: at its own longitudes only", {-1e6, 1e6}, {6, 7}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(turnsOnto(c.moved, c.fixed), c.turns);
    }
}

struct SpanCase {
    const char* what;
    std::vector<LongitudeRange> ranges;
    // East may exceed 180 so that west stays below it: 179..180 with -180..-179 gives 179..181.
    LongitudeRange span;
};

TEST(LongitudesTest, AutomaticAreaCrosses180OnlyWhereThePlainUnionWouldBeMostlyEmpty)
{
    constexpr double kSpacing = 0.01;
    // Across 180, -100..-99 and 99..100 take 99..261, 162 degrees against 200 for the plain union.
    // With 80..81 as the second tile both ways take 181, so the union stays.
    const std::vector<SpanCase> cases = {
        {"neighbours stay as given", {{6, 7}, {7, 8}}, {6, 8}},
        {"a 0..360 grid stays in 0..360", {{0.5, 359.5}}, {0.5, 359.5}},
        {"a grid with both 180s keeps both", {{-180, 180}}, {-180, 180}},
        {"tiles on both sides of 180", {{179, 180}, {-180, -179}}, {179, 181}},
        {"the same in 0..360 longitudes", {{179, 180}, {180, 181}}, {179, 181}},
        {"tiles far apart across 180", {{170, 171}, {-171, -170}}, {170, 190}},
        {"across 180 within less than half the globe", {{-100, -99}, {99, 100}}, {99, 261}},
        {"either way more than half the globe: as given", {{-100, -99}, {80, 81}}, {-100, 81}},
        {"two conventions of the whole globe: one turn", {{-180, 180}, {0, 360}}, {-180, 180 - kSpacing}},
        {"a 0..360 grid and a tile within it given in -180..180", {{0.5, 359.5}, {-10, -9}}, {0.5, 359.5}},
        {"two conventions far apart", {{190, 191}, {-180, -179}}, {-180, -169}},
        {"a tile given west of -180 and one east of 170", {{-200, -199}, {170, 171}}, {160, 171}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LongitudeRange span = spanOfLongitudes(c.ranges, kSpacing);
        EXPECT_NEAR(span.west, c.span.west, 1e-9);
        EXPECT_NEAR(span.east, c.span.east, 1e-9);
    }
}

// Tiles that together go round the globe with no longitude left out: the
// gap between neighbours' facing sample centres is one spacing, which is no
// gap at all. One turn of samples then starts at their plain union's west
// edge.
TEST(LongitudesTest, TilesWrappingTheGlobeGiveOneTurnFromTheirWestEdge)
{
    constexpr double kSpacing = 1;
    // In the first case a full turn from -10.5 ends at 349.5, which would repeat the first sample,
    // so the last one is a spacing earlier, at 348.5.
    const std::vector<SpanCase> cases = {
        {"two tiles, the eastern one reaching a sample past a turn", {{-10.5, 169.5}, {170.5, 350.5}}, {-10.5, 348.5}},
        {"three tiles, the last across 180", {{-179.5, -0.5}, {0.5, 90.5}, {91.5, 181.5}}, {-179.5, 179.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LongitudeRange span = spanOfLongitudes(c.ranges, kSpacing);
        EXPECT_NEAR(span.west, c.span.west, 1e-9);
        EXPECT_NEAR(span.east, c.span.east, 1e-9);
    }
}

}  // namespace
}  // namespace terrafold::dem
