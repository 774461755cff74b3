#include "core/editable_import.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/editable_bitmap.h"
#include "core/io/little_endian.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::bitmapBytes;
using testing::BitmapShape;
using testing::pixelsForSamples;
using testing::readSamples;
using testing::TempFolder;
using testing::writeFileBytes;
using testing::writeSamples;

TEST(EditablePixelTest, PixelToSample)
{
    const struct {
        std::uint8_t blue, red;
        std::int16_t sample;
    } cases[] = {
        {0x34, 0x12, 4660}, {255, 127, 32767}, {0, 128, -32768}, {255, 255, -1}, {0, 0, 0},
    };
    for (auto c : cases) EXPECT_EQ(static_cast<std::int16_t>(sampleForPixel(c.blue, c.red)), c.sample);
}

// A row is converted as one run, many pixels at a step where the processor
// allows: every blue and red pair, under any green, must give the sample
// sampleForPixel gives. The run starts one byte into its buffer and its
// length is odd, so that neither its alignment nor its tail is a whole step.
TEST(EditablePixelTest, RunOfPixelsConvertsAsOneAtATime)
{
    constexpr std::size_t kCount = 65537;
    std::vector<std::uint8_t> pixels(1 + 3 * kCount);
    for (std::size_t j = 0; j < kCount; ++j) {
        pixels[1 + 3 * j] = static_cast<std::uint8_t>(j);
        pixels[1 + 3 * j + 1] = static_cast<std::uint8_t>(j * 7);
        pixels[1 + 3 * j + 2] = static_cast<std::uint8_t>(j >> 8);
    }
    std::vector<std::uint8_t> sampleBytes(2 * kCount);

    convertPixelsToSamples(pixels.data() + 1, kCount, sampleBytes.data());

    int wrong = 0;
    for (std::size_t j = 0; j < kCount; ++j) {
        std::uint16_t expected = sampleForPixel(static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(j >> 8));
        wrong += getLittleEndian16(&sampleBytes[2 * j]) != expected;
    }
    EXPECT_EQ(wrong, 0);
}

class ImportEditableBitmapTest : public ::testing::Test {
protected:
    void writeMatrix(std::int32_t rows, std::int32_t columns, const std::vector<std::int16_t>& samples)
    {
        writeSamples(folder / "m.bin", samples);
        workspace.matrixFileName = "m.bin";
        workspace.rows = rows;
        workspace.columns = columns;
    }

    // A matrix whose every sample differs from what any test bitmap carries.
    void writeMarkedMatrix(std::int32_t rows, std::int32_t columns)
    {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(rows) * columns);
        for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(-20000 - k);
        writeMatrix(rows, columns, samples);
    }

    OperationResult import(const std::string& bitmapName = "in.bmp")
    {
        return importEditableBitmap(
            bitmapName, workspace, [this] { ++notifications; }, folder.path());
    }

    TempFolder folder;
    Workspace workspace;
    int notifications = 0;
};

// The pixels are found at bfOffBits, and nothing but the offset, the size
// and the pixel format is looked at.
TEST_F(ImportEditableBitmapTest, ReadsThePixelsWhereTheHeaderSays)
{
    const struct {
        const char* name;
        const char* signature;
        std::uint32_t infoHeaderSize, pixelOffset;
    } cases[] = {
        {"as exported", "BM", 40, 54},
        {"124-byte information header", "BM", 124, 138},
        {"gap before the pixels", "BM", 40, 70},
        {"no BM signature", "XY", 40, 54},
    };
    const std::vector<std::int16_t> pictureSamples{4660, 32767, -32768, -1};
    for (auto c : cases) {
        writeMarkedMatrix(3, 3);
        BitmapShape shape;
        shape.signature = c.signature;
        shape.infoHeaderSize = c.infoHeaderSize;
        shape.pixelOffset = c.pixelOffset;
        shape.width = 2;
        shape.height = 2;
        shape.pixels = pixelsForSamples(pictureSamples);
        writeFileBytes(folder / "in.bmp", bitmapBytes(shape));

        EXPECT_TRUE(import()) << c.name;

        auto samples = readSamples(folder / "m.bin");
        EXPECT_EQ((std::vector<std::int16_t>{samples[0], samples[1], samples[3], samples[4]}), pictureSamples)
            << c.name;
        EXPECT_EQ(samples[2], -20002) << c.name;
    }
}

