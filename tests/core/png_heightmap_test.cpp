// The 16-bit greyscale PNG heightmap, both ways: export, import, and the
// refusals that must leave the matrix as it was.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "core/formats/png_heightmap.h"
#include "core/png_heightmap_export.h"
#include "core/png_heightmap_import.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/png_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::decodePng;
using testing::greyForSamples;
using testing::PngSpec;
using testing::readFileBytes;
using testing::readSamples;
using testing::TempFolder;
using testing::writeFileBytes;
using testing::writeTextFile;
using testing::writeSamples;

// Sample (i, j) is 100 i + j, so every value tells where it came from.
std::vector<std::int16_t> placeSamples(std::int32_t rows, std::int32_t columns)
{
    std::vector<std::int16_t> samples;
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < columns; ++j) samples.push_back(static_cast<std::int16_t>(100 * i + j));
    return samples;
}

class PngHeightmapTest : public ::testing::Test {
protected:
    OperationResult exportPng(std::int32_t columns, std::int32_t rows)
    {
        return exportPngHeightmapFile(folder / "m.bin", columns, rows, folder / "heightmap.png");
    }

    OperationResult importPng(std::int32_t columns, std::int32_t rows, const std::string& image = "in.png")
    {
        return importPngHeightmapFile(folder / image, folder / "m.bin", columns, rows, [this] { ++notifications; });
    }

    // A matrix whose every sample differs from what any test image carries.
    void writeMarkedMatrix(std::int32_t rows, std::int32_t columns)
    {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(rows) * columns);
        for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(-20000 - k);
        writeSamples(folder / "m.bin", samples);
    }

    TempFolder folder;
    int notifications = 0;
};

// Every signed 16-bit value, the missing code among them, goes out as
// sample + 32768 and comes back unchanged.
TEST_F(PngHeightmapTest, EveryInt16ValueSurvivesTheRoundTrip)
{
    std::vector<std::int16_t> samples;
    for (int value = -32768; value <= 32767; ++value) samples.push_back(static_cast<std::int16_t>(value));
    writeSamples(folder / "m.bin", samples);

    ASSERT_TRUE(exportPng(256, 256));
    testing::DecodedPng png = decodePng(readFileBytes(folder / "heightmap.png"));
    EXPECT_EQ(png.image.bitDepth, 16);
    EXPECT_EQ(png.image.colourType, PNG_COLOR_TYPE_GRAY);
    EXPECT_FALSE(png.image.interlaced);
    EXPECT_EQ(png.image.values, greyForSamples(samples));
    EXPECT_EQ(png.texts, std::vector<std::string>{"Comment=height = value - 32768"});

    writeMarkedMatrix(256, 256);
    std::filesystem::rename(folder / "heightmap.png", folder / "in.png");
    ASSERT_TRUE(importPng(256, 256));
    EXPECT_EQ(readSamples(folder / "m.bin"), samples);
}

// Every column and row is exported, odd counts too, with the columns as the
// matrix's row stride; sizes that pass the readers' 2 MiB windows included.
TEST_F(PngHeightmapTest, ExportsEveryColumnAndRowOfAnySize)
{
    std::mt19937 random{20261216};
    std::uniform_int_distribution<int> anySample{-32768, 32767};
    const struct { std::int32_t rows, columns; } sizes[] = {
        {1, 1}, {5, 7}, {7, 5}, {1, 33}, {33, 1}, {801, 1401}, {3, 1100000},
    };
    for (auto size : sizes) {
        SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.columns));
        std::vector<std::int16_t> samples(static_cast<std::size_t>(size.rows) * size.columns);
        for (auto& sample : samples) sample = static_cast<std::int16_t>(anySample(random));
        writeSamples(folder / "m.bin", samples);

        ASSERT_TRUE(exportPng(size.columns, size.rows));
        testing::DecodedPng png = decodePng(readFileBytes(folder / "heightmap.png"));
        EXPECT_EQ(png.image.width, static_cast<std::uint32_t>(size.columns));
        EXPECT_EQ(png.image.height, static_cast<std::uint32_t>(size.rows));
        EXPECT_EQ(png.image.values, greyForSamples(samples));

        writeMarkedMatrix(size.rows, size.columns);
        std::filesystem::rename(folder / "heightmap.png", folder / "in.png");
        ASSERT_TRUE(importPng(size.columns, size.rows));
        EXPECT_EQ(readSamples(folder / "m.bin"), samples);
    }
}

