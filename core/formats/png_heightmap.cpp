/*
 * Converts between the matrix's low-byte-first signed samples and PNG's high-byte-first grey
 * values by swapping each pair of bytes and flipping the top bit, which is its own inverse, so a
 * round trip gives back every sample. The pixel functions step over further channels.
 */
#include "core/formats/png_heightmap.h"

#include <algorithm>

namespace terrafold {

bool startsWithPngSignature(const std::uint8_t* bytes, std::size_t count)
{
    return count >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes);
}

void greyFromSamples(const std::uint8_t* sampleBytes, std::size_t count, std::uint8_t* grey)
{
    constexpr std::uint8_t kHighOffsetBit = kGreyOffsetBit >> 8;
    for (std::size_t k = 0; k < count; ++k) {
        // Sample 1 is stored as 01 00 and becomes 80 01, grey 32769; sample -32768, stored as 00
        // 80, becomes 00 00.
        grey[2 * k] = static_cast<std::uint8_t>(sampleBytes[2 * k + 1] ^ kHighOffsetBit);
        grey[2 * k + 1] = sampleBytes[2 * k];
    }
}

void samplesFromGrey(const std::uint8_t* pixels, std::size_t channels, std::size_t count, std::uint8_t* sampleBytes)
{
    constexpr std::uint8_t kHighOffsetBit = kGreyOffsetBit >> 8;
    const std::size_t pixelBytes = 2 * channels;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* pixel = pixels + k * pixelBytes;
        sampleBytes[2 * k] = pixel[1];
        sampleBytes[2 * k + 1] = static_cast<std::uint8_t>(pixel[0] ^ kHighOffsetBit);
    }
}

std::size_t firstColouredPixel(const std::uint8_t* pixels, std::size_t channels, std::size_t count)
{
    const std::size_t pixelBytes = 2 * channels;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* pixel = pixels + k * pixelBytes;
        // Both bytes of each channel count, so a difference in the low byte alone makes a pixel
        // coloured.
        bool grey = pixel[0] == pixel[2] && pixel[1] == pixel[3] && pixel[0] == pixel[4] && pixel[1] == pixel[5];
        if (!grey) return k;
    }
    return count;
}

}  // namespace terrafold