// Whether a file is a bitmap at all is read from the fields the import
// reads, never from its first two bytes: with "BM" or without, the same
// fields convert or are refused alike, the dialog's import and the command
// line's being this one. A bit count or compression no bitmap has makes a
// file neither of the two formats the tool imports; a bitmap of another
// kind, or of no pixels, says so.
TEST_F(ImportEditableBitmapTest, TheFieldsNotTheSignatureTellABitmap)
{
    auto shapeOf = [](std::uint16_t bitCount, std::uint32_t compression, std::int32_t width, std::int32_t height) {
        BitmapShape shape;
        shape.bitCount = bitCount;
        shape.compression = compression;
        shape.width = width;
        shape.height = height;
        shape.pixels = pixelsForSamples(std::vector<std::int16_t>(
            static_cast<std::size_t>(width > 0 ? width : 0) * static_cast<std::size_t>(height < 0 ? -height : height),
            5));
        return shape;
    };
    const std::string neither = "neither a 24-bit bitmap nor a PNG";
    const struct {
        const char* name;
        BitmapShape shape;
        Outcome outcome;
        std::string reason;  // the reason starts with this
    } cases[] = {
        {"24-bit, uncompressed", shapeOf(24, 0, 2, 2), Outcome::ok, ""},
        {"stored top line first", shapeOf(24, 0, 2, -2), Outcome::noPixels, "bitmap is stored top line first"},
        {"32-bit", shapeOf(32, 0, 2, 2), Outcome::notTrueColour, "bitmap has 32 bits per pixel and compression 0"},
        {"8-bit run-length", shapeOf(8, 1, 2, 2), Outcome::notTrueColour,
         "bitmap has 8 bits per pixel and compression 1"},
        {"no bit count", shapeOf(0, 0, 2, 2), Outcome::notAPicture, neither},
        {"a bit count no bitmap has", shapeOf(12, 0, 2, 2), Outcome::notAPicture, neither},
        {"a compression no bitmap has", shapeOf(24, 7, 2, 2), Outcome::notAPicture, neither},
        {"no columns", shapeOf(24, 0, 0, 2), Outcome::noPixels, "bitmap has no pixels to convert (0 x 2)"},
        {"no rows", shapeOf(24, 0, 2, 0), Outcome::noPixels, "bitmap has no pixels to convert (2 x 0)"},
        {"32-bit, no rows", shapeOf(32, 0, 2, 0), Outcome::noPixels, "bitmap has no pixels to convert (2 x 0)"},
        {"no bit count, no rows", shapeOf(0, 0, 2, 0), Outcome::notAPicture, neither},
    };
    for (const auto& c : cases) {
        for (const char* signature : {"BM", "XY", "\x89P"}) {
            SCOPED_TRACE(std::string{c.name} + ", starting with " + signature);
            writeMarkedMatrix(3, 3);
            auto before = readSamples(folder / "m.bin");
            BitmapShape shape = c.shape;
            shape.signature = signature;
            writeFileBytes(folder / "in.bmp", bitmapBytes(shape));

            OperationResult result = import();

            EXPECT_EQ(result.outcome, c.outcome) << result.reason;
            EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason);
            auto samples = readSamples(folder / "m.bin");
            if (c.outcome == Outcome::ok) {
                EXPECT_EQ((std::vector<std::int16_t>{samples[0], samples[1], samples[3], samples[4]}),
                          std::vector<std::int16_t>(4, 5));
            } else {
                EXPECT_EQ(samples, before);
            }
        }
    }
}

// Files that are no bitmap at all, as the CLI meets them among pictures.
TEST_F(ImportEditableBitmapTest, FilesThatAreNoBitmapAreNeitherFormat)
{
    const std::string text = "BM: notes on the survey, which hold no bitmap at all\n";
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"a JPEG's start", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00}},
        {"text starting with BM", {text.begin(), text.end()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMarkedMatrix(3, 3);
        auto before = readSamples(folder / "m.bin");
        writeFileBytes(folder / "in.bmp", c.bytes);

        OperationResult result = import();

        EXPECT_EQ(result.outcome, Outcome::notAPicture);
        EXPECT_EQ(result.reason, "neither a 24-bit bitmap nor a PNG");
        EXPECT_EQ(readSamples(folder / "m.bin"), before);
    }
}

}  // namespace
}  // namespace terrafold
