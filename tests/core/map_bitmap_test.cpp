/*
 * Checks how heights become palette indices and how a workspace becomes an 8-bit bitmap file. The
 * index tests call paletteIndex directly with edge-case numbers; the file tests write a bitmap
 * into a temporary folder and inspect its bytes. Those bytes are 54 of headers, 256 palette
 * entries of 4 bytes, then 1024 rows of 1024 pixels from offset 1078, and the helpers below rely
 * on that layout. The last test hands the file to an external image reader instead.
 */
#include "core/map_bitmap.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The bytes are read into memory before the temporary folder object goes out of scope. EXPECT_TRUE
// is used because googletest's fatal assertions need a function returning void, so a failed write
// is recorded and the read still follows.
std::vector<std::uint8_t> writtenBitmap(const Workspace& workspace)
{
    TempFolder folder;
    EXPECT_TRUE(writeMapBitmap(workspace, "map.bmp", folder.path()));
    return testing::readFileBytes(folder / "map.bmp");
}

// Entries are stored as blue, green, red and a zero byte. Entry 255 starts at 54 + 1020 = 1074 and
// ends where the pixels begin; the file must be at least that long, as nothing here checks it.
std::vector<std::uint8_t> colourTableEntry(const std::vector<std::uint8_t>& file, int entry)
{
    auto at = file.begin() + 54 + std::ptrdiff_t{4} * entry;
    return {at, at + 4};
}

// Rows need no padding, since 1024 is already a multiple of the four bytes a bitmap row is aligned
// to. Row 1023 starts at 1078 + 1047552 = 1048630 and ends at the end of the file.
std::vector<std::uint8_t> storedRow(const std::vector<std::uint8_t>& file, int row)
{
    auto at = file.begin() + 1078 + std::ptrdiff_t{1024} * row;
    return {at, at + 1024};
}

TEST(PaletteIndexTest, PositiveScaleCutsToTheByteRange)
{
    // The index is (height + offset) / scale with its fraction dropped, then limited to 255: (101
    // - 100) / 2 = 0.5 gives 0, and 100000 / 10 gives 255. The cases sit close to both sides of a
    // step because rounding to nearest would pass with rounder numbers.
    const struct {
        float height, offset, scale;
        int index;
    } cases[] = {
        {-3, 0, 10, 0},     {0, 0, 10, 0},          {9.99f, 0, 10, 0},    {10, 0, 10, 1},   {2549.9f, 0, 10, 254},
        {2550, 0, 10, 255}, {2559.99f, 0, 10, 255}, {100000, 0, 10, 255}, {99, -100, 2, 0}, {101, -100, 2, 0},
        {102, -100, 2, 1},  {0.999f, 0, 1, 0},      {254.99f, 0, 1, 254}, {255, 0, 1, 255},
    };
    for (auto c : cases) {
        EXPECT_EQ(paletteIndex(c.height, c.offset, c.scale), c.index)
            << c.height << " + " << c.offset << " over " << c.scale;
    }
}

TEST(PaletteIndexTest, NegativeQuotientsWrapModulo256)
{
    // With a negative scale the quotient is cut towards zero and its low eight bits are kept, not
    // limited to 0. So 3.7 / -1 becomes -3 and then 253, and 300 / -1 becomes -300 + 512 = 212.
    const struct {
        float height, scale;
        int index;
    } cases[] = {
        {1, -1, 255},
        {0.5f, -1, 0},
        {3.7f, -1, 253},
        {256, -1, 0},
        {257, -1, 255},
        {300, -1, 212},
        {0, -1, 0},
        // Integer parts beyond 64 bits, minus infinity included, give 0.
        {1e30f, -1e-30f, 0},
        {1, -0.0f, 0},
    };
    for (auto c : cases) EXPECT_EQ(paletteIndex(c.height, 0, c.scale), c.index) << c.height << " over " << c.scale;
}

