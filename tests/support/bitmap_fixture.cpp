/*
 * Assembles bitmap files in memory from the fields of a shape, makes pixel bytes that carry 16-bit
 * samples, and reads little-endian fields back. The header fields are written as the shape states
 * them, without checking that they agree with each other or with the pixels.
 */
#include "tests/support/bitmap_fixture.h"

#include <algorithm>

namespace terrafold::testing {
namespace {

// Overwrites four bytes already present, lowest first: 54 becomes 36 00 00 00 in hexadecimal.
void put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> bitmapBytes(const BitmapShape& shape)
{
    std::size_t headersEnd = 14 + shape.infoHeaderSize;
    // Room for the headers even if the stated pixel offset is smaller; the pixels then follow the
    // headers, and the field keeps the stated value.
    std::vector<std::uint8_t> bytes(std::max<std::size_t>(shape.pixelOffset, headersEnd), 0);
    for (std::size_t i = headersEnd; i < shape.pixelOffset; ++i) bytes[i] = 0xEE;
    // A signature shorter than two characters leaves zero bytes in its place.
    for (std::size_t i = 0; i < 2 && i < shape.signature.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(shape.signature[i]);
    put32(bytes, 10, shape.pixelOffset);
    put32(bytes, 14, shape.infoHeaderSize);
    put32(bytes, 18, static_cast<std::uint32_t>(shape.width));
    put32(bytes, 22, static_cast<std::uint32_t>(shape.height));
    put16(bytes, 26, 1);
    put16(bytes, 28, shape.bitCount);
    put32(bytes, 30, shape.compression);

    std::size_t pixelBytesPerRow = 3 * static_cast<std::size_t>(shape.width > 0 ? shape.width : 0);
    // Width 5 gives 15 bytes and 1 of fill. The outer remainder turns 4 into 0 for rows that
    // already fit, such as the 12 bytes of width 4.
    std::size_t fill = (4 - pixelBytesPerRow % 4) % 4;
    // Takes a full row each time, so the pixels must be whole rows of a positive width, or none.
    for (std::size_t at = 0; at < shape.pixels.size(); at += pixelBytesPerRow) {
        bytes.insert(bytes.end(), shape.pixels.begin() + at, shape.pixels.begin() + at + pixelBytesPerRow);
        bytes.insert(bytes.end(), fill, shape.rowFill);
    }
    // The file size comes last because it is known only after the rows are appended.
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> pixelsForSamples(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> pixels;
    // -2 is 0xFFFE, so it gives blue 0xFE, green 0x5A and red 0xFF.
    for (std::int16_t sample : samples) {
        auto v = static_cast<std::uint16_t>(sample);
        pixels.push_back(static_cast<std::uint8_t>(v));
        pixels.push_back(0x5A);
        pixels.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return pixels;
}

std::uint32_t fieldAt32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // The top byte is widened first, as a value of 128 or more shifted by 24 would not fit a
    // signed int.
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
           (std::uint32_t{bytes[offset + 3]} << 24);
}

std::uint16_t fieldAt16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace terrafold::testing
