#pragma once

// The conversion as a module of its own, terrafold-dem.so: GDAL and the
// hundred libraries it pulls in are mapped only by a process that converts.
// terrafold-cli loads the module with dlopen when `convert` runs, the
// convert window as it starts; both find its functions by name, and every
// other command starts without GDAL.

#include "dem/conversion.h"
#include "dem/input_coverage.h"

// The names the module exports its entry points under and the front ends
// look them up by; the declarations below take them as their symbols' names.
#define TERRAFOLD_CONVERSION_ENTRY_POINT "terrafold_convert_to_matrix"
#define TERRAFOLD_COVERAGE_ENTRY_POINT "terrafold_describe_input"

// The symbols the module exports: the conversion, and what one input
// covers as the conversion sees it. C linkage gives it a name dlsym can
// find; its parameters stay C++ references to the records of conversion.h,
// which is sound here because the module and the program are built together
// by the same compiler against the same standard library, so both sides lay
// out ConversionOptions, std::function and std::string alike. The module
// hides every other symbol.
extern "C" __attribute__((visibility("default"))) void convertToMatrixEntryPoint(
    const terrafold::dem::ConversionOptions& options, const terrafold::ProgressReport& progress,
    terrafold::dem::ConversionResult& result) __asm__(TERRAFOLD_CONVERSION_ENTRY_POINT);

extern "C" __attribute__((visibility("default"))) void describeInputEntryPoint(
    const std::string& input, terrafold::dem::InputCoverage& coverage) __asm__(TERRAFOLD_COVERAGE_ENTRY_POINT);
