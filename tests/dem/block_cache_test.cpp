/*
 * Pins how large GDAL's block cache is made for a conversion. One test feeds row ranges and
 * block-row sizes to the function that adds up what must be held at once; the others create small
 * rasters and check the size of one row of blocks, the kind of figure that sum is built from.
 */
#include <gdal.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dem/gdal_support.h"

namespace terrafold::dem {
namespace {

// Each input is given as its first row, its number of rows and the bytes of one row of its blocks.
struct CopyingCase {
    const char* what;
    std::vector<BlockRowsRead> inputs;
    std::int64_t inputBytes;  // what the cache holds of them at most
};

TEST(BlockCacheTest, CopyingHoldsOneRowOfBlocksOfEveryInputReadAtOnce)
{
    // The answer is the largest sum over inputs sharing a row, plus the margin. The narrow input
    // spans rows 40 to 59 and meets each wide one in turn, giving 4000 + 1000 and not 9000. The
    // last case takes the margin off beforehand because the total is capped at the fixed cache
    // size.
    const std::vector<CopyingCase> cases = {
        {"no input", {}, 0},
        {"one input", {{0, 100, 5000}}, 5000},
        {"side by side on the same rows", {{0, 100, 5000}, {0, 100, 7000}}, 12000},
        {"one under the other", {{0, 100, 5000}, {100, 100, 7000}}, 7000},
        {"overlapping by a row", {{0, 100, 5000}, {99, 100, 7000}}, 12000},
        {"a narrow one across two wide ones", {{0, 50, 4000}, {50, 50, 4000}, {40, 20, 1000}}, 5000},
        {"one without rows", {{0, 100, 5000}, {0, 0, 7000}}, 5000},
        {"wider than the fixed cache holds",
         {{0, 100, kGdalBlockCacheBytes}, {0, 100, 7000}},
         kGdalBlockCacheBytes - kGdalBlockCacheMarginBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(blockCacheForRowsRead(c.inputs), c.inputBytes + kGdalBlockCacheMarginBytes);
    }
}

struct BlockRowCase {
    const char* what;
    std::vector<std::string> creation;
    GDALDataType type;
    std::int64_t firstColumn;
    std::int64_t columns;
    std::int64_t bytes;
};

// Whole blocks count, even when partly used: columns 15 and 16 touch two 16-wide tiles, and 100
// columns need seven. A strip spans the full width, so 10 columns still cost 100 x 4 x 8 = 3200
// bytes.
TEST(BlockCacheTest, ARowOfBlocksIsEveryBlockTheColumnsTouch)
{
    // 100 x 40 samples.
    const std::vector<BlockRowCase> cases = {
        {"inside one tile",
         {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=32"},
         GDT_Int16,
         16,
         16,
         std::int64_t{16} * 32 * 2},
        {"across a tile edge",
         {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=32"},
         GDT_Int16,
         15,
         2,
         std::int64_t{2} * 16 * 32 * 2},
        {"the whole width, the last tile partly",
         {"TILED=YES", "BLOCKXSIZE=16", "BLOCKYSIZE=16"},
         GDT_Float32,
         0,
         100,
         std::int64_t{7} * 16 * 16 * 4},
        {"strips of 4 rows", {"BLOCKYSIZE=4"}, GDT_Float64, 30, 10, std::int64_t{100} * 4 * 8},
        {"no columns", {"BLOCKYSIZE=4"}, GDT_Float64, 30, 0, 0},
    };
    registerGdalDrivers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const char*> options;
        for (const auto& option : c.creation) options.push_back(option.c_str());
        // GDAL finds the end of an option list by its null entry. The pointers borrow from the
        // case's strings, which outlive the call.
        options.push_back(nullptr);
        const char* path = "/vsimem/block_cache_test.tif";
        DatasetHandle raster{
            GDALCreate(GDALGetDriverByName("GTiff"), path, 100, 40, 1, c.type, const_cast<char**>(options.data()))};
        ASSERT_TRUE(raster);

        EXPECT_EQ(blockRowBytes(GDALGetRasterBand(raster.get(), 1), c.firstColumn, c.columns), c.bytes);

        // Close the dataset before removing its in-memory file, since closing may still write to
        // it. The next case reuses the path.
        raster.reset();
        VSIUnlink(path);
    }
}

TEST(BlockCacheTest, AVirtualBandIsGivenTheWholeFixedCache)
{
    // Its reads go to its sources' blocks, which it does not tell.
    registerGdalDrivers();
    // Declared before the virtual copy, so it is destroyed after it and stays open as long as the
    // copy reads from it.
    DatasetHandle source{GDALCreate(GDALGetDriverByName("MEM"), "", 100, 40, 1, GDT_Int16, nullptr)};
    DatasetHandle virtualCopy{
        GDALCreateCopy(GDALGetDriverByName("VRT"), "", source.get(), FALSE, nullptr, nullptr, nullptr)};
    ASSERT_TRUE(virtualCopy);

    EXPECT_EQ(blockRowBytes(GDALGetRasterBand(virtualCopy.get(), 1), 0, 100), kGdalBlockCacheBytes);
}

}  // namespace
}  // namespace terrafold::dem
