#pragma once

// The editable bitmap's format: the picture a matrix gives, its header, and
// the conversion between samples and pixels in both directions.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/formats/bitmap_header.h"

namespace terrafold {

// The editable bitmap: an uncompressed 24-bit bitmap whose pixel j of stored
// row i carries sample (i, j) of the matrix in its blue (low) and red (high)
// bytes. The export writes it and the import reads any bitmap of that layout.

inline constexpr char kEditableBitmapName[] = "editable.bmp";

// Every size and position of the file is a 32-bit unsigned number in the
// format, so a picture whose file would pass 4 GiB cannot be described.
inline constexpr std::uint64_t kLargestBitmapFile = 0xFFFFFFFFu;

// The picture drawn from a matrix of `columns` x `rows`: W and H are the
// counts with the low bit cleared, of which only the low 16 bits count (an
// odd count loses its last column or row; 65536 gives 0, 70000 gives 4464).
struct EditablePicture {
    std::int32_t width = 0;        // W
    std::int32_t height = 0;       // H
    std::uint64_t rowBytes = 0;    // S, 3 x W rounded up to a multiple of 4
    std::uint64_t pixelBytes = 0;  // S x H
    std::uint64_t fileBytes = 0;   // 54 + S x H
};

// The picture's width and height are the matrix's sizes with the lowest bit
// cleared, held in 16 bits: no side is larger than this.
inline constexpr std::int32_t kLargestEditablePictureSide = 0xFFFE;

EditablePicture editablePictureFor(std::int32_t columns, std::int32_t rows);

// S for a row of `width` pixels: each row starts on a 4-byte boundary.
std::uint64_t editableRowBytes(std::uint64_t width);

// The 54 header bytes the export writes for `picture`.
std::array<std::uint8_t, kBitmapHeadersSize> editableBitmapHeader(const EditablePicture& picture);

// The export and the import convert a row this many pixels at a time, so
// that their buffers stay the same size for any width.
inline constexpr std::size_t kEditablePixelsPerChunk = std::size_t{1} << 15;

// Where sample (row, 0) starts in the matrix file: the full column count is
// the row stride, whatever part of the row the picture shows.
std::uint64_t matrixRowPosition(std::int64_t row, std::int32_t columns);

struct EditablePixel {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
};

// The sample's two bytes as an unsigned v; v above 33023 (0x80FF) becomes 0,
// so samples -32512 to -1 are written black and 0 to 32767 pass unchanged.
// Inline, as every pixel of a picture goes through it.
inline EditablePixel pixelForSample(std::uint16_t sampleBits)
{
    constexpr std::uint16_t kLargestExportedSample = 0x80FF;
    std::uint16_t v = sampleBits > kLargestExportedSample ? 0 : sampleBits;
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 4), static_cast<std::uint8_t>(v >> 8)};
}

// Blue is the low byte and red the high byte of the sample; green is not read.
inline std::uint16_t sampleForPixel(std::uint8_t blue, std::uint8_t red)
{
    return static_cast<std::uint16_t>(blue | (red << 8));
}

// The two rules over a run of `count` samples (two bytes each, low byte
// first, as in the matrix file) and as many pixels (blue, green, red), as
// the export and the import convert every row: the same bytes as
// pixelForSample and sampleForPixel one at a time.
void convertSamplesToPixels(const std::uint8_t* sampleBytes, std::size_t count, std::uint8_t* pixels);
void convertPixelsToSamples(const std::uint8_t* pixels, std::size_t count, std::uint8_t* sampleBytes);

}  // namespace terrafold
