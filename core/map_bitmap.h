#pragma once

// The map bitmap: the MapGrid as an 8-bit palettised picture, each height
// turned into a palette index by offset and scale, in the colour or the
// grey palette. Written alone here; writeMapFiles writes it with its
// descriptor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/formats/bitmap_header.h"
#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

// The map bitmap: an uncompressed 8-bit palettised 1024 x 1024 bitmap, the
// file header, the 40-byte information header, 256 colour table entries and
// the pixel rows, bottom line first.
constexpr std::size_t kMapBitmapPixelOffset = kBitmapHeadersSize + std::size_t{256} * 4;
constexpr std::size_t kMapBitmapFileSize = kMapBitmapPixelOffset + MapGrid::kCellCount;

// A colour table entry as its four file bytes: blue, green, red, 0.
using PaletteEntry = std::array<std::uint8_t, 4>;
using Palette = std::array<PaletteEntry, 256>;

const Palette& greyPalette();
const Palette& colourPalette();

// The palette index of one height: (height + offset) / scale, a negative sum
// taken as 0, 255 above 255, otherwise the integer part modulo 256.
std::uint8_t paletteIndex(float height, float offset, float scale);

// Writes the MapGrid as `fileName` in `folder` (empty: the working
// directory), from offset, scale and greyscale. Not written when it would
// write over the matrix or header loaded, when the file cannot be created, or when a write or the closing fails; a file not
// written whole is removed.
OperationResult writeMapBitmap(const Workspace& workspace, std::string_view fileName,
                               const std::filesystem::path& folder = {});

}  // namespace terrafold
