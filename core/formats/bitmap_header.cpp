/*
 * Computes padded row sizes and fills in the 54 header bytes that precede a bitmap's colour table
 * and pixels. Sizes are worked out in 64 bits and cut to 32 only as they are stored.
 */
#include "core/formats/bitmap_header.h"

#include "core/io/little_endian.h"

namespace terrafold {

// Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes.
std::uint64_t bitmapRowBytes(std::uint64_t width, unsigned bitCount) { return (width * bitCount + 31) / 32 * 4; }

std::array<std::uint8_t, kBitmapHeadersSize> bitmapHeaders(std::int32_t width, std::int32_t height, unsigned bitCount,
                                                           unsigned paletteEntries)
{
    // The pixels follow the colour table: 256 entries put them at 54 + 1024 = 1078.
    const std::uint64_t pixelOffset = kBitmapHeadersSize + 4 * std::uint64_t{paletteEntries};
    const std::uint64_t imageSize =
        bitmapRowBytes(static_cast<std::uint32_t>(width), bitCount) * static_cast<std::uint32_t>(height);
    // Zero-filled, so the fields not set below, compression among them, read as 0.
    std::array<std::uint8_t, kBitmapHeadersSize> headers{};
    std::uint8_t* at = headers.data();
    at[0] = 'B';
    at[1] = 'M';
    putLittleEndian32(at + bitmap_field::kFileSize, static_cast<std::uint32_t>(pixelOffset + imageSize));
    putLittleEndian32(at + bitmap_field::kPixelOffset, static_cast<std::uint32_t>(pixelOffset));
    putLittleEndian32(at + bitmap_field::kInfoHeaderSize, 40);
    putLittleEndian32(at + bitmap_field::kWidth, static_cast<std::uint32_t>(width));
    putLittleEndian32(at + bitmap_field::kHeight, static_cast<std::uint32_t>(height));
    putLittleEndian16(at + bitmap_field::kPlanes, 1);
    putLittleEndian16(at + bitmap_field::kBitCount, static_cast<std::uint16_t>(bitCount));
    putLittleEndian32(at + bitmap_field::kImageSize, static_cast<std::uint32_t>(imageSize));
    return headers;
}

}  // namespace terrafold
