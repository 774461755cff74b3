// The entry points of terrafold-dem.so: the conversion and an input's
// coverage, behind the names the front ends look up.
#include "dem/conversion_module.h"

extern "C" void convertToMatrixEntryPoint(const terrafold::dem::ConversionOptions& options,
                                          const terrafold::ProgressReport& progress,
                                          terrafold::dem::ConversionResult& result)
{
    result = terrafold::dem::convertToMatrix(options, progress);
}

extern "C" void describeInputEntryPoint(const std::string& input, terrafold::dem::InputCoverage& coverage)
{
    coverage = terrafold::dem::describeInput(input);
}
