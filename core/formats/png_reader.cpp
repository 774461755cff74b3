#include "core/formats/png_reader.h"

#include <png.h>

#include <cstdio>

#include "core/io/block_reader.h"

namespace terrafold {
namespace {

// Bytes the file does not hold stop libpng with an error: the file was cut
// short, or the system could not read it (its errno stays with the reader).
void readFromBlockReader(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngReader::Source*>(png_get_io_ptr(png));
    std::size_t got = source->reader->readAt(source->position, out, count);
    source->position += got;
    if (got != count) png_error(png, source->reader->errorNumber() != 0 ? "read error" : "the file is cut short");
}

// The guarded calls: each starts the jump frame and holds no object with a
// destructor, so that a jump back from libpng skips none.
bool guardedSetUp(png_structp png, PngReader::Source* source)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, source, readFromBlockReader);
    // The width and height are compared with the matrix's own, which may
    // pass libpng's default guard of a million pixels.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Only the header, the pixels and the closing chunk matter. Every other
    // chunk, text and colour profiles among them, is skipped through a small
    // buffer rather than read into one of the length it declares: libpng
    // lets a declared length past its limit by with a warning, so a file of
    // a few bytes claiming a 2 GB text chunk would otherwise cost 2 GB.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    return true;
}

bool guardedReadShape(png_structp png, png_infop info, PngImageShape* shape)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    shape->width = png_get_image_width(png, info);
    shape->height = png_get_image_height(png, info);
    shape->bitDepth = png_get_bit_depth(png, info);
    shape->colourType = png_get_color_type(png, info);
    shape->channels = png_get_channels(png, info);
    shape->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    shape->hasPalette = (shape->colourType & PNG_COLOR_MASK_PALETTE) != 0;
    return true;
}

bool guardedReadRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool guardedFinish(png_structp png)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

PngReader::PngReader(BlockReader& in)
{
    source_.reader = &in;
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, keepPngErrorAndJump, stopOnImageDataWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
    if (info_ == nullptr) std::snprintf(error_.text, PngErrorText::kCapacity, "libpng could not start: out of memory");
    if (info_ != nullptr && !guardedSetUp(png_, &source_)) png_destroy_read_struct(&png_, &info_, nullptr);
}

PngReader::~PngReader()
{
    if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
}

bool PngReader::readShape(PngImageShape& shape)
{
    return png_ != nullptr && info_ != nullptr && guardedReadShape(png_, info_, &shape);
}

bool PngReader::readRow(std::uint8_t* row) { return png_ != nullptr && guardedReadRow(png_, row); }

bool PngReader::finish() { return png_ != nullptr && guardedFinish(png_); }

}  // namespace terrafold
