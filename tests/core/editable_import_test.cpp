#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formats/editable_bitmap.h"
#include "core/editable_export.h"
#include "core/editable_import.h"
#include "core/io/little_endian.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::BitmapShape;
using testing::bitmapBytes;
using testing::pixelsForSamples;
using testing::readFileBytes;
using testing::readSamples;
using testing::TempFolder;
using testing::writeFileBytes;
using testing::writeSamples;

TEST(EditablePixelTest, PixelToSample)
{
    const struct { std::uint8_t blue, red; std::int16_t sample; } cases[] = {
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
        return importEditableBitmap(bitmapName, workspace, [this] { ++notifications; }, folder.path());
    }

    TempFolder folder;
    Workspace workspace;
    int notifications = 0;
};

// Export then import gives the matrix back: samples -32512 to -1 come back
// as 0, and an odd size's last column or row, never exported, keeps its own.
TEST_F(ImportEditableBitmapTest, RoundTripGivesTheMatrixBack)
{
    std::mt19937 random{20240611};
    std::uniform_int_distribution<int> anySample{-32768, 32767};
    // The last two pass the 2 MiB of the readers' and writers' buffers: rows
    // back to back and rows apart, rows across a buffer's end.
    const struct { std::int32_t rows, columns; } sizes[] = {
        {5, 7}, {2, 4}, {9, 6}, {17, 33}, {1, 5}, {4, 1}, {1100, 1000}, {801, 1401},
    };
    for (auto size : sizes) {
        SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns));
        std::vector<std::int16_t> samples(static_cast<std::size_t>(size.rows) * size.columns);
        for (auto& sample : samples) sample = static_cast<std::int16_t>(anySample(random));
        samples[0] = -32512;
        samples.back() = -32513;
        writeMatrix(size.rows, size.columns, samples);

        ASSERT_TRUE(exportEditableBitmap(workspace, folder.path()));
        // A picture without a column or a row announces no pixels and changes nothing.
        bool empty = size.rows < 2 || size.columns < 2;
        EXPECT_EQ(import("editable.bmp").outcome, empty ? Outcome::noPixels : Outcome::ok);

        std::vector<std::int16_t> expected = samples;
        for (std::int32_t i = 0; i < (size.rows & ~1); ++i) {
            for (std::int32_t j = 0; j < (size.columns & ~1); ++j) {
                auto& sample = expected[static_cast<std::size_t>(i) * size.columns + j];
                if (sample >= -32512 && sample <= -1) sample = 0;
            }
        }
        EXPECT_EQ(readSamples(folder / "m.bin"), expected);
    }
}

// A bitmap into a 9 x 7 matrix: samples 0 to W - 1 of rows 0 to H - 1 are
// replaced and nothing else moves. Fill bytes round each row up to a
// multiple of 4; the last row needs only its pixels.
TEST_F(ImportEditableBitmapTest, ReplacesOnlyTheSamplesUnderThePicture)
{
    const struct { const char* name; std::int32_t width, height; std::size_t cutBytes; } cases[] = {
        {"6 x 4, rows of 18 pixel bytes and 2 fill bytes", 6, 4, 0},
        {"3 x 2, rows of 9 pixel bytes and 3 fill bytes", 3, 2, 0},
        {"3 x 2 ending right after its last pixel", 3, 2, 3},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        writeMarkedMatrix(7, 9);
        auto before = readSamples(folder / "m.bin");
        std::vector<std::int16_t> pictureSamples;
        for (int i = 0; i < c.height; ++i)
            for (int j = 0; j < c.width; ++j) pictureSamples.push_back(static_cast<std::int16_t>(100 * i + j));
        BitmapShape shape;
        shape.width = c.width;
        shape.height = c.height;
        shape.rowFill = 0xAB;
        shape.pixels = pixelsForSamples(pictureSamples);
        auto bytes = bitmapBytes(shape);
        bytes.resize(bytes.size() - c.cutBytes);
        writeFileBytes(folder / "in.bmp", bytes);
        notifications = 0;

        EXPECT_TRUE(import());

        std::vector<std::int16_t> expected = before;
        for (int i = 0; i < c.height; ++i)
            for (int j = 0; j < c.width; ++j) expected[9 * i + j] = static_cast<std::int16_t>(100 * i + j);
        EXPECT_EQ(readSamples(folder / "m.bin"), expected);
        EXPECT_EQ(notifications, 1);
    }
}

// The pixels are found at bfOffBits, and nothing but the offset, the size
// and the pixel format is looked at.
TEST_F(ImportEditableBitmapTest, ReadsThePixelsWhereTheHeaderSays)
{
    const struct { const char* name; const char* signature; std::uint32_t infoHeaderSize, pixelOffset; } cases[] = {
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
        EXPECT_EQ((std::vector<std::int16_t>{samples[0], samples[1], samples[3], samples[4]}), pictureSamples) << c.name;
        EXPECT_EQ(samples[2], -20002) << c.name;
    }
}

struct Refusal {
    const char* name;
    BitmapShape shape;
    Outcome outcome;
    std::size_t cutBitmapBytes = 0;  // taken off the bitmap's end
    std::int32_t columns = 4;
    std::int32_t rows = 3;
    std::size_t cutMatrixSamples = 0;  // taken off the matrix file's end
};

BitmapShape shape4x3(void (*change)(BitmapShape&) = nullptr)
{
    BitmapShape shape;
    shape.width = 4;
    shape.height = 3;
    shape.pixels = pixelsForSamples(std::vector<std::int16_t>(12, 1234));
    if (change) change(shape);
    return shape;
}

