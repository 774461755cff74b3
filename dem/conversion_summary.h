#pragma once

// What a finished conversion tells its user, in the same words on the
// command line and in the convert window: the summary of the matrix written
// and the warnings about what it holds.

#include <string>
#include <vector>

#include "dem/conversion.h"

namespace terrafold::dem {

// A warning about the matrix written: its subject (the matrix's name) and
// the sentence that follows it.
struct ConversionWarning {
    std::string subject;
    std::string message;
};

// The lines that tell what was written: the files, the size, the spacing,
// the bounds, the heights, the voids filled and the missing samples, each
// ending in a newline.
std::string conversionSummary(const ConversionOptions& options, const ConversionResult& result);

// What the matrix written cannot do or may not mean: too wide for the
// editable bitmap, heights that read as missing, no height at all.
std::vector<ConversionWarning> conversionWarnings(const ConversionOptions& options, const ConversionResult& result);

}  // namespace terrafold::dem