// Typed sizes smaller than the matrix's: the picture is the first `rows`
// rows of `columns` samples, read with the typed columns as the stride; a
// matrix file shorter than that gives 0 for the samples it lacks.
TEST_F(PngHeightmapTest, ExportReadsTheTypedSizes)
{
    writeSamples(folder / "m.bin", placeSamples(4, 6));  // 24 samples

    ASSERT_TRUE(exportPng(5, 2));
    EXPECT_EQ(decodePng(readFileBytes(folder / "heightmap.png")).image.values,
              greyForSamples({0, 1, 2, 3, 4, 5, 100, 101, 102, 103}));

    ASSERT_TRUE(exportPng(7, 4));
    std::vector<std::int16_t> expected = placeSamples(4, 6);
    expected.resize(28, 0);
    EXPECT_EQ(decodePng(readFileBytes(folder / "heightmap.png")).image.values, greyForSamples(expected));
}

// A picture smaller than the matrix replaces only the samples under it, at
// the matrix's stride; the file keeps its length.
TEST_F(PngHeightmapTest, ImportReplacesOnlyTheSamplesUnderThePicture)
{
    writeMarkedMatrix(7, 9);
    auto before = readSamples(folder / "m.bin");
    PngSpec spec{6, 4, 16, PNG_COLOR_TYPE_GRAY, false, greyForSamples(std::vector<std::int16_t>(24, -1234))};
    writeFileBytes(folder / "in.png", testing::pngBytes(spec));

    ASSERT_TRUE(importPng(9, 7));

    std::vector<std::int16_t> expected = before;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j) expected[9 * i + j] = -1234;
    EXPECT_EQ(readSamples(folder / "m.bin"), expected);
    EXPECT_EQ(notifications, 1);
}

// Paint programs save grey with alpha, or RGB with three equal channels:
// the first channel is the height, alpha is not looked at.
TEST_F(PngHeightmapTest, ImportAcceptsGreyWithAlphaAndEqualRgb)
{
    const std::vector<std::int16_t> samples = {-32768, -9999, 0, 1, 4660, 32767};
    const struct { const char* name; int colourType; int channels; } cases[] = {
        {"grey + alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2},
        {"RGB", PNG_COLOR_TYPE_RGB, 3},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PngSpec spec{3, 2, 16, c.colourType, false, {}};
        for (std::uint16_t grey : greyForSamples(samples)) {
            for (int channel = 0; channel < c.channels; ++channel) {
                bool alpha = c.channels % 2 == 0 && channel == c.channels - 1;
                spec.values.push_back(alpha ? 0x1234 : grey);
            }
        }
        writeFileBytes(folder / "in.png", testing::pngBytes(spec));
        writeMarkedMatrix(2, 3);

        ASSERT_TRUE(importPng(3, 2));
        EXPECT_EQ(readSamples(folder / "m.bin"), samples);
    }
}

// A 4 x 3 grey image, changed by the case.
PngSpec grey4x3(const std::function<void(PngSpec&)>& change = {})
{
    PngSpec spec{4, 3, 16, PNG_COLOR_TYPE_GRAY, false, std::vector<std::uint16_t>(12, 1234)};
    if (change) change(spec);
    return spec;
}

// RGB of 4 x 3 whose pixel at column 2 of the last row has a green apart.
PngSpec rgbWithOneColouredPixel()
{
    PngSpec spec{4, 3, 16, PNG_COLOR_TYPE_RGB, false, std::vector<std::uint16_t>(36, 1234)};
    spec.values[3 * (4 * 2 + 2) + 1] = 1235;
    return spec;
}

// Where the first IDAT chunk's data starts and how long it is: damage there
// is found only while the pixels are decoded.
struct ChunkData {
    std::size_t at = 0;
    std::size_t length = 0;
};

ChunkData firstImageData(const std::vector<std::uint8_t>& png)
{
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::size_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT") return {at + 8, length};
        at += 12 + length;
    }
    ADD_FAILURE() << "no IDAT chunk";
    return {};
}

struct Refusal {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Outcome outcome;
    std::string reason;  // the reason starts with this
    std::int32_t columns = 4;
    std::int32_t rows = 3;
    std::size_t cutMatrixSamples = 0;
};

