#pragma once

// Encoding the 16-bit greyscale PNG with libpng, row by row, into an
// output file.

#include <cstdint>

#include "core/formats/png_codec_errors.h"

struct png_info_def;

namespace terrafold {

class OutputFile;

// Encodes a 16-bit greyscale PNG with libpng into an OutputFile, one row at
// a time: libpng keeps a row or two and the deflate window, whatever the
// picture's size. Every step returns false after libpng's error, whose
// sentence errorText() gives; a write failure stays with the OutputFile.
class PngGreyWriter {
public:
    explicit PngGreyWriter(OutputFile& out);
    ~PngGreyWriter();
    PngGreyWriter(const PngGreyWriter&) = delete;
    PngGreyWriter& operator=(const PngGreyWriter&) = delete;

    // The header and a tEXt chunk `key` = `text`, before the image data.
    bool writeHeader(std::uint32_t width, std::uint32_t height, const char* key, const char* text);

    // One row of `width` grey values, two bytes each, high byte first.
    bool writeRow(const std::uint8_t* greyRow);

    // Ends the image data and writes the closing chunk.
    bool finish();

    const char* errorText() const { return error_.text; }

private:
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    PngErrorText error_;
};

}  // namespace terrafold
