#pragma once

// The conversion as a module of its own, terrafold-dem.so (terrafold-dem.dll
// on Windows): GDAL and the libraries it pulls in are mapped only by a
// process that converts. terrafold-cli loads the module with dlopen
// (LoadLibrary) when `convert` runs and finds this one function by name;
// every other command starts without GDAL.

#include "dem/conversion.h"

// The name the module exports its entry point under and the command line
// looks it up by; the declaration below takes it as its symbol's name.
#define TERRAFOLD_CONVERSION_ENTRY_POINT "terrafold_convert_to_matrix"

// Where the module is built, the entry point is exported: a DLL exports
// what is marked so, a shared object what has default visibility.
#if !defined(TERRAFOLD_BUILDING_CONVERSION_MODULE)
#define TERRAFOLD_CONVERSION_EXPORT
#elif defined(_WIN32)
#define TERRAFOLD_CONVERSION_EXPORT __declspec(dllexport)
#else
#define TERRAFOLD_CONVERSION_EXPORT __attribute__((visibility("default")))
#endif

// The one symbol the module exports. C linkage gives it a name dlsym and
// GetProcAddress can find; its parameters stay C++ references to the
// records of conversion.h, which is sound here because the module and the
// program are built together by the same compiler against the same standard
// library, so both sides lay out ConversionOptions, std::function and
// std::string alike (on Windows both allocate from the one C runtime DLL, so
// either may free what the other made). The module hides every other
// symbol.
extern "C" TERRAFOLD_CONVERSION_EXPORT void convertToMatrixEntryPoint(
    const terrafold::dem::ConversionOptions& options, const terrafold::ProgressReport& progress,
    terrafold::dem::ConversionResult& result) __asm__(TERRAFOLD_CONVERSION_ENTRY_POINT);
