/*
 * Checks a matrix's header text from two sides: literally, and by passing it through the reader
 * that the load uses, so that writer and reader keep to one layout. The bounds end up as floats
 * after loading, so the last test also checks that a float's text survives being read as a double
 * and narrowed.
 */
#include "dem/matrix_header_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "core/matrix_loading.h"
#include "core/text/c_locale_numbers.h"

namespace terrafold::dem {
namespace {

// The header as the load reads it, by token position.
void readBack(const std::string& text, Workspace& workspace)
{
    std::istringstream in{text};
    HeaderReading reading = readHeaderTokens(in, workspace);
    EXPECT_FALSE(reading.failed);
    EXPECT_EQ(reading.typeToken, "int16");
}

TEST(MatrixHeaderTextTest, TheLoadReadsEveryValueWhereItWasMeant)
{
    // Bounds with no short decimal form, 1 arc second apart.
    MatrixGrid grid{-3.7001234567, 41.9876543219, 1.0 / 3600, 3601, 1801};
    HeightSummary heights;
    heights.lowest = -412;
    heights.highest = 4807;

    Workspace workspace;
    // The space in the name matters: values are found by token position, so a name split in two
    // would shift every value behind it.
    readBack(matrixHeaderText("my alps.bin", grid, heights, -32768), workspace);

    // Compared exactly with the grid's double narrowed to float, not within a tolerance.
    EXPECT_EQ(workspace.bounds.west, static_cast<float>(grid.west));
    EXPECT_EQ(workspace.bounds.south, static_cast<float>(grid.south()));
    EXPECT_EQ(workspace.bounds.east, static_cast<float>(grid.east()));
    EXPECT_EQ(workspace.bounds.north, static_cast<float>(grid.north));
    EXPECT_EQ(workspace.rows, 1801);
    EXPECT_EQ(workspace.columns, 3601);
    EXPECT_EQ(workspace.heightMin, -412);
    EXPECT_EQ(workspace.heightMax, 4807);
    EXPECT_EQ(workspace.missingValue, -32768);
}

TEST(MatrixHeaderTextTest, ThirteenLinesWithTheNameStrippedOfWhitespace)
{
    MatrixGrid grid{6, 46, 1.0 / 1200, 1201, 1201};
    HeightSummary heights;
    heights.lowest = 210;
    heights.highest = 4807;
    // 1200 steps of 1/1200 degree put south at 45 and east at 7, and 3600 / 1200 gives the 3 arc
    // seconds.
    EXPECT_EQ(matrixHeaderText("n45 e006\t.bin", grid, heights, -9999),
              "file = n45e006.bin\n"
              "type = int16\n"
              "byte_order = little_endian\n"
              "west = 6\n"
              "south = 45\n"
              "east = 7\n"
              "north = 46\n"
              "rows = 1201\n"
              "columns = 1201\n"
              "spacing_arc_seconds = 3\n"
              "min = 210\n"
              "max = 4807\n"
              "missing = -9999\n");
}

TEST(MatrixHeaderTextTest, FloatTextReadsBackExactlyThroughDoublePrecision)
{
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random{13};
    std::uniform_real_distribution<float> degrees{-180, 180};
    for (int i = 0; i < 100000; ++i) {
        float value = degrees(random);
        std::string text = exactFloatText(value);
        // An assertion rather than an expectation, so a broken conversion stops at its first value
        // instead of reporting up to 100000.
        ASSERT_EQ(static_cast<float>(strtodInCLocale(text.c_str(), nullptr)), value) << text;
    }
}

}  // namespace
}  // namespace terrafold::dem
