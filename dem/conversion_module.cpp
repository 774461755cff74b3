// The entry point of terrafold-dem.so: the conversion, behind the one name
// the command line looks up.
#include "dem/conversion_module.h"

extern "C" void convertToMatrixEntryPoint(const terrafold::dem::ConversionOptions& options,
                                          const terrafold::ProgressReport& progress,
                                          terrafold::dem::ConversionResult& result)
{
    result = terrafold::dem::convertToMatrix(options, progress);
}
