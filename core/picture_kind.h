#pragma once

// Which of the two picture formats a file to import is, told by its first
// bytes rather than its name.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace terrafold {

enum class PictureKind {
    png,         // starts with the PNG signature
    bitmap,      // starts with "BM"
    neither,     // readable, but neither of the two
    unreadable,  // cannot be opened or read: the import says why
};

PictureKind pictureKindOf(const std::filesystem::path& path);

struct PngImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The width and height a PNG's header gives, or nothing for a file too
// short to hold them.
std::optional<PngImageSize> pngImageSize(const std::filesystem::path& path);

}  // namespace terrafold
