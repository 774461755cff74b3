#pragma once

#include <cstdint>
#include <filesystem>

#include "core/operation_result.h"

namespace terrafold::cli {

// The 16-bit greyscale PNG heightmap (png16) as export and import offer it:
// the core's libpng codec (png16_format_libpng.cpp) or, in a build without
// libpng (the Windows build), a refusal that says so in one line
// (png16_format_unavailable.cpp).

// Added to --help where the format is named; empty where the build has it.
extern const char* const kPng16BuildNote;

OperationResult exportPng16(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows,
                            const std::filesystem::path& pngPath, const ProgressReport& progress);

OperationResult importPng16(const std::filesystem::path& pngPath, const std::filesystem::path& matrixPath,
                            std::int32_t columns, std::int32_t rows, const ProgressReport& progress);

}  // namespace terrafold::cli
