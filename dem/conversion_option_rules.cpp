/*
 * Tests option values with plain comparisons and answers in words, keeping no state, so the checks
 * run in any order. Several comparisons are written in the negated form, which refuses NaN along
 * with values out of range. The rest turns a number into text for the refusals, compares a grid
 * with the largest loadable size and settles the thread count.
 */
#include "dem/conversion_option_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <thread>

#include "core/matrix_loading.h"
#include "dem/conversion.h"

namespace terrafold::dem {

std::string boundsProblem(const DegreeBox& bounds)
{
    // Tested first, so that NaN or an infinity gets these words and not those of a later
    // comparison.
    for (double value : {bounds.west, bounds.south, bounds.east, bounds.north}) {
        if (!std::isfinite(value)) return "every value must be a finite number of degrees";
    }
    // An area across the 180th meridian is written with its east beyond 180: 170 to 190 passes,
    // 170 to -170 is refused.
    if (!(bounds.west < bounds.east)) return "west must be less than east";
    if (!(bounds.south < bounds.north)) return "south must be less than north";
    // South is already known to be below north, so one test at each end covers both latitudes.
    if (bounds.south < -90 || bounds.north > 90) return "latitudes lie between -90 and 90";
    if (bounds.east - bounds.west > 360) return "spans more than 360 degrees of longitude";
    return {};
}

std::string spacingProblem(double arcSeconds)
{
    if (!(arcSeconds > 0) || !std::isfinite(arcSeconds)) return "must be a number of arc seconds above 0";
    return {};
}

std::string sizeProblem(std::int64_t columns, std::int64_t rows)
{
    if (columns < 2 || rows < 2) return kTooFewSamples;
    return {};
}

// NaN fails both comparisons.
std::string fillDistanceProblem(double samples)
{
    if (!(samples >= kLeastFillDistance && samples <= kLargestFillDistance)) {
        return "must be a number of samples from " + shortestNumberText(kLeastFillDistance) + " to " +
               shortestNumberText(kLargestFillDistance);
    }
    return {};
}

std::string threadsProblem(long long threads)
{
    if (threads < 1 || threads > kMostThreads)
        return "must be a whole number from 1 to " + std::to_string(kMostThreads);
    return {};
}

std::string shortestNumberText(double value)
{
    // The longest shortest form of a double has 24 characters, so 32 hold it; to_chars writes no
    // terminator, hence the string built from two pointers.
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

bool loadCanHold(const MatrixGrid& grid) { return grid.sampleCount() <= kMaxLoadableSamples; }

int threadCount(const ConversionOptions& options)
{
    if (options.threads > 0) return options.threads;
    // hardware_concurrency may give 0 when the number is unknown, and a conversion needs at least
    // one thread.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace terrafold::dem
