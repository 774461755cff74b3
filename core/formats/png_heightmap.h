#pragma once

// The 16-bit greyscale PNG heightmap's format: its name, its text chunk, the
// PNG signature and the conversion between samples and grey values.

#include <array>
#include <cstddef>
#include <cstdint>

namespace terrafold {

// The 16-bit greyscale PNG heightmap: one grey value per matrix sample, top
// line = matrix row 0, grey = sample + 32768, so that every signed 16-bit
// sample survives (the missing code too) and painting grey paints height.
// Grey values are stored high byte first, as PNG stores every 16-bit value.

inline constexpr char kPngHeightmapName[] = "heightmap.png";

// The text chunk that tells a reader how to get heights back.
inline constexpr char kPngHeightmapTextKey[] = "Comment";
inline constexpr char kPngHeightmapTextValue[] = "height = value - 32768";

// The eight bytes every PNG file starts with.
inline constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// True when `bytes` (of which `count` are given) start with the signature.
bool startsWithPngSignature(const std::uint8_t* bytes, std::size_t count);

// Adding 32768 modulo 2^16 flips the top bit, so a sample's bits and its
// grey value differ only there.
inline constexpr std::uint16_t kGreyOffsetBit = 0x8000;

// `count` samples (two bytes each, low byte first, as in the matrix file) to
// as many grey values (two bytes each, high byte first).
void greyFromSamples(const std::uint8_t* sampleBytes, std::size_t count, std::uint8_t* grey);

// `count` pixels of `channels` 16-bit values each, high byte first, whose
// first channel is the grey (or red) value, to as many samples.
void samplesFromGrey(const std::uint8_t* pixels, std::size_t channels, std::size_t count, std::uint8_t* sampleBytes);

// The first of `count` pixels of `channels` (3 or 4) 16-bit values whose
// red, green and blue are not all equal; `count` when every pixel is grey.
std::size_t firstColouredPixel(const std::uint8_t* pixels, std::size_t channels, std::size_t count);

}  // namespace terrafold
