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

}  // namespace
}  // namespace terrafold