// After the start notification, everything wrong is found before the first
// write, even in the last row, and the matrix keeps every byte.
TEST_F(PngHeightmapTest, RefusalsLeaveTheMatrixByteForByte)
{
    auto eightBit = grey4x3([](PngSpec& s) { s.bitDepth = 8; s.values.assign(12, 200); });
    auto palette = grey4x3([](PngSpec& s) { s.bitDepth = 8; s.colourType = PNG_COLOR_TYPE_PALETTE; s.values.assign(12, 3); });
    auto eightBitRgb = grey4x3([](PngSpec& s) { s.bitDepth = 8; s.colourType = PNG_COLOR_TYPE_RGB; s.values.assign(36, 9); });
    auto interlaced = grey4x3([](PngSpec& s) { s.interlaced = true; });
    auto colouredInLastRow = rgbWithOneColouredPixel();
    auto good = testing::pngBytes(grey4x3());
    auto cutInPixels = good;
    cutInPixels.resize(firstImageData(good).at + 4);
    auto cutAfterPixels = good;
    cutAfterPixels.resize(good.size() - 6);  // inside the closing chunk
    auto badData = good;
    badData[firstImageData(good).at + 2] ^= 0x40;
    auto badChecksum = good;
    badChecksum[firstImageData(good).at + firstImageData(good).length] ^= 0x01;
    auto notPng = good;
    notPng[3] = 'X';
    // After the header (8 + 25 bytes), a text chunk that claims nearly 2 GB
    // and holds a few bytes: skipped, not read into a buffer of that length.
    auto hugeText = std::vector<std::uint8_t>(good.begin(), good.begin() + 33);
    hugeText.insert(hugeText.end(), {0x74, 0x00, 0x00, 0x1E, 't', 'E', 'X', 't', 'C', 'o', 'm'});

    const Refusal cases[] = {
        {"8-bit grey", testing::pngBytes(eightBit), Outcome::notSixteenBit,
         "image has 8 bits per channel, which cannot carry heights: save it as 16-bit greyscale (GIMP: Image > Precision"},
        {"8-bit RGB", testing::pngBytes(eightBitRgb), Outcome::notSixteenBit, "image has 8 bits per channel"},
        {"palette", testing::pngBytes(palette), Outcome::notSixteenBit, "image has a palette of colours"},
        {"coloured pixel", testing::pngBytes(colouredInLastRow), Outcome::colourPixel,
         "pixel at column 2, row 2 is coloured (red 1234, green 1235, blue 1234); only grey images convert"},
        {"interlaced", testing::pngBytes(interlaced), Outcome::interlaced, "image is interlaced (Adam7)"},
        {"wider than the matrix", good, Outcome::tooWide, "image is 4 pixels wide, the matrix has 3 columns", 3, 3},
        {"taller than the matrix", good, Outcome::tooTall, "image is 3 pixels high, the matrix has 2 rows", 4, 2},
        {"negative columns", good, Outcome::tooWide, "image is 4 pixels wide, the matrix has -4 columns", -4, 3},
        {"matrix file shorter than the picture", good, Outcome::matrixTooShort,
         "matrix file is 22 bytes, the image's pixels need 24", 4, 3, 1},
        {"cut inside its pixels", cutInPixels, Outcome::damagedImage, "image is damaged or cut short (libpng: "},
        {"cut after its pixels", cutAfterPixels, Outcome::damagedImage, "image is damaged or cut short (libpng: "},
        {"pixel data damaged", badData, Outcome::damagedImage, "image is damaged or cut short (libpng: IDAT: "},
        {"checksum damaged", badChecksum, Outcome::damagedImage, "image is damaged or cut short (libpng: IDAT: CRC error)"},
        {"signature damaged", notPng, Outcome::damagedImage, "image is damaged or cut short (libpng: Not a PNG file)"},
        {"empty file", {}, Outcome::damagedImage, "image is damaged or cut short (libpng: the file is cut short)"},
        {"chunk longer than the file", hugeText, Outcome::damagedImage,
         "image is damaged or cut short (libpng: the file is cut short)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMarkedMatrix(3, 4);
        auto matrixBytes = readFileBytes(folder / "m.bin");
        matrixBytes.resize(matrixBytes.size() - 2 * c.cutMatrixSamples);
        writeFileBytes(folder / "m.bin", matrixBytes);
        writeFileBytes(folder / "in.png", c.bytes);
        notifications = 0;

        OperationResult result = importPng(c.columns, c.rows);

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(result.file, (folder / (c.outcome == Outcome::matrixTooShort ? "m.bin" : "in.png")).string());
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(readFileBytes(folder / "m.bin"), matrixBytes);
    }
}

// Without both files open there is no start notification and no change.
TEST_F(PngHeightmapTest, ImportOpenFailuresDoNotNotify)
{
    writeMarkedMatrix(3, 4);
    auto before = readFileBytes(folder / "m.bin");
    writeFileBytes(folder / "in.png", testing::pngBytes(grey4x3()));
    std::filesystem::create_directory(folder / "folder.png");
    EXPECT_EQ(importPngHeightmapFile(folder / "absent.png", folder / "m.bin", 4, 3, [this] { ++notifications; }).outcome,
              Outcome::pictureUnavailable);
    EXPECT_EQ(importPngHeightmapFile(folder / "folder.png", folder / "m.bin", 4, 3, [this] { ++notifications; }).outcome,
              Outcome::pictureUnavailable);
    EXPECT_EQ(importPngHeightmapFile(folder / "in.png", folder / "absent.bin", 4, 3, [this] { ++notifications; }).outcome,
              Outcome::noMatrix);
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "absent.bin"));
}

