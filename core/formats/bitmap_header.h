#pragma once

// The layout of a bitmap file's two headers, and the arithmetic of its
// padded rows, shared by the editable bitmap and the map bitmap.

#include <array>
#include <cstddef>
#include <cstdint>

namespace terrafold {

// The two headers every bitmap of the tool starts with: the 14-byte file
// header and the 40-byte information header, little-endian, followed by
// the colour table (if any) and the pixel rows, bottom line first, each row
// padded to a multiple of 4 bytes.
inline constexpr std::size_t kBitmapHeadersSize = 14 + 40;

// Where the fields a reader needs stand in the headers.
namespace bitmap_field {
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kInfoHeaderSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kPlanes = 26;
inline constexpr std::size_t kBitCount = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
}  // namespace bitmap_field

// Bytes of one pixel row of `width` pixels of `bitCount` bits.
std::uint64_t bitmapRowBytes(std::uint64_t width, unsigned bitCount);

// The headers of an uncompressed bitmap of width x height pixels (a positive
// height: bottom line first) with `paletteEntries` colour table entries of
// 4 bytes. The sizes are written modulo 2^32, as the format holds them; the
// caller refuses pictures past that. Resolutions and colour counts stay 0.
std::array<std::uint8_t, kBitmapHeadersSize> bitmapHeaders(std::int32_t width, std::int32_t height, unsigned bitCount,
                                                           unsigned paletteEntries);

}  // namespace terrafold
