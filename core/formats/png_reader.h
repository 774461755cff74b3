#pragma once

// Decoding a PNG with libpng from a block reader, row by row, with its
// shape read first.

#include <cstdint>

#include "core/formats/png_codec_errors.h"

struct png_info_def;

namespace terrafold {

class BlockReader;

// What the header of a PNG says about its pixels.
struct PngImageShape {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;    // bits per channel: 1, 2, 4, 8 or 16
    int colourType = 0;  // libpng's PNG_COLOR_TYPE_*
    int channels = 0;    // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA (a palette counts 1)
    bool interlaced = false;
    bool hasPalette = false;

    bool operator==(const PngImageShape&) const = default;
};

// Decodes a PNG with libpng from a BlockReader, front to back, one row at a
// time and without any transformation: the rows come as the file stores
// them, 16-bit values high byte first. Every step returns false after
// libpng's error (a damaged or cut-short file), whose sentence errorText()
// gives; a read failure of the system stays with the BlockReader.
class PngReader {
public:
    explicit PngReader(BlockReader& in);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool readShape(PngImageShape& shape);

    // One row of a non-interlaced image, of the shape's width x channels
    // values of bitDepth bits.
    bool readRow(std::uint8_t* row);

    // Reads what follows the image data, up to the closing chunk, so that
    // a file cut short after its pixels is found too.
    bool finish();

    const char* errorText() const { return error_.text; }

    // Where libpng's input stands and the reader it comes from; libpng's
    // read callback moves it on.
    struct Source {
        BlockReader* reader = nullptr;
        std::uint64_t position = 0;
    };

private:
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    PngErrorText error_;
    Source source_;
};

}  // namespace terrafold
