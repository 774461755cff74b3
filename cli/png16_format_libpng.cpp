/*
 * Hands both directions of png16 straight to the core's heightmap functions, so results and
 * progress calls pass through unchanged.
 */
#include "cli/png16_format.h"
#include "core/png_heightmap_export.h"
#include "core/png_heightmap_import.h"

namespace terrafold::cli {

OperationResult exportPng16(const std::filesystem::path& matrixPath, std::int32_t columns, std::int32_t rows,
                            const std::filesystem::path& pngPath, const ProgressReport& progress)
{
    return exportPngHeightmapFile(matrixPath, columns, rows, pngPath, progress);
}

OperationResult importPng16(const std::filesystem::path& pngPath, const std::filesystem::path& matrixPath,
                            std::int32_t columns, std::int32_t rows, const ProgressReport& progress)
{
    // The braces value-initialise the parameter between rows and progress, for which importPng16
    // takes nothing from its caller.
    return importPngHeightmapFile(pngPath, matrixPath, columns, rows, {}, progress);
}

}  // namespace terrafold::cli
