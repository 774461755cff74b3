/*
 * Checks how a matrix of 16-bit samples becomes a 24-bit bitmap, from the arithmetic up to the
 * finished file. The first tests need no files: they cover picture sizes, row positions and the
 * pixel of a sample, then hold the conversion of a whole run against the conversion of one sample.
 * The later tests put a matrix into a temporary folder, export it and compare the bytes read back.
 * Most describe the matrix through a Workspace, whose sizes need not agree with the file; the
 * empty and cut-short cases rely on that.
 */
#include "core/editable_export.h"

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

using testing::fieldAt32;
using testing::readFileBytes;
using testing::TempFolder;

// Each side keeps the low 16 bits of its count, rounded down to even: 70001 - 65536 = 4465 gives
// 4464, and 65536 gives 0. A row is 3 bytes a pixel, padded to a multiple of 4, so 6 pixels take
// 18 and then 20 bytes. The file is 54 header bytes plus rows times row bytes: 54 + 4 x 20 = 134.
TEST(EditablePictureTest, SizeFromColumnsAndRows)
{
    const struct {
        std::int32_t columns, rows, width, height;
        std::uint64_t rowBytes, fileBytes;
    } cases[] = {
        {7, 5, 6, 4, 20, 134},
        {4, 2, 4, 2, 12, 78},
        {1201, 1201, 1200, 1200, 3600, 54 + 3600 * 1200},
        {0, 5, 0, 4, 0, 54},
        {1, 5, 0, 4, 0, 54},
        {6, 1, 6, 0, 20, 54},
        {65535, 2, 65534, 2, 196604, 54 + 2 * 196604},
        {65536, 2, 0, 2, 0, 54},
        {70000, 70001, 4464, 4464, 13392, 54 + std::uint64_t{13392} * 4464},
    };
    for (auto c : cases) {
        EditablePicture picture = editablePictureFor(c.columns, c.rows);
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.rowBytes, c.rowBytes);
        EXPECT_EQ(picture.fileBytes, c.fileBytes);
    }
}

// Rows take 196604 bytes here. An odd 21845 rounds down to 21844 rows, 4294617830 bytes in all,
// just under 2^32; 21846 rows make 4295011038, just over it.
TEST(EditablePictureTest, FileSizeMustFitThe32BitSizeField)
{
    EXPECT_LE(editablePictureFor(65534, 21845).fileBytes, kLargestBitmapFile);
    EXPECT_GT(editablePictureFor(65534, 21846).fileBytes, kLargestBitmapFile);
}

// Columns the picture drops still count in the file: row 3 of 7 columns starts at 3 x 7 x 2 = 42,
// not at 36. Nor is the column count cut to 16 bits here.
TEST(EditablePictureTest, MatrixRowsStartAtTheFullColumnStride)
{
    EXPECT_EQ(matrixRowPosition(3, 7), 42u);
    EXPECT_EQ(matrixRowPosition(1, 70000), 140000u);
    // Past 2 GiB the position still counts: 40000 rows of 40000 samples.
    EXPECT_EQ(matrixRowPosition(39999, 40000), std::uint64_t{39999} * 80000);
}

