#pragma once

// Which of the two picture formats a file to import is, told by its first
// bytes rather than its name: a PNG by its signature; anything else goes to
// the bitmap import, which reads the bitmap's fields and refuses a file
// they do not describe (core/editable_import.h), whatever its first two
// bytes, as the dialog's import does.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace terrafold {

// True when the file starts with the PNG signature; false also when it
// cannot be read, which the bitmap import then reports.
bool isPngFile(const std::filesystem::path& path);

struct PngImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The width and height a PNG's header gives, or nothing for a file too
// short to hold them.
std::optional<PngImageSize> pngImageSize(const std::filesystem::path& path);

}  // namespace terrafold
