#include "core/formats/png_writer.h"

#include <png.h>

#include <cstdio>

#include "core/io/output_file.h"

namespace terrafold {
namespace {

// The heightmap is an intermediate file, read back within minutes: the
// fastest deflate level, and one fixed filter instead of libpng trying all
// five on every row. On generated terrain "up" (each value less the one
// above it) gave the smallest files at that level and took no longer than
// the others; see bench/README.md.
constexpr int kCompressionLevel = 1;
constexpr int kRowFilter = PNG_FILTER_UP;

// libpng hands the encoded bytes here in pieces of its compression buffer.
constexpr std::size_t kCompressionBufferBytes = std::size_t{256} << 10;

void writeToOutputFile(png_structp png, png_bytep bytes, png_size_t count)
{
    static_cast<OutputFile*>(png_get_io_ptr(png))->write(bytes, count);
}

// The OutputFile sends its buffer when it is committed.
void flushNothing(png_structp) {}

// The guarded calls: each starts the jump frame and holds no object with a
// destructor, so that a jump back from libpng skips none.
bool guardedWriteHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_textp text)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_IHDR(png, info, width, height, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_text(png, info, text, 1);
    png_write_info(png, info);
    return true;
}

bool guardedWriteRow(png_structp png, png_const_bytep row)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_write_row(png, row);
    return true;
}

bool guardedFinish(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_write_end(png, info);
    return true;
}

bool guardedSetUp(png_structp png, OutputFile* out)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, out, writeToOutputFile, flushNothing);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
    png_set_compression_buffer_size(png, kCompressionBufferBytes);
    // A matrix may be wider or taller than libpng's default guard of a
    // million pixels; the format allows 2^31 - 1.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    return true;
}

}  // namespace

PngGreyWriter::PngGreyWriter(OutputFile& out)
{
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error_, keepPngErrorAndJump, ignorePngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ == nullptr) std::snprintf(error_.text, PngErrorText::kCapacity, "libpng could not start: out of memory");
    if (info_ != nullptr && !guardedSetUp(png_, &out)) {
        png_destroy_write_struct(&png_, &info_);
    }
}

PngGreyWriter::~PngGreyWriter()
{
    if (png_ != nullptr) png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
}

bool PngGreyWriter::writeHeader(std::uint32_t width, std::uint32_t height, const char* key, const char* text)
{
    if (png_ == nullptr || info_ == nullptr) return false;
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(key);
    chunk.text = const_cast<char*>(text);
    return guardedWriteHeader(png_, info_, width, height, &chunk);
}

bool PngGreyWriter::writeRow(const std::uint8_t* greyRow) { return png_ != nullptr && guardedWriteRow(png_, greyRow); }

bool PngGreyWriter::finish() { return png_ != nullptr && info_ != nullptr && guardedFinish(png_, info_); }

}  // namespace terrafold
