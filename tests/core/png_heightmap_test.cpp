// The 16-bit greyscale PNG heightmap, both ways: what only this format
// does; what it shares with the editable bitmap is tested in
// picture_exchange_test.cpp.
#include "core/formats/png_heightmap.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/png_heightmap_export.h"
#include "core/png_heightmap_import.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/png_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::decodePng;
using testing::greyForSamples;
using testing::PngPicture;
using testing::readFileBytes;
using testing::readSamples;
using testing::TempFolder;
using testing::writeFileBytes;
using testing::writeSamples;

using testing::placeSamples;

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

// Paint programs save grey with alpha, or RGB with three equal channels:
// the first channel is the height, alpha is not looked at.
TEST_F(PngHeightmapTest, ImportAcceptsGreyWithAlphaAndEqualRgb)
{
    const std::vector<std::int16_t> samples = {-32768, -9999, 0, 1, 4660, 32767};
    const struct {
        const char* name;
        int colourType;
        int channels;
    } cases[] = {
        {"grey + alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2},
        {"RGB", PNG_COLOR_TYPE_RGB, 3},
        {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PngPicture picture{3, 2, 16, c.colourType, false, {}};
        for (std::uint16_t grey : greyForSamples(samples)) {
            for (int channel = 0; channel < c.channels; ++channel) {
                bool alpha = c.channels % 2 == 0 && channel == c.channels - 1;
                picture.values.push_back(alpha ? 0x1234 : grey);
            }
        }
        writeFileBytes(folder / "in.png", testing::pngBytes(picture));
        writeMarkedMatrix(2, 3);

        ASSERT_TRUE(importPng(3, 2));
        EXPECT_EQ(readSamples(folder / "m.bin"), samples);
    }
}

}  // namespace
}  // namespace terrafold
