/*
 * Derives the picture's dimensions from the matrix's, locates matrix rows in their file, and
 * converts runs between two-byte samples and three-byte pixels. The conversions work on
 * caller-owned buffers and keep no state, so a row can be handled in chunks. Row padding is left
 * to the caller.
 */
#include "core/formats/editable_bitmap.h"

#include "core/io/little_endian.h"

namespace terrafold {
namespace {

// Every pixel of a picture passes through the two run conversions. Where
// the compiler can, it adds a copy of each for x86-64 processors with AVX2,
// chosen once as the program starts, that converts many pixels per step.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define TERRAFOLD_WIDE_COPY __attribute__((target_clones("default", "arch=x86-64-v3")))
#else
#define TERRAFOLD_WIDE_COPY
#endif

// A negative count also gives a plausible side (-1 becomes 65534), so it must be caught before
// this call.
std::int32_t pictureSide(std::int32_t count)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) &
                                     static_cast<std::uint32_t>(kLargestEditablePictureSide));
}

}  // namespace

std::uint64_t editableRowBytes(std::uint64_t width) { return bitmapRowBytes(width, 24); }

EditablePicture editablePictureFor(std::int32_t columns, std::int32_t rows)
{
    EditablePicture picture;
    picture.width = pictureSide(columns);
    picture.height = pictureSide(rows);
    picture.rowBytes = editableRowBytes(static_cast<std::uint64_t>(picture.width));
    picture.pixelBytes = picture.rowBytes * static_cast<std::uint64_t>(picture.height);
    // Kept in 64 bits so that a picture past the 32-bit limit can still be compared with
    // kLargestBitmapFile.
    picture.fileBytes = kBitmapHeadersSize + picture.pixelBytes;
    return picture;
}

std::array<std::uint8_t, kBitmapHeadersSize> editableBitmapHeader(const EditablePicture& picture)
{
    return bitmapHeaders(picture.width, picture.height, 24, 0);
}

std::uint64_t matrixRowPosition(std::int64_t row, std::int32_t columns)
{
    // Widened before multiplying: row 40000 of 43200 columns starts at byte 3456000000, beyond a
    // signed 32-bit integer.
    return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(columns) * 2;
}

TERRAFOLD_WIDE_COPY
void convertSamplesToPixels(const std::uint8_t* sampleBytes, std::size_t count, std::uint8_t* pixels)
{
    for (std::size_t j = 0; j < count; ++j) {
        // Sample 0x1234 becomes blue 0x34, green 0x23, red 0x12.
        EditablePixel pixel = pixelForSample(getLittleEndian16(sampleBytes + 2 * j));
        pixels[3 * j] = pixel.blue;
        pixels[3 * j + 1] = pixel.green;
        pixels[3 * j + 2] = pixel.red;
    }
}

TERRAFOLD_WIDE_COPY
void convertPixelsToSamples(const std::uint8_t* pixels, std::size_t count, std::uint8_t* sampleBytes)
{
    for (std::size_t j = 0; j < count; ++j) {
        // Edits to green alone are lost, and a sample of -5 exported as black comes back as 0.
        putLittleEndian16(sampleBytes + 2 * j, sampleForPixel(pixels[3 * j], pixels[3 * j + 2]));
    }
}

}  // namespace terrafold