// After the start notification and before any write, a bitmap the matrix
// cannot take is refused and the matrix keeps every byte.
TEST_F(ImportEditableBitmapTest, RefusalsLeaveTheMatrixByteForByte)
{
    const Refusal cases[] = {
        {"top line first", shape4x3([](BitmapShape& s) { s.height = -3; }), Outcome::noPixels},
        {"width 0", shape4x3([](BitmapShape& s) { s.width = 0; s.pixels.clear(); }), Outcome::noPixels},
        {"32-bit pixels", shape4x3([](BitmapShape& s) { s.bitCount = 32; }), Outcome::notTrueColour},
        {"compressed", shape4x3([](BitmapShape& s) { s.compression = 3; }), Outcome::notTrueColour},
        {"wider than the matrix", shape4x3(), Outcome::tooWide, 0, 3, 3},
        {"taller than the matrix", shape4x3(), Outcome::tooTall, 0, 4, 2},
        {"negative columns", shape4x3(), Outcome::tooWide, 0, -4, 3},
        {"ends inside its last row", shape4x3(), Outcome::bitmapTooShort, 1},
        {"matrix file shorter than the picture", shape4x3(), Outcome::matrixTooShort, 0, 4, 3, 1},
        {"size past the 32-bit fields", shape4x3([](BitmapShape& s) { s.width = 100000; s.height = 50000; s.pixels.clear(); }),
         Outcome::tooLarge, 0, 100000, 50000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMarkedMatrix(3, 4);
        auto matrixBytes = readFileBytes(folder / "m.bin");
        matrixBytes.resize(matrixBytes.size() - 2 * c.cutMatrixSamples);
        writeFileBytes(folder / "m.bin", matrixBytes);
        auto bytes = bitmapBytes(c.shape);
        bytes.resize(bytes.size() - c.cutBitmapBytes);
        writeFileBytes(folder / "in.bmp", bytes);
        workspace.columns = c.columns;
        workspace.rows = c.rows;
        notifications = 0;

        OperationResult result = import();

        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(readFileBytes(folder / "m.bin"), matrixBytes);
    }
}

TEST_F(ImportEditableBitmapTest, EmptyBitmapFileHasNoPixels)
{
    writeMarkedMatrix(3, 4);
    auto before = readFileBytes(folder / "m.bin");
    writeFileBytes(folder / "in.bmp", {});

    OperationResult result = import();

    EXPECT_EQ(result.outcome, Outcome::noPixels);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
}

// Without both files open there is no start notification and no change.
TEST_F(ImportEditableBitmapTest, OpenFailuresDoNotNotify)
{
    writeMarkedMatrix(3, 4);
    auto before = readFileBytes(folder / "m.bin");
    writeFileBytes(folder / "in.bmp", bitmapBytes(shape4x3()));
    std::filesystem::create_directory(folder / "folder.bin");
    const struct { const char* name; std::string bitmap, matrix; Outcome outcome; } cases[] = {
        {"bitmap absent", "absent.bmp", "m.bin", Outcome::noBitmap},
        {"bitmap is a folder", "folder.bin", "m.bin", Outcome::noBitmap},
        {"no matrix chosen", "in.bmp", "", Outcome::noMatrix},
        {"matrix absent", "in.bmp", "absent.bin", Outcome::noMatrix},
        {"matrix is a folder", "in.bmp", "folder.bin", Outcome::noMatrix},
    };
    for (const auto& c : cases) {
        workspace.matrixFileName = c.matrix;
        notifications = 0;
        OperationResult result = import(c.bitmap);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_NE(result.errorNumber, 0) << c.name;
        EXPECT_EQ(notifications, 0) << c.name;
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "absent.bin"));
}

// The notification comes before the first byte is read: a bitmap replaced
// while it runs is the one converted.
TEST_F(ImportEditableBitmapTest, NotificationComesBeforeTheBitmapIsRead)
{
    writeMarkedMatrix(3, 4);
    writeFileBytes(folder / "in.bmp", {});
    BitmapShape shape = shape4x3();

    auto result = importEditableBitmap("in.bmp", workspace,
                                       [&] { writeFileBytes(folder / "in.bmp", bitmapBytes(shape)); }, folder.path());

    EXPECT_TRUE(result);
    EXPECT_EQ(readSamples(folder / "m.bin"), std::vector<std::int16_t>(12, 1234));
}

// A paint program's round trip: ImageMagick 6 draws a rectangle into the
// exported bitmap and saves it with its own, longer information header.
TEST_F(ImportEditableBitmapTest, RectanglePaintedByImageMagickComesBack)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kImageMagick);
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 7; ++j) samples.push_back(static_cast<std::int16_t>(100 * i + j));
    writeMatrix(5, 7, samples);
    ASSERT_TRUE(exportEditableBitmap(workspace, folder.path()));

    // Sample 1000 is (blue 232, green 62, red 3). The picture's top line is
    // stored last, so y 0 to 1 are matrix rows 3 and 2 of the 6 x 4 picture.
    auto paint = testing::runProgram(IMAGEMAGICK6_CONVERT,
                                     {"editable.bmp", "-fill", "rgb(3,62,232)", "-draw", "rectangle 1,0 3,1",
                                      "-type", "TrueColor", "-alpha", "off", "edited.bmp"},
                                     folder.path());
    ASSERT_EQ(paint.exitCode, 0) << IMAGEMAGICK6_CONVERT << ": " << paint.err;
    ASSERT_NE(testing::fieldAt32(readFileBytes(folder / "edited.bmp"), 14), 40u) << "expected a longer header";

    ASSERT_TRUE(import("edited.bmp"));

    std::vector<std::int16_t> expected = samples;
    for (int i = 2; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) expected[7 * i + j] = 1000;
    EXPECT_EQ(readSamples(folder / "m.bin"), expected);
}

}  // namespace
}  // namespace terrafold
