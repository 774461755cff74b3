// The import of arbitrary bitmap bytes into a small matrix file. An input is
// a 10-byte prefix, then the bitmap file: the Workspace's columns and rows
// (little-endian signed 32-bit, as a user may type them) and the number of
// samples in the matrix file (little-endian 16-bit, up to 4096). A refused
// import must leave the matrix byte for byte as it was; a completed one must
// have changed only the samples under the picture, each to the blue and red
// bytes of its pixel, and kept the file's length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/editable_import.h"
#include "core/workspace.h"
#include "fuzz/fuzz_support.h"

using terrafold::fuzz::require;

namespace {

constexpr std::size_t kPrefixSize = 10;
constexpr std::size_t kLargestMatrixSamples = 4096;

std::uint32_t unsigned32At(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (offset + k < bytes.size()) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[offset + k])} << (8 * k);
    }
    return value;
}

std::int32_t signed32At(std::string_view bytes, std::size_t offset)
{
    return static_cast<std::int32_t>(unsigned32At(bytes, offset));
}

struct ImportInput {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::size_t matrixSamples = 0;
    std::string_view bitmap;
};

ImportInput splitInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view all{reinterpret_cast<const char*>(data), size};
    ImportInput input;
    input.columns = signed32At(all, 0);
    input.rows = signed32At(all, 4);
    input.matrixSamples = (unsigned32At(all, 8) & 0xFFFF) % (kLargestMatrixSamples + 1);
    input.bitmap = all.substr(std::min(size, kPrefixSize));
    return input;
}

// Bytes that no pixel is likely to repeat in order.
std::string markedMatrix(std::size_t samples)
{
    std::string bytes(2 * samples, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(0xA5 ^ (k * 7));
    return bytes;
}

// The matrix as a completed import must leave it, worked out from the
// bitmap's own header fields: stored row i from O + i x S, three bytes a
// pixel, blue and red into sample (i, j) at stride `columns`.
std::string matrixAfterImport(std::string matrix, std::string_view bitmap, std::int32_t columns)
{
    auto pixelOffset = std::uint64_t{unsigned32At(bitmap, 10)};
    std::int64_t width = signed32At(bitmap, 18);
    std::int64_t height = signed32At(bitmap, 22);
    require(width > 0 && height > 0, "a bitmap without pixels was converted");
    std::uint64_t rowBytes = (3 * static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    for (std::int64_t i = 0; i < height; ++i) {
        for (std::int64_t j = 0; j < width; ++j) {
            std::uint64_t pixel =
                pixelOffset + static_cast<std::uint64_t>(i) * rowBytes + 3 * static_cast<std::uint64_t>(j);
            std::uint64_t sample = 2 * (static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(columns) +
                                        static_cast<std::uint64_t>(j));
            require(pixel + 3 <= bitmap.size(), "a pixel past the bitmap's end was converted");
            require(sample + 2 <= matrix.size(), "a sample past the matrix file's end was written");
            matrix[sample] = bitmap[pixel];
            matrix[sample + 1] = bitmap[pixel + 2];
        }
    }
    return matrix;
}

bool isRefusal(terrafold::Outcome outcome)
{
    using terrafold::Outcome;
    switch (outcome) {
    case Outcome::notAPicture:
    case Outcome::noPixels:
    case Outcome::notTrueColour:
    case Outcome::tooWide:
    case Outcome::tooTall:
    case Outcome::tooLarge:
    case Outcome::bitmapTooShort:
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
    folder.write("in.bmp", reinterpret_cast<const std::uint8_t*>(input.bitmap.data()), input.bitmap.size());

    static terrafold::Workspace workspace;
    workspace.matrixFileName = "m.bin";
    workspace.columns = input.columns;
    workspace.rows = input.rows;
    int notifications = 0;
    terrafold::OperationResult result = terrafold::importEditableBitmap(
        "in.bmp", workspace, [&notifications] { ++notifications; }, folder.path());

    require(notifications == 1, "the start notification did not come exactly once");
    std::string after = folder.read("m.bin");
    if (result) {
        require(after == matrixAfterImport(before, input.bitmap, input.columns),
                "a completed import changed other samples than those under the picture");
    } else {
        require(isRefusal(result.outcome), "an import failed other than by refusing the bitmap");
        require(after == before, "a refused import changed the matrix");
    }
    return 0;
}
