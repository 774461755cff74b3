#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terrafold::testing {

// A bitmap of three-byte pixels as a paint program might save it: the
// header fields the import reads, a longer information header or a gap
// before the pixels, and fill bytes at the end of each row.
struct BitmapShape {
    std::string signature = "BM";
    std::uint32_t infoHeaderSize = 40;
    std::uint32_t pixelOffset = 54;  // bytes between the headers and the pixels hold 0xEE
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint8_t rowFill = 0;          // the bytes that round each row up to a multiple of 4
    std::vector<std::uint8_t> pixels;  // blue, green, red of each pixel, stored row 0 first, no fill
};

std::vector<std::uint8_t> bitmapBytes(const BitmapShape& shape);

// Pixels carrying `samples`: blue the low byte, red the high byte, and a
// green byte that means nothing.
std::vector<std::uint8_t> pixelsForSamples(const std::vector<std::int16_t>& samples);

// Little-endian fields of a file's bytes.
std::uint32_t fieldAt32(const std::vector<std::uint8_t>& bytes, std::size_t offset);
std::uint16_t fieldAt16(const std::vector<std::uint8_t>& bytes, std::size_t offset);

}  // namespace terrafold::testing
