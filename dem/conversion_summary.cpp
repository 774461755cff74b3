/*
 * Puts a finished conversion's options and result into words. Both functions read the same two
 * structures and change neither: one streams the facts as lines of text, the other compares the
 * counts and sizes with limits and collects a sentence for each that is exceeded. The paths come
 * from the options and the result, the numbers from the grid and the height summary.
 */
#include "dem/conversion_summary.h"

#include <sstream>

#include "core/formats/editable_bitmap.h"
#include "core/io/utf8_paths.h"
#include "dem/arc_seconds.h"
#include "dem/matrix_header_text.h"

namespace terrafold::dem {

std::string conversionSummary(const ConversionOptions& options, const ConversionResult& result)
{
    const auto& grid = result.grid;
    std::ostringstream text;
    // The classic locale keeps a global locale's digit grouping and decimal comma out of the
    // numbers.
    text.imbue(std::locale::classic());
    // Spacing and bounds are narrowed to float before they become text, which drops the noise of
    // double arithmetic: 0.30000000000000004 becomes the same float as 0.3.
    text << "wrote " << utf8FromPath(options.matrixPath) << " and " << utf8FromPath(result.headerPath) << ": "
         << grid.columns << " columns x " << grid.rows << " rows, "
         << exactFloatText(static_cast<float>(grid.spacing * kArcSecondsPerDegree)) << " arc seconds apart\n"
         << "bounds (sample centres): west " << exactFloatText(static_cast<float>(grid.west)) << ", south "
         << exactFloatText(static_cast<float>(grid.south())) << ", east "
         << exactFloatText(static_cast<float>(grid.east())) << ", north "
         << exactFloatText(static_cast<float>(grid.north)) << "\n"
         << "heights " << result.heights.lowest << " to " << result.heights.highest << "\n";
    // Printed for a count of 0 too, so that a filling that found nothing still shows.
    if (options.fillVoids) text << "voids filled: " << result.filledCount << "\n";
    text << "missing samples (" << options.missingCode << "): " << result.heights.missingCount << "\n";
    return text.str();
}

// The tests are independent, so one matrix can draw several warnings, in this order; an empty list
// means there is nothing to warn of.
std::vector<ConversionWarning> conversionWarnings(const ConversionOptions& options, const ConversionResult& result)
{
    std::vector<ConversionWarning> warnings;
    std::string name = utf8FromPath(options.matrixPath);
    // One side over the limit is enough; a side exactly at it draws no warning.
    if (result.grid.columns > kLargestEditablePictureSide || result.grid.rows > kLargestEditablePictureSide) {
        warnings.push_back({name, "wider or taller than " + std::to_string(kLargestEditablePictureSide) +
                                      " samples: the editable bitmap cannot carry it whole"});
    }
    if (result.heights.heightsEqualToMissingCode > 0) {
        warnings.push_back({name, std::to_string(result.heights.heightsEqualToMissingCode) +
                                      " heights equal the missing code " + std::to_string(options.missingCode) +
                                      " and will read as missing; choose another --missing"});
    }
    if (result.heights.validCount == 0) warnings.push_back({name, "no sample has a height"});
    return warnings;
}

}  // namespace terrafold::dem
