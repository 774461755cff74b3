#include "dem/height_samples.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace terrafold::dem {

std::int16_t matrixSample(double height)
{
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(std::round(height), lowest, highest));
}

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
        std::int16_t sample = matrixSample(heights[i]);
        samples[i] = sample;
        if (summary.validCount == 0) summary.lowest = summary.highest = sample;
        summary.lowest = std::min(summary.lowest, sample);
        summary.highest = std::max(summary.highest, sample);
        ++summary.validCount;
        if (sample == missingCode) ++summary.heightsEqualToMissingCode;
    }
}

template void convertHeights<float>(std::span<const float>, std::int16_t, std::span<std::int16_t>, HeightSummary&);
template void convertHeights<double>(std::span<const double>, std::int16_t, std::span<std::int16_t>, HeightSummary&);

}  // namespace terrafold::dem
