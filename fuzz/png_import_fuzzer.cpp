// The import of arbitrary PNG bytes into a small matrix file. An input is an
// 11-byte prefix, then the PNG file: the Workspace's columns and rows
// (little-endian signed 32-bit, as a user may type them), the number of
// samples in the matrix file (little-endian 16-bit, up to 4096), and a byte
// whose low bit, when set, has every chunk's CRC made right before the file
// is written, so that mutations reach the decoding instead of stopping at
// the first checksum. A refused import must leave the matrix byte for byte
// as it was; a completed one must have changed only the samples under the
// picture, each to its first channel minus 32768, of an image that is 16-bit,
// not interlaced and grey in every pixel, and kept the file's length.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/png_heightmap_import.h"
#include "fuzz/fuzz_support.h"

using terrafold::fuzz::require;

namespace {

constexpr std::size_t kPrefixSize = 11;
constexpr std::size_t kLargestMatrixSamples = 4096;

std::uint32_t littleEndianAt(std::string_view bytes, std::size_t offset, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (offset + k < bytes.size()) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[offset + k])} << (8 * k);
    }
    return value;
}

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + k]);
    return value;
}

struct ImportInput {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::size_t matrixSamples = 0;
    bool repairChecksums = false;
    std::string png;
};

// Every whole chunk after the signature gets the CRC of its type and data.
void repairChecksums(std::string& png)
{
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        std::uint64_t length = bigEndianAt(png, at);
        if (at + 12 + length > png.size()) break;
        auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), static_cast<uInt>(4 + length)));
        for (std::size_t k = 0; k < 4; ++k) png[at + 8 + length + k] = static_cast<char>(crc >> (24 - 8 * k));
        at += 12 + length;
    }
}

ImportInput splitInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view all{reinterpret_cast<const char*>(data), size};
    ImportInput input;
    input.columns = static_cast<std::int32_t>(littleEndianAt(all, 0, 4));
    input.rows = static_cast<std::int32_t>(littleEndianAt(all, 4, 4));
    input.matrixSamples = littleEndianAt(all, 8, 2) % (kLargestMatrixSamples + 1);
    input.repairChecksums = (littleEndianAt(all, 10, 1) & 1) != 0;
    input.png = std::string{all.substr(std::min(size, kPrefixSize))};
    if (input.repairChecksums) repairChecksums(input.png);
    return input;
}

// Bytes that no pixel is likely to repeat in order.
std::string markedMatrix(std::size_t samples)
{
    std::string bytes(2 * samples, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(0xA5 ^ (k * 7));
    return bytes;
}

// The image as libpng's plain row reading gives it, for comparison; only
// for a file the import took, which is small (it fits a small matrix).
struct Decoded {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, channels = 0;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;
};

struct Source {
    const std::string* bytes;
    std::size_t position;
};

void readFromString(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->position + count > source->bytes->size()) png_error(png, "cut short");
    std::copy_n(source->bytes->data() + source->position, count, out);
    source->position += count;
}

void quiet(png_structp, png_const_charp) {}

[[noreturn]] void jumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Holds nothing with a destructor across libpng's jump.
bool decodeGuarded(png_structp png, png_infop info, Source* source, Decoded* decoded)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, source, readFromString);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    decoded->width = png_get_image_width(png, info);
    decoded->height = png_get_image_height(png, info);
    decoded->bitDepth = png_get_bit_depth(png, info);
    decoded->channels = png_get_channels(png, info);
    decoded->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    if (decoded->bitDepth != 16 || decoded->interlaced) return true;
    std::size_t rowBytes = png_get_rowbytes(png, info);
    require(rowBytes * decoded->height <= 16 * kLargestMatrixSamples, "an image larger than the matrix was taken");
    decoded->rows.resize(rowBytes * decoded->height);
    for (png_uint_32 y = 0; y < decoded->height; ++y) png_read_row(png, decoded->rows.data() + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    return true;
}

Decoded decode(const std::string& bytes)
{
    Decoded decoded;
    Source source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, quiet);
    png_infop info = png_create_info_struct(png);
    bool whole = decodeGuarded(png, info, &source, &decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    require(whole, "an image libpng cannot read whole was taken");
    return decoded;
}

std::string matrixAfterImport(std::string matrix, const std::string& png, std::int32_t columns, std::int32_t rows)
{
    Decoded image = decode(png);
    require(image.bitDepth == 16, "an image of fewer than 16 bits per channel was taken");
    require(!image.interlaced, "an interlaced image was taken");
    require(image.width <= static_cast<std::uint32_t>(std::max(columns, 0)) &&
                image.height <= static_cast<std::uint32_t>(std::max(rows, 0)),
            "an image larger than the matrix was taken");
    const std::size_t pixelBytes = 2 * static_cast<std::size_t>(image.channels);
    const std::size_t rowBytes = pixelBytes * image.width;
    for (std::size_t i = 0; i < image.height; ++i) {
        for (std::size_t j = 0; j < image.width; ++j) {
            const std::uint8_t* pixel = image.rows.data() + i * rowBytes + j * pixelBytes;
            if (image.channels >= 3) {
                require(std::equal(pixel, pixel + 2, pixel + 2) && std::equal(pixel, pixel + 2, pixel + 4),
                        "an image with a coloured pixel was taken");
            }
            std::size_t sample = 2 * (i * static_cast<std::size_t>(columns) + j);
            require(sample + 2 <= matrix.size(), "a sample past the matrix file's end was written");
            matrix[sample] = static_cast<char>(pixel[1]);
            matrix[sample + 1] = static_cast<char>(pixel[0] ^ 0x80);
        }
    }
    return matrix;
}

bool isRefusal(terrafold::Outcome outcome)
{
    using terrafold::Outcome;
    switch (outcome) {
    case Outcome::notSixteenBit:
    case Outcome::colourPixel:
    case Outcome::interlaced:
    case Outcome::damagedImage:
    case Outcome::tooWide:
    case Outcome::tooTall:
    case Outcome::matrixTooShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ImportInput input = splitInput(data, size);
    static terrafold::fuzz::ScratchFolder folder;
    std::string before = markedMatrix(input.matrixSamples);
    folder.write("m.bin", reinterpret_cast<const std::uint8_t*>(before.data()), before.size());
    folder.write("in.png", reinterpret_cast<const std::uint8_t*>(input.png.data()), input.png.size());

    int notifications = 0;
    terrafold::OperationResult result =
        terrafold::importPngHeightmapFile(folder.path() / "in.png", folder.path() / "m.bin", input.columns, input.rows,
                                          [&notifications] { ++notifications; });

    require(notifications == 1, "the start notification did not come exactly once");
    std::string after = folder.read("m.bin");
    if (result) {
        require(after == matrixAfterImport(before, input.png, input.columns, input.rows),
                "a completed import wrote other samples than the picture's");
    } else {
        require(isRefusal(result.outcome), "an import failed other than by refusing the image");
        require(after == before, "a refused import changed the matrix");
    }
    return 0;
}
