/*
 * Works out the bitmap's dimensions, builds its header and maps samples to pixels and back. Blue
 * and red together carry the whole sample, so the way back needs only those two.
 */
#include "core/editable_bitmap.h"

#include "core/little_endian.h"

namespace terrafold {
namespace {

constexpr std::uint16_t kLargestExportedSample = 0x80FF;

std::int32_t pictureSide(std::int32_t count)
{
    // Keeps bits 1 to 15, which makes the side even: 1025 gives 1024, and 65537 gives 0.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) & 0xFFFEu);
}

}  // namespace

// Rounds a row up to a multiple of 4 bytes, as the bitmap format requires: 1026 pixels take 3078
// bytes and become 3080.
std::uint64_t editableRowBytes(std::uint64_t width) { return (3 * width + 3) / 4 * 4; }

EditablePicture editablePictureFor(std::int32_t columns, std::int32_t rows)
{
    EditablePicture picture;
    picture.width = pictureSide(columns);
    picture.height = pictureSide(rows);
    picture.rowBytes = editableRowBytes(static_cast<std::uint64_t>(picture.width));
    picture.pixelBytes = picture.rowBytes * static_cast<std::uint64_t>(picture.height);
    picture.fileBytes = kEditableHeaderSize + picture.pixelBytes;
    return picture;
}

std::array<std::uint8_t, kEditableHeaderSize> editableBitmapHeader(const EditablePicture& picture)
{
    // Starts as zeros, so the fields not set below, compression among them, stay 0.
    std::array<std::uint8_t, kEditableHeaderSize> header{};
    std::uint8_t* bytes = header.data();
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLittleEndian32(bytes + 2, static_cast<std::uint32_t>(picture.fileBytes));
    putLittleEndian32(bytes + 10, kEditableHeaderSize);
    putLittleEndian32(bytes + 14, 40);
    putLittleEndian32(bytes + 18, static_cast<std::uint32_t>(picture.width));
    // A positive height means the bottom line is stored first.
    putLittleEndian32(bytes + 22, static_cast<std::uint32_t>(picture.height));
    putLittleEndian16(bytes + 26, 1);
    putLittleEndian16(bytes + 28, 24);
    putLittleEndian32(bytes + 34, static_cast<std::uint32_t>(picture.pixelBytes));
    return header;
}

std::uint64_t matrixRowPosition(std::int64_t row, std::int32_t columns)
{
    // Widened before multiplying, so large matrices do not overflow. Row 10 of 1025 columns starts
    // at byte 20500.
    return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(columns) * 2;
}

EditablePixel pixelForSample(std::uint16_t sampleBits)
{
    std::uint16_t v = sampleBits > kLargestExportedSample ? 0 : sampleBits;
    // 0x1234 gives blue 0x34, green 0x23 and red 0x12; a sample of 0x8100 or more has become 0
    // above.
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 4), static_cast<std::uint8_t>(v >> 8)};
}

std::uint16_t sampleForPixel(std::uint8_t blue, std::uint8_t red)
{
    return static_cast<std::uint16_t>(blue | (red << 8));
}

}  // namespace terrafold