TEST(PaletteIndexTest, ZeroScaleInfinitiesAndNotANumber)
{
    // The sum is cut to 0 before the division, so -1 over 0 becomes 0 / 0 and gives 0 rather than
    // an infinity. Not-a-number gives 0 here whether it comes from the height, the scale or the
    // arithmetic.
    const struct {
        float height, offset, scale;
        int index;
    } cases[] = {
        {0, 0, 0, 0},     // 0 / 0
        {0, 5, 0, 255},   // +inf
        {-1, 0, 0, 0},    // a negative sum counts as 0
        {-30, 0, 10, 0},  // and is not wrapped: -3 would give 253
        {0, kInfinity, 10, 255},
        {0, kInfinity, -1, 0},           // -inf
        {kInfinity, -kInfinity, 10, 0},  // a sum that is not a number is not cut to 0
        {kNan, 0, 10, 0},
        {5, 0, kNan, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(paletteIndex(c.height, c.offset, c.scale), c.index)
            << c.height << " + " << c.offset << " over " << c.scale;
    }
}

TEST(MapBitmapTest, HeadersAreThoseOfAn8BitPalettisedBitmap)
{
    Workspace workspace;
    auto file = writtenBitmap(workspace);
    // Stops the test on a wrong size, so that the 54-byte range taken below exists.
    ASSERT_EQ(file.size(), 1049654u);
    const std::vector<std::uint8_t> headers = {
        'B', 'M', 0x36, 0x04, 0x10, 0x00, 0, 0, 0, 0, 0x36, 0x04, 0, 0,  // size 1049654, pixels at 1078
        40,  0,   0,    0,    0,    4,    0, 0, 0, 4, 0,    0,           // 40 bytes, 1024 x 1024
        1,   0,   8,    0,    0,    0,    0, 0, 0, 0, 0x10, 0,           // 1 plane, 8 bits, uncompressed, 1048576
        0,   0,   0,    0,    0,    0,    0, 0, 0, 0, 0,    0,    0, 0, 0, 0,
    };
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 54), headers);
}