// Blue is the low byte, green the middle eight bits and red the high byte: 1000 is 0x03E8, giving
// 0xE8, 0x3E and 0x03. Green overlaps both neighbours. Read as unsigned, samples up to 0x80FF
// (-32513) keep their bits, while those tested from 0x8100 (-32512) up, -1 among them, turn black.
TEST(EditablePixelTest, SampleToPixel)
{
    const struct {
        std::int16_t sample;
        std::uint8_t blue, green, red;
    } cases[] = {
        {0, 0, 0, 0},        {1000, 232, 62, 3},     {4096, 0, 0, 16},  {32767, 255, 255, 127},
        {-32768, 0, 0, 128}, {-32513, 255, 15, 128}, {-32512, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (auto c : cases) {
        EditablePixel pixel = pixelForSample(static_cast<std::uint16_t>(c.sample));
        EXPECT_EQ(pixel.blue, c.blue) << c.sample;
        EXPECT_EQ(pixel.green, c.green) << c.sample;
        EXPECT_EQ(pixel.red, c.red) << c.sample;
    }
}

// A row is converted as one run, many pixels at a step where the processor
// allows: each of the 65536 samples must come out as pixelForSample gives
// it. The run starts one byte into its buffer and its length is odd, so
// that neither its alignment nor its tail is a whole step.
TEST(EditablePixelTest, RunOfSamplesConvertsAsOneAtATime)
{
    constexpr std::size_t kCount = 65537;
    std::vector<std::uint8_t> sampleBytes(1 + 2 * kCount);
    for (std::size_t j = 0; j < kCount; ++j) {
        // The multiplier is odd, so the low 16 bits run through all 65536 values once, in
        // scattered order, before the last entry repeats the first.
        putLittleEndian16(&sampleBytes[1 + 2 * j], static_cast<std::uint16_t>(j * 40503u));
    }
    std::vector<std::uint8_t> pixels(3 * kCount);

    convertSamplesToPixels(sampleBytes.data() + 1, kCount, pixels.data());

    // Counted rather than expected one by one, so that a broken conversion gives one failure and
    // not thousands.
    int wrong = 0;
    for (std::size_t j = 0; j < kCount; ++j) {
        EditablePixel pixel = pixelForSample(static_cast<std::uint16_t>(j * 40503u));
        wrong += pixels[3 * j] != pixel.blue || pixels[3 * j + 1] != pixel.green || pixels[3 * j + 2] != pixel.red;
    }
    EXPECT_EQ(wrong, 0);
}

// GoogleTest builds a new fixture for each test, so each has its own folder and Workspace and no
// bitmap is left over from another.
class ExportEditableBitmapTest : public ::testing::Test {
protected:
    // A matrix "m.bin" of rows x columns whose samples are given in file order.
    void writeMatrix(std::int32_t rows, std::int32_t columns, const std::vector<std::int16_t>& samples)
    {
        // The file holds bare samples and the sizes go only into the workspace. Nothing here
        // compares the two, so the caller must pass rows x columns samples unless a mismatch is
        // wanted.
        testing::writeSamples(folder / "m.bin", samples);
        workspace.matrixFileName = "m.bin";
        workspace.rows = rows;
        workspace.columns = columns;
    }

    std::vector<std::uint8_t> bitmap() const { return readFileBytes(folder / "editable.bmp"); }

    TempFolder folder;
    Workspace workspace;
};

// Sample (i, j) of a 5 x 7 matrix is 1000 i + j; 258 gives blue 2, red 1.
TEST_F(ExportEditableBitmapTest, OddSizeDropsLastColumnAndRowAndReadsWithFullStride)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j) samples.push_back(static_cast<std::int16_t>(1000 * i + j));
    writeMatrix(5, 7, samples);
    auto matrixBefore = readFileBytes(folder / "m.bin");

    EXPECT_TRUE(exportEditableBitmap(workspace, folder.path()));

    auto bytes = bitmap();
    ASSERT_EQ(bytes.size(), 134u);
    const std::vector<std::uint8_t> header{
        'B', 'M', 134, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     // file header
        40,  0,   0,   0, 6, 0, 0, 0, 4, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // size, W, H, planes, bits, compression
        80,  0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  // image size, resolutions, colours
    };
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 54), header);
    // Stored row i is matrix row i, and a bitmap of positive height is shown bottom row first, so
    // row 0 appears lowest. Sample (1, 2) is 1002, at byte 54 + 20 + 6 = 80, with blue 234, green
    // 62 and red 3.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 6; ++j) {
            int v = 1000 * i + j;
            std::size_t at = 54 + 20 * i + 3 * j;
            EXPECT_EQ(bytes[at], v & 255) << i << ", " << j;
            EXPECT_EQ(bytes[at + 1], (v >> 4) & 255) << i << ", " << j;
            EXPECT_EQ(bytes[at + 2], v >> 8) << i << ", " << j;
        }
        // The 18 pixel bytes are followed by two padding bytes, which must be zero.
        EXPECT_EQ(bytes[54 + 20 * i + 18], 0);
        EXPECT_EQ(bytes[54 + 20 * i + 19], 0);
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), matrixBefore);
}

