/*
 * Reads the samples back out of an exported picture's bytes, undoing for each format the way its
 * pixels carry them. The bitmap is taken apart here by its header fields, while the PNG goes
 * through libpng in decodePng first.
 */
#include "tests/support/picture_samples.h"

#include <gtest/gtest.h>

#include "tests/support/bitmap_fixture.h"
#include "tests/support/png_fixture.h"

namespace terrafold::testing {

PictureSamples bitmapSamples(const std::vector<std::uint8_t>& file)
{
    PictureSamples picture;
    // The height field ends at byte 26, so the fields read below need that many.
    if (file.size() < 26) {
        ADD_FAILURE() << "a bitmap of " << file.size() << " bytes has no header";
        return picture;
    }
    picture.width = static_cast<std::int32_t>(fieldAt32(file, 18));
    picture.height = static_cast<std::int32_t>(fieldAt32(file, 22));
    const std::size_t pixelOffset = fieldAt32(file, 10);
    // Rounds a row up to a multiple of 4: width 5 has 15 bytes, and 18 / 4 * 4 gives 16.
    const std::size_t rowBytes = static_cast<std::size_t>(3 * picture.width + 3) / 4 * 4;
    const std::size_t rows = static_cast<std::size_t>(picture.height);
    EXPECT_EQ(file.size(), pixelOffset + rowBytes * rows) << "a bitmap of " << picture.width << " x " << picture.height;
    // The expectation above does not stop the function, so a short file must leave here before its
    // rows are read. A longer one is still decoded.
    if (file.size() < pixelOffset + rowBytes * rows) return picture;
    for (std::size_t i = 0; i < rows; ++i) {
        const std::uint8_t* pixel = file.data() + pixelOffset + i * rowBytes;
        for (std::int64_t j = 0; j < picture.width; ++j, pixel += 3) {
            picture.samples.push_back(static_cast<std::int16_t>(pixel[0] | pixel[2] << 8));
        }
    }
    return picture;
}

PictureSamples pngSamples(const std::vector<std::uint8_t>& file)
{
    DecodedPng png = decodePng(file);
    PictureSamples picture{png.image.width, png.image.height, {}};
    // Grey 0 is -32768, 32768 is 0 and 65535 is 32767.
    for (std::uint16_t grey : png.image.values) picture.samples.push_back(static_cast<std::int16_t>(grey - 32768));
    return picture;
}

}  // namespace terrafold::testing
