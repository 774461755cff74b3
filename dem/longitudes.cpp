#include "dem/longitudes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace terrafold::dem {
namespace {

constexpr double kHalfTurn = kFullTurn / 2;
// More turns than this would take an input far wider than the globe: a
// broken georeference.
constexpr double kMostTurns = 4;

double normalisedWest(double west) { return west - kFullTurn * std::floor((west + kHalfTurn) / kFullTurn); }

LongitudeRange plainUnion(const std::vector<LongitudeRange>& ranges)
{
    LongitudeRange all = ranges.front();
    for (const auto& range : ranges) {
        all.west = std::min(all.west, range.west);
        all.east = std::max(all.east, range.east);
    }
    return all;
}

// The narrowest range that holds all of `ranges` on the circle: the one that
// leaves out the widest gap between them. Nothing when no gap is wider than
// a spacing, the ranges wrapping the whole globe.
std::optional<LongitudeRange> narrowestArc(const std::vector<LongitudeRange>& ranges, double spacing)
{
    std::vector<LongitudeRange> onCircle;
    for (const auto& range : ranges) {
        double west = normalisedWest(range.west);
        onCircle.push_back({west, west + range.width()});
    }
    std::sort(onCircle.begin(), onCircle.end(),
              [](const LongitudeRange& a, const LongitudeRange& b) { return a.west < b.west; });
    // What reaches past a whole turn covers the start of the circle again.
    double reach = onCircle.front().east - kFullTurn;
    for (const auto& range : onCircle) reach = std::max(reach, range.east - kFullTurn);
    double widestGap = 0;
    double gapEnd = onCircle.front().west;
    for (const auto& range : onCircle) {
        if (range.west - reach > widestGap) {
            widestGap = range.west - reach;
            gapEnd = range.west;
        }
        reach = std::max(reach, range.east);
    }
    if (widestGap <= spacing * (1 + kSameSample)) return std::nullopt;
    double west = normalisedWest(gapEnd);
    return LongitudeRange{west, west + kFullTurn - widestGap};
}

}  // namespace

std::vector<double> turnsOnto(const LongitudeRange& moved, const LongitudeRange& fixed)
{
    // A turn k shares longitudes when moved.west + k * 360 < fixed.east and
    // fixed.west < moved.east + k * 360.
    double first = std::floor((fixed.west - moved.east) / kFullTurn) + 1;
    double last = std::ceil((fixed.east - moved.west) / kFullTurn) - 1;
    std::vector<double> turns;
    if (!(first <= last)) return turns;
    // Wider than the globe several times over, it covers the other at any of
    // these turns: one is enough, its own longitudes where it can be.
    if (last - first >= kMostTurns) return {std::clamp(0.0, first, last) * kFullTurn};
    for (double turn = first; turn <= last; ++turn) turns.push_back(turn * kFullTurn);
    return turns;
}

LongitudeRange spanOfLongitudes(const std::vector<LongitudeRange>& ranges, double spacing)
{
    LongitudeRange plain = plainUnion(ranges);
    if (plain.width() <= kHalfTurn) return plain;
    auto arc = narrowestArc(ranges, spacing);
    if (!arc) {
        if (plain.width() <= kFullTurn) return plain;
        return {plain.west, plain.west + kFullTurn - spacing};
    }
    if (plain.width() > kFullTurn || arc->width() < kHalfTurn) return *arc;
    return plain;
}

}  // namespace terrafold::dem
