#pragma once

// The samples an exported picture carries, read back whatever its format,
// so that one check fits the editable bitmap and the PNG heightmap alike.

#include <cstdint>
#include <vector>

namespace terrafold::testing {

// width x height samples, the picture's top row (matrix row 0) first.
struct PictureSamples {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::int16_t> samples;
};

// A 24-bit bitmap, rows stored bottom line first, each filled up to a
// multiple of 4 bytes: a sample is blue + 256 red. Fails the test when the
// file holds more or fewer bytes than its pixel rows.
PictureSamples bitmapSamples(const std::vector<std::uint8_t>& file);

// A 16-bit greyscale PNG: a sample is grey - 32768.
PictureSamples pngSamples(const std::vector<std::uint8_t>& file);

}  // namespace terrafold::testing
