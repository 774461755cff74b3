#pragma once

#include <cstdint>
#include <filesystem>

#include "core/operation_result.h"

namespace terrafold::cli {

// The 16-bit greyscale PNG heightmap (png16) as export and import offer it:
// the core's libpng codec (png16_format_libpng.cpp), on every system.

OperationResult exportPng16(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows,
                            const std::filesystem::path& pngPath, const ProgressReport& progress);

OperationResult importPng16(const std::filesystem::path& pngPath, const std::filesystem::path& matrixPath,
                            std::int32_t columns, std::int32_t rows, const ProgressReport& progress);

}  // namespace terrafold::cli
