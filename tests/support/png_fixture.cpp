/*
 * Encodes and decodes PNG files in memory through libpng. The outer functions own the vectors and
 * libpng's structures, and hand pointers to a guarded inner function that makes the calls which
 * may fail. An error is recorded as a test failure and jumps back to that inner function, which
 * returns false, so the outer one can still free the structures.
 */
#include "tests/support/png_fixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace terrafold::testing {
namespace {

// libpng's errors end in a jump back to the frame that set it; these
// functions hold no object with a destructor across it.
[[noreturn]] void failOnPngError(png_structp png, png_const_charp message)
{
    ADD_FAILURE() << "libpng: " << message;
    // Lands at the setjmp in writeGuarded or readGuarded. libpng's error handler must not return
    // to its caller.
    png_longjmp(png, 1);
}

// Replaces libpng's default, which prints warnings, so they neither fail a test nor clutter its
// output.
void ignoreWarning(png_structp, png_const_charp) {}

void appendToVector(png_structp png, png_bytep bytes, png_size_t count)
{
    // libpng delivers the file in pieces, so each one is appended to the vector given to
    // png_set_write_fn.
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

// Points at the caller's bytes without owning them; position is the next byte to hand out.
struct MemorySource {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};

void readFromVector(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // png_error does not return, so a truncated file never reaches the copy.
    if (source->position + count > source->bytes->size()) png_error(png, "read past the end");
    std::memcpy(out, source->bytes->data() + source->position, count);
    source->position += count;
}

// Values per pixel. Grey and palette pictures share the default, as a palette pixel is a single
// index.
std::size_t channelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Values to the bytes libpng takes: high byte first for 16 bits, packed
// for fewer than 8.
std::vector<std::uint8_t> packedRows(const PngPicture& picture, std::size_t rowBytes)
{
    std::size_t perRow = picture.width * channelsOf(picture.colourType);
    std::vector<std::uint8_t> rows(rowBytes * picture.height, 0);
    for (std::size_t y = 0; y < picture.height; ++y) {
        for (std::size_t k = 0; k < perRow; ++k) {
            // Throws when the picture holds fewer values than its size and colour type call for.
            std::uint16_t value = picture.values.at(y * perRow + k);
            std::uint8_t* row = rows.data() + y * rowBytes;
            if (picture.bitDepth == 16) {
                row[2 * k] = static_cast<std::uint8_t>(value >> 8);
                row[2 * k + 1] = static_cast<std::uint8_t>(value);
            } else {
                std::size_t bit = k * picture.bitDepth;
                // The first pixel takes the highest bits. At depth 2, value 5 starts at bit 10, so
                // it goes into byte 1 shifted left by 8 - 2 - 2 = 4. A value must fit its depth,
                // or it would spill into its neighbours.
                row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - picture.bitDepth - bit % 8));
            }
        }
    }
    return rows;
}

bool writeGuarded(png_structp png, png_infop info, const PngPicture* picture, png_bytepp rowPointers,
                  std::vector<std::uint8_t>* out)
{
    // Gives 0 on the first pass and 1 after a jump from failOnPngError. It has to run in this
    // frame before the calls below, since a jump into a function that has already returned is
    // undefined.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, out, appendToVector, nullptr);
    png_set_IHDR(png, info, picture->width, picture->height, picture->bitDepth, picture->colourType,
                 picture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int k = 0; k < 256; ++k)
        palette[k] = {static_cast<png_byte>(k), static_cast<png_byte>(k), static_cast<png_byte>(k)};
    // Entry k is the grey (k, k, k), and depth 4 takes 16 entries. The palette must be set before
    // png_write_info, which writes it out.
    if (picture->colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 1 << picture->bitDepth);
    png_write_info(png, info);
    // Handles the passes of an interlaced picture by itself, from the complete rows.
    png_write_image(png, rowPointers);
    png_write_end(png, info);
    return true;
}

bool readGuarded(png_structp png, png_infop info, MemorySource* source, DecodedPng* decoded,
                 std::vector<std::uint8_t>* rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, source, readFromVector);
    // Raises libpng's default limits on width and height to the largest the format allows.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    PngPicture& image = decoded->image;
    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    image.bitDepth = png_get_bit_depth(png, info);
    image.colourType = png_get_color_type(png, info);
    image.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    int passes = png_set_interlace_handling(png);
    // Must follow the interlace setting and precede png_get_rowbytes, which then gives the length
    // of the rows as delivered.
    png_read_update_info(png, info);
    std::size_t rowBytes = png_get_rowbytes(png, info);
    rows->assign(rowBytes * image.height, 0);
    // Seven passes for an interlaced picture, otherwise one. Each pass fills in further pixels of
    // the same rows, so the buffer has to persist between them.
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < image.height; ++y) png_read_row(png, rows->data() + y * rowBytes, nullptr);
    }
    // Reads the chunks behind the pixels, so that texts stored there are listed too.
    png_read_end(png, info);
    png_textp texts = nullptr;
    int count = png_get_text(png, info, &texts, nullptr);
    for (int k = 0; k < count; ++k) decoded->texts.push_back(std::string{texts[k].key} + "=" + texts[k].text);
    return true;
}

}  // namespace

std::vector<std::uint8_t> pngBytes(const PngPicture& picture)
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnPngError, ignoreWarning);
    png_infop info = png_create_info_struct(png);
    // Rounded up to whole bytes: 5 grey pixels of 2 bits are 10 bits, hence 2 bytes.
    std::size_t rowBytes = (picture.width * channelsOf(picture.colourType) * picture.bitDepth + 7) / 8;
    std::vector<std::uint8_t> rows = packedRows(picture, rowBytes);
    std::vector<png_bytep> rowPointers(picture.height);
    // These point into rows, which must not be resized before the writing is done.
    for (std::size_t y = 0; y < picture.height; ++y) rowPointers[y] = rows.data() + y * rowBytes;
    bool written = writeGuarded(png, info, &picture, rowPointers.data(), &out);
    // Freed whether or not the writing succeeded; a failure returns the bytes produced so far.
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written);
    return out;
}

DecodedPng decodePng(const std::vector<std::uint8_t>& bytes)
{
    DecodedPng decoded;
    std::vector<std::uint8_t> rows;
    MemorySource source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnPngError, ignoreWarning);
    png_infop info = png_create_info_struct(png);
    bool read = readGuarded(png, info, &source, &decoded, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    EXPECT_TRUE(read);
    if (!read) return decoded;
    PngPicture& image = decoded.image;
    std::size_t perRow = image.width * channelsOf(image.colourType);
    // Recovers the row length from the buffer, avoiding a division by zero for a picture without
    // rows.
    std::size_t rowBytes = image.height == 0 ? 0 : rows.size() / image.height;
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t k = 0; k < perRow; ++k) {
            const std::uint8_t* row = rows.data() + y * rowBytes;
            // 16-bit values come high byte first: 80 00 is 32768.
            image.values.push_back(image.bitDepth == 16 ? static_cast<std::uint16_t>(row[2 * k] << 8 | row[2 * k + 1])
                                                        : row[k]);
        }
    }
    return decoded;
}

std::vector<std::uint16_t> greyForSamples(const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint16_t> grey;
    grey.reserve(samples.size());
    // Shifts the signed range onto the unsigned one, the reverse of pngSamples: -32768 becomes 0
    // and 0 becomes 32768.
    for (std::int16_t sample : samples) grey.push_back(static_cast<std::uint16_t>(sample + 32768));
    return grey;
}

}  // namespace terrafold::testing