TEST(MapBitmapTest, ColourPaletteBands)
{
    Workspace workspace;
    auto file = writtenBitmap(workspace);
    // The cases sit at the edges of the bands. From 1 to 63 green climbs from 192 to 254; from 64
    // to 95 red climbs to 255 while green falls; green then falls to 191 at 127, climbs to 224 at
    // 160 and falls to 129 at 255.
    const struct {
        int entry;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {0, {255, 191, 0, 0}},   {1, {0, 192, 0, 0}},     {63, {0, 254, 0, 0}},    {64, {0, 254, 7, 0}},
        {65, {0, 253, 15, 0}},   {95, {0, 223, 255, 0}},  {96, {0, 222, 255, 0}},  {127, {0, 191, 255, 0}},
        {128, {0, 192, 255, 0}}, {159, {0, 223, 255, 0}}, {160, {0, 224, 255, 0}}, {255, {0, 129, 255, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(colourTableEntry(file, c.entry), c.bytes) << "entry " << c.entry;
}

TEST(MapBitmapTest, GreyPaletteRamp)
{
    Workspace workspace;
    workspace.greyscale = 7;  // any nonzero value
    auto file = writtenBitmap(workspace);
    EXPECT_EQ(colourTableEntry(file, 0), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(colourTableEntry(file, 37), (std::vector<std::uint8_t>{37, 37, 37, 0}));
    EXPECT_EQ(colourTableEntry(file, 255), (std::vector<std::uint8_t>{255, 255, 255, 0}));
}

TEST(MapBitmapTest, StartOfRunGivesEveryPixelZeroOrWithAnOffsetEvery255)
{
    Workspace workspace;
    auto zero = writtenBitmap(workspace);
    ASSERT_EQ(zero.size(), 1049654u);
    EXPECT_EQ(std::vector<std::uint8_t>(zero.begin() + 1078, zero.end()), std::vector<std::uint8_t>(1048576, 0));

    // The heights are unchanged, so the offset alone moves the pixels from 0 to 255, as in the
    // zero-scale cases above: 0 / 0 gives 0 and 5 / 0 gives 255.
    workspace.offset = 5;
    auto full = writtenBitmap(workspace);
    ASSERT_EQ(full.size(), 1049654u);
    EXPECT_EQ(std::vector<std::uint8_t>(full.begin() + 1078, full.end()), std::vector<std::uint8_t>(1048576, 255));
}

TEST(MapBitmapTest, StoredRowIsGridRow)
{
    // Distinct contents in the first and last grid rows would expose a vertical flip. Row 0 is a
    // ramp where column 1023 gives 1023 / 4 = 255, row 1023 gives 40 / 4 = 10, and row 1 stays 0.
    Workspace workspace;
    workspace.scale = 4;
    for (int c = 0; c < 1024; ++c) workspace.grid.at(0, c) = static_cast<float>(c);
    for (int c = 0; c < 1024; ++c) workspace.grid.at(1023, c) = 40;

    auto file = writtenBitmap(workspace);

    std::vector<std::uint8_t> ramp(1024);
    for (int c = 0; c < 1024; ++c) ramp[c] = static_cast<std::uint8_t>(c / 4);
    EXPECT_EQ(storedRow(file, 0), ramp);
    EXPECT_EQ(storedRow(file, 1), std::vector<std::uint8_t>(1024, 0));
    EXPECT_EQ(storedRow(file, 1023), std::vector<std::uint8_t>(1024, 10));
}

// The bitmap lands as the name it is given, in the folder it is given, and
// replaces a file of that name whole: a copy saved larger by a paint program
// (three times the size at 24 bits a pixel) leaves no tail of its own behind.
TEST(MapBitmapTest, ReplacesALongerFileOfThatNameWhole)
{
    Workspace workspace;
    workspace.scale = 3;
    workspace.grid.at(512, 17) = 600;
    for (const char* name : {"map.bmp", "dtm.bmp"}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        testing::writeFileBytes(folder / name, std::vector<std::uint8_t>(3 * kMapBitmapFileSize, 0xEE));

        ASSERT_TRUE(writeMapBitmap(workspace, name, folder.path()));

        std::vector<std::filesystem::path> written;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) written.push_back(entry.path());
        // The target must be the sole entry, so a helper file left beside it would fail here.
        EXPECT_EQ(written, std::vector<std::filesystem::path>{folder / name});
        auto file = testing::readFileBytes(folder / name);
        ASSERT_EQ(file.size(), kMapBitmapFileSize);
        EXPECT_EQ(file[kMapBitmapPixelOffset + std::size_t{512} * 1024 + 17], 200);  // 600 / 3
        EXPECT_EQ(file.back(), 0);
    }
}

// An ordinary image reader sees a 1024 x 1024 colour-mapped picture of depth 8
// whose bottom line is grid row 0.
TEST(MapBitmapTest, ImageReaderDecodesIt)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kImageMagick);
    TempFolder folder;
    Workspace workspace;
    workspace.scale = 4;
    for (int c = 0; c < 1024; ++c) workspace.grid.at(0, c) = static_cast<float>(c);
    ASSERT_TRUE(writeMapBitmap(workspace, "map.bmp", folder.path()));

    // The reader counts y from the top, so y 1023 is grid row 0: its column 0 uses entry 0 and its
    // column 1023 uses entry 255. Point 0,0 lies in grid row 1023.
    auto run = testing::runProgram(
        "/usr/bin/identify", {"-format", "%m %w %h %z %[type]|%[pixel:p{0,1023}]|%[pixel:p{1023,1023}]|%[pixel:p{0,0}]",
                              utf8FromPath(folder / "map.bmp")});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Entry 0 is light blue, entry 255 orange; the top line is all entry 0.
    EXPECT_EQ(run.out, "BMP3 1024 1024 8 Palette|srgb(0,191,255)|srgb(255,129,0)|srgb(0,191,255)");
}

}  // namespace
}  // namespace terrafold