// The export's own refusals touch no file: no pixels to write, or no matrix
// (an existing heightmap.png, perhaps retouched, is then kept).
TEST_F(PngHeightmapTest, ExportRefusalsKeepAnExistingPng)
{
    writeSamples(folder / "m.bin", placeSamples(2, 2));
    writeTextFile(folder / "heightmap.png", "retouched");
    const struct { const char* name; const char* matrix; std::int32_t columns, rows; Outcome outcome; } cases[] = {
        {"no columns", "m.bin", 0, 2, Outcome::noPixels},
        {"negative rows", "m.bin", 2, -1, Outcome::noPixels},
        {"no matrix", "absent.bin", 2, 2, Outcome::noMatrix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exportPngHeightmapFile(folder / c.matrix, c.columns, c.rows, folder / "heightmap.png").outcome,
                  c.outcome);
        EXPECT_EQ(readFileBytes(folder / "heightmap.png"), std::vector<std::uint8_t>({'r', 'e', 't', 'o', 'u', 'c', 'h', 'e', 'd'}));
    }
}

TEST(PngSignatureTest, IsPngFileLooksAtTheFirstEightBytes)
{
    TempFolder folder;
    const std::vector<std::uint8_t> signature(kPngSignature.begin(), kPngSignature.end());
    writeFileBytes(folder / "signature.only", signature);
    writeFileBytes(folder / "seven.bytes", {signature.begin(), signature.end() - 1});
    writeFileBytes(folder / "bitmap.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(isPngFile(folder / "signature.only"));
    EXPECT_FALSE(isPngFile(folder / "seven.bytes"));
    EXPECT_FALSE(isPngFile(folder / "bitmap.bmp"));
    EXPECT_FALSE(isPngFile(folder / "absent.png"));
}

// A paint program's round trip: ImageMagick 6 (Q16) draws a rectangle of a
// known 16-bit grey into the exported PNG and saves it as a 16-bit PNG.
TEST_F(PngHeightmapTest, RectanglePaintedByImageMagickComesBack)
{
    const std::vector<std::int16_t> samples = placeSamples(6, 9);
    writeSamples(folder / "m.bin", samples);
    ASSERT_TRUE(exportPng(9, 6));

    // Grey 0x3039 = 12345 is the height 12345 - 32768 = -20423.
    auto paint = testing::runProgram(IMAGEMAGICK6_CONVERT,
                                     {"heightmap.png", "+antialias", "-fill", "#303930393039", "-draw",
                                      "rectangle 2,1 5,3", "-depth", "16", "edited.png"},
                                     folder.path());
    ASSERT_EQ(paint.exitCode, 0) << IMAGEMAGICK6_CONVERT << ": " << paint.err;

    ASSERT_TRUE(importPngHeightmapFile(folder / "edited.png", folder / "m.bin", 9, 6, {})) ;

    std::vector<std::int16_t> expected = samples;
    for (int i = 1; i <= 3; ++i)
        for (int j = 2; j <= 5; ++j) expected[9 * i + j] = -20423;
    EXPECT_EQ(readSamples(folder / "m.bin"), expected);
}

}  // namespace
}  // namespace terrafold