TEST_F(ExportEditableBitmapTest, WideMatrixKeepsOnlyLow16BitsOfItsWidth)
{
    const std::int32_t columns = 70000;
    std::vector<std::int16_t> samples(std::size_t{3} * columns);
    // The period does not divide the row length, so a wrong stride shows: sample (1, 4463) is
    // 74463 % 30011 = 14441, while rows of 4464 samples would give 8927.
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(k % 30011);
    writeMatrix(3, columns, samples);

    EXPECT_TRUE(exportEditableBitmap(workspace, folder.path()));

    auto bytes = bitmap();
    ASSERT_EQ(bytes.size(), 54u + 2 * 13392);
    EXPECT_EQ(fieldAt32(bytes, 18), 4464u);
    EXPECT_EQ(fieldAt32(bytes, 22), 2u);
    // The last pixel of stored row 1 is sample (1, 4463), at byte 140000 + 2 x 4463.
    int v = (columns + 4463) % 30011;
    std::size_t at = 54 + 13392 + 3 * 4463;
    EXPECT_EQ(bytes[at], v & 255);
    EXPECT_EQ(bytes[at + 2], v >> 8);
}

TEST_F(ExportEditableBitmapTest, EmptyPictureIsTheHeaderAlone)
{
    const struct {
        std::int32_t columns, rows;
        std::uint32_t width, height;
    } cases[] = {
        {0, 4, 0, 4}, {1, 4, 0, 4}, {4, 0, 4, 0}, {4, 1, 4, 0}, {65536, 2, 0, 2},
    };
    // The four samples only make the file exist; the loop sets the sizes. A side that is not empty
    // keeps its value in the header, though no pixels follow.
    writeMatrix(0, 0, {1, 2, 3, 4});
    for (auto c : cases) {
        workspace.columns = c.columns;
        workspace.rows = c.rows;
        EXPECT_TRUE(exportEditableBitmap(workspace, folder.path()));
        auto bytes = bitmap();
        ASSERT_EQ(bytes.size(), 54u) << c.columns << " x " << c.rows;
        EXPECT_EQ(fieldAt32(bytes, 2), 54u);
        EXPECT_EQ(fieldAt32(bytes, 18), c.width);
        EXPECT_EQ(fieldAt32(bytes, 22), c.height);
        EXPECT_EQ(fieldAt32(bytes, 34), 0u);
    }
}

// A 2 x 4 matrix whose file ends after sample (1, 0) and half a sample: the
// samples it lacks are black, not a repeat of the last one read.
TEST_F(ExportEditableBitmapTest, SamplesPastTheMatrixEndAreBlack)
{
    testing::writeFileBytes(folder / "m.bin", {1, 0, 2, 0, 3, 0, 4, 0, 0xE8, 0x03, 0x7F});
    workspace.matrixFileName = "m.bin";
    workspace.rows = 2;
    workspace.columns = 4;

    EXPECT_TRUE(exportEditableBitmap(workspace, folder.path()));

    auto bytes = bitmap();
    ASSERT_EQ(bytes.size(), 78u);
    // Starts at byte 54 + 12 = 66. Its first pixel is 1000; the odd 0x7F is not taken as a low
    // byte, which would give blue 127.
    const std::vector<std::uint8_t> secondRow{232, 62, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 66, bytes.end()), secondRow);
}

TEST_F(ExportEditableBitmapTest, ProgressReachesOneAfterTheLastRow)
{
    writeMatrix(4, 2, std::vector<std::int16_t>(8, 1));
    std::vector<double> reported;

    // Columns come before rows here, the reverse of writeMatrix.
    auto result = exportEditableBitmapFile(folder / "m.bin", 2, 4, folder / "out.bmp",
                                           [&](double fraction) { reported.push_back(fraction); });

    EXPECT_TRUE(result);
    // One report a row; quarters are exact in binary, so they can be compared for equality.
    EXPECT_EQ(reported, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(readFileBytes(folder / "out.bmp").size(), 54u + 4 * 8);
}

}  // namespace
}  // namespace terrafold
