#include "dem/height_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace terrafold::dem {

// Half away from zero, worked out from the exact fraction rather than left
// to std::round: MinGW-w64's gives 1 for the double just below a half
// (0.49999999999999994), where glibc's gives 0, so the Windows build would
// write other samples than the Linux one.
std::int16_t matrixSample(double height)
{
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    double whole = std::trunc(height);
    const double fraction = height - whole;
    if (fraction >= 0.5) whole += 1;
    if (fraction <= -0.5) whole -= 1;
    return static_cast<std::int16_t>(std::clamp(whole, lowest, highest));
}

namespace {

// matrixSample without a library call per sample: truncating, then stepping
// away from zero when the dropped fraction is a half or more, is the same
// rounding exactly, as the fraction of a height below 2^15 is exact in
// float and double alike.
template <typename Height>
std::int16_t roundedSample(Height height)
{
    if (!(std::fabs(height) < Height{32768})) return matrixSample(static_cast<double>(height));
    auto whole = static_cast<std::int32_t>(height);
    const Height fraction = height - static_cast<Height>(whole);
    whole += static_cast<std::int32_t>(fraction >= Height{0.5}) - static_cast<std::int32_t>(fraction <= Height{-0.5});
    return static_cast<std::int16_t>(std::clamp(whole, -32768, 32767));
}

// One sample that holds a height, in the summary of the heights.
void countHeight(std::int16_t sample, std::int16_t missingCode, HeightSummary& summary)
{
    if (summary.validCount == 0) summary.lowest = summary.highest = sample;
    summary.lowest = std::min(summary.lowest, sample);
    summary.highest = std::max(summary.highest, sample);
    ++summary.validCount;
    if (sample == missingCode) ++summary.heightsEqualToMissingCode;
}

}  // namespace

template <typename Height>
void convertHeights(std::span<const Height> heights, std::int16_t missingCode, std::span<std::int16_t> samples,
                    HeightSummary& summary)
{
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // An infinite height is no height at all, not the highest one.
        if (!std::isfinite(heights[i])) {
            samples[i] = missingCode;
            ++summary.missingCount;
            continue;
        }
        const std::int16_t sample = roundedSample(heights[i]);
        samples[i] = sample;
        countHeight(sample, missingCode, summary);
    }
}

void copySamples(std::span<const std::int16_t> heights, std::optional<std::int16_t> voidCode, std::int16_t missingCode,
                 std::span<std::int16_t> samples, HeightSummary& summary)
{
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const std::int16_t sample = heights[i];
        if (voidCode && sample == *voidCode) {
            samples[i] = missingCode;
            ++summary.missingCount;
            continue;
        }
        samples[i] = sample;
        countHeight(sample, missingCode, summary);
    }
}

void copyComposedSamples(std::span<const std::int32_t> heights, std::int32_t noHeight, std::int16_t missingCode,
                         std::span<std::int16_t> samples, HeightSummary& summary)
{
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (heights[i] == noHeight) {
            samples[i] = missingCode;
            ++summary.missingCount;
            continue;
        }
        const auto sample = static_cast<std::int16_t>(heights[i]);
        samples[i] = sample;
        countHeight(sample, missingCode, summary);
    }
}

template void convertHeights<float>(std::span<const float>, std::int16_t, std::span<std::int16_t>, HeightSummary&);
template void convertHeights<double>(std::span<const double>, std::int16_t, std::span<std::int16_t>, HeightSummary&);

}  // namespace terrafold::dem
