#pragma once

// Finding and loading terrafold-dem.so (terrafold-dem.dll on Windows), the
// module that holds the conversion and GDAL, only when a front end
// converts: terrafold-cli's `convert` and the convert window.

#include <string>

#include "dem/conversion_module.h"

namespace terrafold::dem {

using ConversionEntryPoint = decltype(&convertToMatrixEntryPoint);
using CoverageEntryPoint = decltype(&describeInputEntryPoint);

// The conversion found in the module, or why it could not be.
struct LoadedConversion {
    ConversionEntryPoint convert = nullptr;
    CoverageEntryPoint describe = nullptr;
    std::string problem;  // "MODULE PATH: what the loader said"

    explicit operator bool() const { return convert != nullptr && describe != nullptr; }
};

// Loads the conversion module from a place fixed relative to the running
// program: the program's own folder (the build tree), else the library
// folder it is installed beside. The working directory and the environment
// play no part, so no outside input chooses code to run. The module stays
// loaded until the process ends. On Windows, where the module is installed
// beside the program, the program's folder is the only place tried.
LoadedConversion loadConversionModule();

}  // namespace terrafold::dem
