#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace terrafold::testing {

// A PNG built in the test with libpng, in any of the shapes a paint program
// may save: the colour type is libpng's PNG_COLOR_TYPE_*, the values are
// width x height x channels, row after row (palette indices for a palette
// image, whose palette is a grey ramp).
struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 16;
    int colourType = 0;  // PNG_COLOR_TYPE_GRAY
    bool interlaced = false;
    std::vector<std::uint16_t> values;
};

std::vector<std::uint8_t> pngBytes(const PngPicture& picture);

// A PNG read back with libpng as it is stored, and its text chunks as
// "key=text" lines. Fails the test when the bytes are not a whole PNG.
struct DecodedPng {
    PngPicture image;
    std::vector<std::string> texts;
};

DecodedPng decodePng(const std::vector<std::uint8_t>& bytes);

// Grey values (one channel) of a 16-bit greyscale image for given samples.
std::vector<std::uint16_t> greyForSamples(const std::vector<std::int16_t>& samples);

}  // namespace terrafold::testing
