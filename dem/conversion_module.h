#pragma once

// The conversion as a module of its own, terrafold-dem.so (terrafold-dem.dll
// on Windows): GDAL and the libraries it pulls in are mapped only by a
// process that converts. terrafold-cli loads the module with dlopen
// (LoadLibrary) when `convert` runs, the convert window as it starts; both
// find its functions by name, and every other command starts without GDAL.

#include "dem/conversion.h"
#include "dem/input_coverage.h"

// The names the module exports its entry points under and the front ends
// look them up by; the declarations below take them as their symbols' names.
#define TERRAFOLD_CONVERSION_ENTRY_POINT "terrafold_convert_to_matrix"
#define TERRAFOLD_COVERAGE_ENTRY_POINT "terrafold_describe_input"

// Where the module is built, the entry points are exported: a DLL exports
// what is marked so, a shared object what has default visibility.
#if !defined(TERRAFOLD_BUILDING_CONVERSION_MODULE)
#define TERRAFOLD_CONVERSION_EXPORT
#elif defined(_WIN32)
#define TERRAFOLD_CONVERSION_EXPORT __declspec(dllexport)
#else
#define TERRAFOLD_CONVERSION_EXPORT __attribute__((visibility("default")))
#endif

// The symbols the module exports: the conversion, and what one input
// covers as the conversion sees it. C linkage gives them names dlsym and
// GetProcAddress can find; their parameters stay C++ references to the
// records of conversion.h, which is sound here because the module and the
// program are built together by the same compiler against the same standard
// library, so both sides lay out ConversionOptions, std::function and
// std::string alike (on Windows both allocate from the one C runtime DLL, so
// either may free what the other made). The module hides every other
// symbol.
extern "C" TERRAFOLD_CONVERSION_EXPORT void convertToMatrixEntryPoint(
    const terrafold::dem::ConversionOptions& options, const terrafold::ProgressReport& progress,
    terrafold::dem::ConversionResult& result) __asm__(TERRAFOLD_CONVERSION_ENTRY_POINT);

extern "C" TERRAFOLD_CONVERSION_EXPORT void describeInputEntryPoint(
    const std::string& input, terrafold::dem::InputCoverage& coverage) __asm__(TERRAFOLD_COVERAGE_ENTRY_POINT);
