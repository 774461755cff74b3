// png16 in a build without libpng: the format is refused before any file is
// written, with the PNG's name and why. No codec is written by hand to fill
// the gap.
#include <algorithm>
#include <array>
#include <fstream>

#include "cli/png16_format.h"
#include "core/formats/png_heightmap.h"
#include "core/io/utf8_paths.h"

namespace terrafold::cli {
namespace {
constexpr char kPng16Unavailable[] = "png16 is not part of this Windows build";
}

const char* const kPng16BuildNote = " (png16 is not part of this Windows build)";

// Told apart as the libpng build does, so that a PNG given to import meets
// the refusal rather than the bitmap reader's complaint.

OperationResult exportPng16(const std::filesystem::path&, std::int32_t, std::int32_t,
                            const std::filesystem::path& pngPath, const ProgressReport&)
{
    return failure(Outcome::pictureUnavailable, utf8FromPath(pngPath), kPng16Unavailable);
}

OperationResult importPng16(const std::filesystem::path& pngPath, const std::filesystem::path&, std::int32_t,
                            std::int32_t, const ProgressReport&)
{
    return failure(Outcome::pictureUnavailable, utf8FromPath(pngPath), kPng16Unavailable);
}

}  // namespace terrafold::cli
