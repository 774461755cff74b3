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

namespace {

// What a run of samples came to, gathered without a branch per sample so
// that the compiler can do many at once, and then added to a summary.
struct RunSummary {
    std::int64_t missing = 0;
    std::int64_t equalToMissingCode = 0;
    std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
    std::int16_t highest = std::numeric_limits<std::int16_t>::min();
};

void addRun(const RunSummary& run, std::int64_t count, HeightSummary& summary)
{
    summary.missingCount += run.missing;
    const std::int64_t valid = count - run.missing;
    if (valid == 0) return;
    if (summary.validCount == 0) {
        summary.lowest = run.lowest;
        summary.highest = run.highest;
    } else {
        summary.lowest = std::min(summary.lowest, run.lowest);
        summary.highest = std::max(summary.highest, run.highest);
    }
    summary.validCount += valid;
    summary.heightsEqualToMissingCode += run.equalToMissingCode;
}

// Samples counted at a time: their counts fit the 16 bits of a sample.
constexpr std::size_t kSamplesPerRun = std::size_t{1} << 15;

// matrixSample for a run of heights, counted, with masks instead of
// branches so that the compiler rounds many float heights at a time (this
// file is compiled assuming no floating-point traps, which lets it select
// between converted values: every height is converted, each within the
// int16 range). Truncating, then stepping away from zero when the dropped
// fraction is a half or more, is the same rounding exactly, as the fraction
// of a height below 2^15 is exact in float and double alike; a finite height
// beyond is held to the int16 range as matrixSample holds it, and NaN or an
// infinite height is no height at all, not the highest one.
template <typename Height>
void convertRun(const Height* heights, std::size_t count, std::int16_t missingCode, std::int16_t* samples,
                HeightSummary& summary)
{
    constexpr std::int32_t kHighest = std::numeric_limits<std::int16_t>::max();
    constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
    const std::int32_t code = missingCode;
    std::int32_t missing = 0;
    std::int32_t equal = 0;
    std::int32_t lowest = kHighest;
    std::int32_t highest = kLowest;
    for (std::size_t i = 0; i < count; ++i) {
        const Height height = heights[i];
        const Height size = std::fabs(height);
        const std::int32_t held = size <= std::numeric_limits<Height>::max() ? -1 : 0;
        const Height edge = height > Height{0} ? Height{32768} : Height{-32768};
        const Height within = size < Height{32768} ? height : edge;
        auto whole = static_cast<std::int32_t>(within);
        const Height fraction = within - static_cast<Height>(whole);
        whole += fraction >= Height{0.5} ? 1 : 0;
        whole -= fraction <= Height{-0.5} ? 1 : 0;
        whole = whole > kHighest ? kHighest : whole;
        whole = whole < kLowest ? kLowest : whole;
        const std::int32_t sample = (whole & held) | (code & ~held);
        samples[i] = static_cast<std::int16_t>(sample);
        missing += 1 + held;
        equal += held & (sample == code ? 1 : 0);
        const std::int32_t forLowest = (sample & held) | (kHighest & ~held);
        lowest = lowest < forLowest ? lowest : forLowest;
        const std::int32_t forHighest = (sample & held) | (kLowest & ~held);
        highest = highest > forHighest ? highest : forHighest;
    }
    addRun({missing, equal, static_cast<std::int16_t>(lowest), static_cast<std::int16_t>(highest)},
           static_cast<std::int64_t>(count), summary);
}

}  // namespace

template <typename Height>
void convertHeights(std::span<const Height> heights, std::int16_t missingCode, std::span<std::int16_t> samples,
                    HeightSummary& summary)
{
    for (std::size_t start = 0; start < heights.size(); start += kSamplesPerRun) {
        const std::size_t count = std::min(kSamplesPerRun, heights.size() - start);
        convertRun(heights.data() + start, count, missingCode, samples.data() + start, summary);
    }
}

void copySamples(std::span<const std::int16_t> heights, std::optional<std::int16_t> voidCode, std::int16_t missingCode,
                 std::span<std::int16_t> samples, HeightSummary& summary)
{
    // Masks of all ones or none, 16 bits wide like the samples, so that the
    // compiler takes many samples at a time: it does not with branches, nor
    // with counts of another width.
    constexpr std::int16_t kAbove = std::numeric_limits<std::int16_t>::max();
    constexpr std::int16_t kBelow = std::numeric_limits<std::int16_t>::min();
    const std::int16_t code = voidCode.value_or(0);
    const std::int16_t codeMask = voidCode ? std::int16_t{-1} : std::int16_t{0};
    for (std::size_t start = 0; start < heights.size(); start += kSamplesPerRun) {
        const std::size_t count = std::min(kSamplesPerRun, heights.size() - start);
        const std::int16_t* from = heights.data() + start;
        std::int16_t* to = samples.data() + start;
        std::uint16_t missing = 0;
        std::uint16_t equal = 0;
        std::int16_t lowest = kAbove;
        std::int16_t highest = kBelow;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int16_t sample = from[i];
            const auto isVoid = static_cast<std::int16_t>(-static_cast<std::int16_t>(sample == code) & codeMask);
            const auto isMissingCode = static_cast<std::int16_t>(-static_cast<std::int16_t>(sample == missingCode));
            const auto kept = static_cast<std::int16_t>(sample & ~isVoid);
            to[i] = static_cast<std::int16_t>(kept | (missingCode & isVoid));
            missing = static_cast<std::uint16_t>(missing - isVoid);
            equal = static_cast<std::uint16_t>(equal - (isMissingCode & ~isVoid));
            lowest = std::min(lowest, static_cast<std::int16_t>(kept | (kAbove & isVoid)));
            highest = std::max(highest, static_cast<std::int16_t>(kept | (kBelow & isVoid)));
        }
        addRun({missing, equal, lowest, highest}, static_cast<std::int64_t>(count), summary);
    }
}

void fillMissingSamples(std::int16_t missingCode, std::span<std::int16_t> samples, HeightSummary& summary)
{
    std::fill(samples.begin(), samples.end(), missingCode);
    summary.missingCount += static_cast<std::int64_t>(samples.size());
}

void laySamples(std::span<const LaidHeights> layers, std::int16_t missingCode, std::span<std::int16_t> samples,
                HeightSummary& summary)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        bool laid = false;
        for (auto layer = layers.rbegin(); layer != layers.rend() && !laid; ++layer) {
            const std::int16_t height = layer->heights[i];
            if (layer->voidCode && height == *layer->voidCode) continue;
            samples[i] = height;
            countHeight(height, missingCode, summary);
            laid = true;
        }
        if (!laid) {
            samples[i] = missingCode;
            ++summary.missingCount;
        }
    }
}

template void convertHeights<float>(std::span<const float>, std::int16_t, std::span<std::int16_t>, HeightSummary&);
template void convertHeights<double>(std::span<const double>, std::int16_t, std::span<std::int16_t>, HeightSummary&);

}  // namespace terrafold::dem
