/*
 * Holds the tile path that does without GDAL against the one that uses it. srtmTileOnDisk must
 * place a file where GDAL's driver does, and planTileCopy followed by copyTiles must give the
 * bytes and counts that convertToMatrix gives. Each of the first three returns an optional, and an
 * empty one leaves the input to GDAL; this can happen when planning or, if the files changed
 * since, when copying. The last two tests cover those two moments.
 */
#include "dem/tile_copy.h"

#include <gdal.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/gdal_support.h"
#include "dem/source_rasters.h"
#include "dem/srtm_tiles.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TestRaster;

// A file of `samples` x `samples` zero samples, as a tile's bytes.
void writeZeroTile(const std::filesystem::path& path, std::int64_t samples)
{
    std::ofstream file{path, std::ios::binary};
    // Two bytes a sample: 1201 samples a side make 1201 rows of 2402 bytes, 2,884,802 in all. The
    // stream is closed, and so flushed, when the function returns, before a caller has the file's
    // size looked at.
    const std::vector<char> row(static_cast<std::size_t>(samples * 2), 0);
    for (std::int64_t i = 0; i < samples; ++i) file.write(row.data(), static_cast<std::streamsize>(row.size()));
}

// Compares the doubles for equality, with no tolerance, because a grid is laid out from them and a
// small difference could move it.
void expectSameFootprint(const SourceFootprint& mine, const SourceFootprint& gdals)
{
    EXPECT_EQ(mine.edges.west, gdals.edges.west);
    EXPECT_EQ(mine.edges.south, gdals.edges.south);
    EXPECT_EQ(mine.edges.east, gdals.edges.east);
    EXPECT_EQ(mine.edges.north, gdals.edges.north);
    EXPECT_EQ(mine.spacing, gdals.spacing);
    // Both hold a centre or neither does. On a mismatch the assertion leaves this function, so the
    // optional of GDAL's footprint is not dereferenced while empty.
    ASSERT_EQ(mine.sampleCentre.has_value(), gdals.sampleCentre.has_value());
    if (mine.sampleCentre) {
        EXPECT_EQ(mine.sampleCentre->first, gdals.sampleCentre->first);
        EXPECT_EQ(mine.sampleCentre->second, gdals.sampleCentre->second);
    }
}

// A tile told by its name and size must lie where GDAL's driver puts it,
// to the bit: the copy without GDAL lays the grid from it.
TEST(SrtmTilesTest, TilesLieWhereGdalsDriverPutsThem)
{
    struct PlaceCase {
        const char* name;
        std::int64_t samples;
    };
    // Covers all four pairings of hemispheres, both tile sizes and the ends of the range: N89E179
    // reaches the north pole and 180 east, S90W180 starts at the south pole and 180 west.
    const std::vector<PlaceCase> cases = {
        {"N45E006.hgt", 1201}, {"N00E000.hgt", 1201}, {"S01W001.hgt", 1201}, {"N89E179.hgt", 1201},
        {"S90W180.hgt", 1201}, {"S33E151.hgt", 1201}, {"N45E006.hgt", 3601}, {"S56W068.hgt", 3601},
    };
    registerGdalDrivers();
    GdalMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.name} + ", " + std::to_string(c.samples));
        terrafold::testing::TempFolder folder;
        const std::filesystem::path path = folder / c.name;
        // Zeros will do, since the tile's place is compared and not its heights.
        writeZeroTile(path, c.samples);
        auto tile = srtmTileOnDisk(utf8FromPath(path));
        ASSERT_TRUE(tile.has_value());
        EXPECT_EQ(tile->samples, c.samples);
        GDALDatasetH dataset = GDALOpen(utf8FromPath(path).c_str(), GA_ReadOnly);
        ASSERT_NE(dataset, nullptr);
        // The geotransform below is a fair reference as long as this driver read the file; another
        // one could place it by other rules.
        EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(dataset)), "SRTMHGT");
        std::array<double, 6> transform{};
        GDALGetGeoTransform(dataset, transform.data());
        GDALClose(dataset);
        // The samples sit on the degree lines, so the pixel edges lie half a step outside them:
        // for N45E006 with 1201 samples the step is 1/1200 and the west edge about 5.99958.
        EXPECT_EQ(transform, tile->transform);
        auto opened = openSourceRaster(utf8FromPath(path), messages);
        ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
        expectSameFootprint(tile->footprint, std::get<SourceRaster>(opened).footprint);
    }
}

// Anything GDAL might read otherwise than as the tile's file alone is left
// to GDAL.
TEST(SrtmTilesTest, OnlyAFileGdalReadsAloneAsATileIsOne)
{
    // name is the path asked about; make prepares the folder first and may write that file, more
    // than that file, or nothing.
    struct NotATileCase {
        const char* what;
        std::string name;
        std::function<void(const std::filesystem::path& folder)> make;
    };
    // The returned lambda keeps the bare pointer, which holds because the callers pass string
    // literals.
    auto tileAt = [](const char* name) {
        return [name](const std::filesystem::path& folder) { writeZeroTile(folder / name, 1201); };
    };
    // The tile itself is in order here, so the refusal must come from the file beside it.
    auto withCompanion = [](const char* companion) {
        return [companion](const std::filesystem::path& folder) {
            writeZeroTile(folder / "N45E006.hgt", 1201);
            terrafold::testing::writeTextFile(folder / companion, "<PAMDataset/>");
        };
    };
    // N90E000 would reach 91 north and N00E180 would reach 181 east, while N89E179 is accepted in
    // the test above. The wrong size is a near miss, 1200 samples a side instead of 1201.
    const std::vector<NotATileCase> cases = {
        {"a name in lower case", "n45e006.hgt", tileAt("n45e006.hgt")},
        {"another extension", "N45E006.HGT", tileAt("N45E006.HGT")},
        {"a latitude beyond the globe", "N90E000.hgt", tileAt("N90E000.hgt")},
        {"a longitude beyond the globe", "N00E180.hgt", tileAt("N00E180.hgt")},
        {"a size of no tile", "N45E006.hgt",
         [](const std::filesystem::path& folder) { writeZeroTile(folder / "N45E006.hgt", 1200); }},
        {"GDAL's own file of the tile beside it", "N45E006.hgt", withCompanion("N45E006.hgt.aux.xml")},
        {"a mask beside it", "N45E006.hgt", withCompanion("N45E006.hgt.msk")},
        {"a file of its stem beside it", "N45E006.hgt", withCompanion("N45E006.aux.xml")},
        {"a link to a tile", "N45E006.hgt",
         [](const std::filesystem::path& folder) {
             writeZeroTile(folder / "tile.bin", 1201);
             // Where the system makes no such link, there is no tile either.
             std::error_code unlinked;
             // Taking the error code keeps a refusal by the system from throwing. It is not looked
             // at, because the expectation holds with or without the link.
             std::filesystem::create_symlink(folder / "tile.bin", folder / "N45E006.hgt", unlinked);
         }},
        {"a folder of a tile's name", "N45E006.hgt",
         [](const std::filesystem::path& folder) { std::filesystem::create_directory(folder / "N45E006.hgt"); }},
        {"no such file", "N45E006.hgt", [](const std::filesystem::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        terrafold::testing::TempFolder folder;
        c.make(folder.path());
        EXPECT_FALSE(srtmTileOnDisk(utf8FromPath(folder / c.name)).has_value());
    }
    // The name ends like a tile's, but /vsizip/ is GDAL's prefix for a file inside an archive,
    // which is no file of its own on the disk.
    EXPECT_FALSE(srtmTileOnDisk("/vsizip/tiles.zip/N45E006.hgt").has_value());
}

// Tiles whose samples tell where they came from, with voids, a height equal
// to the missing code, and edges their neighbours share with other heights.
struct TileSet {
    terrafold::testing::TempFolder folder;
    // In the order of the add calls, so tests can name a tile by its position.
    std::vector<std::string> names;

    void add(const std::string& relative, int west, int south, int seed)
    {
        // For west 6, south 45 and seed 0, column 1 of row 0 gets 100 + (13 + 42 + 45) = 200. The
        // remainder keeps its sign, so the tile at -180 with seed 6 starts below zero, at 100 +
        // (606 - 1260) = -554.
        auto height = [west, south, seed](int column, int row) -> double {
            // 7 and 41 share no factor, so each row has one void in every 41 columns, shifted by
            // row and seed: with seed 0, row 0 has them at columns 0, 41, 82 and so on.
            if ((column * 7 + row * 3 + seed) % 41 == 0) return -32768;
            // A real height that equals the missing code of the cases using -9999. The void rule
            // above goes first: with seed 2 this sample gives 4200 + 21 + 2 = 4223 = 41 * 103 and
            // is a void instead.
            if (column == 600 && row == 5 + seed) return -9999;
            return 100 + (column * 13 + row * 29 + seed * 101 + west * 7 + south) % 3000;
        };
        // A subfolder lets two tiles of the same name, and so of the same place, exist side by
        // side.
        std::filesystem::create_directories((folder / relative).parent_path());
        terrafold::testing::writeRaster(folder / relative, terrafold::testing::srtmTile(west, south, height));
        // GDAL's own file of the tile, if writing left one, is not the tile's.
        std::filesystem::remove(folder / (relative + ".aux.xml"));
        names.push_back(utf8FromPath(folder / relative));
    }
};

// A conversion's result with the bytes of its two files; both vectors stay empty when it failed.
struct Copied {
    ConversionResult result;
    std::vector<std::uint8_t> matrix;
    std::vector<std::uint8_t> header;
};

// Reads the files into memory at once, because the next case writes to the same names.
Copied readBack(ConversionResult result, const std::filesystem::path& matrix)
{
    Copied copied{std::move(result), {}, {}};
    if (copied.result) {
        copied.matrix = terrafold::testing::readFileBytes(matrix);
        copied.header = terrafold::testing::readFileBytes(copied.result.headerPath);
    }
    return copied;
}

// The copy without GDAL writes what the module writes for the same tiles:
// the same matrix, header and summary, whatever the threads and blocks.
TEST(TileCopyTest, CopiesTheTilesAsTheModuleConvertsThem)
{
    // Tiles 0 and 1 share the meridian at 7 east, 0 and 2 the parallel at 45 north. Tile 3 touches
    // none of the others, 4 covers the same degree as 0 with other heights, and 5 and 6 meet
    // across the 180th meridian.
    TileSet set;
    set.add("N45E006.hgt", 6, 45, 0);
    set.add("N45E007.hgt", 7, 45, 1);
    set.add("N44E006.hgt", 6, 44, 2);
    set.add("N43E008.hgt", 8, 43, 3);
    set.add("over/N45E006.hgt", 6, 45, 4);
    set.add("N00E179.hgt", 179, 0, 5);
    set.add("N00W180.hgt", -180, 0, 6);
    struct CopyCase {
        const char* what;
        // Positions in TileSet::names, passed on as inputs in this order.
        std::vector<std::size_t> tiles;
        int threads;
        std::int16_t missingCode;
        std::int64_t samplesPerRowBlock;
        GridRequest grid = {};
        std::optional<double> fillDistance = std::nullopt;  // --fill-voids, that far
    };
    // The bounds fall on samples, as 0.25 degrees is 300 steps of 1/1200. The part east of 7 and
    // south of 45 belongs to none of tiles 0, 1 and 2.
    const GridRequest crop{DegreeBox{6.25, 44.5, 7.5, 45.75}, std::nullopt, std::nullopt};
    // Reaches past the tiles to the west (6) and the north (46). The spacing is asked for outright
    // but is the tiles' own, so the samples can still be copied.
    const GridRequest beyond{DegreeBox{5.5, 44.25, 6.5, 46.5}, 1.0 / 1200, std::nullopt};
    // Bounds between samples: the grid stays on the tiles' samples.
    const GridRequest between{DegreeBox{6.2001, 45.2, 7.5, 45.8}, std::nullopt, std::nullopt};
    // Two tiles side by side share a column, 1200 + 1200 + 1 = 2401 samples, so 2401 * 7 is as
    // many samples as seven full rows of such a grid.
    const std::vector<CopyCase> cases = {
        {"one tile", {0}, 4, -9999, kSamplesPerRowBlock},
        {"three tiles cut to bounds", {0, 1, 2}, 4, -9999, std::int64_t{2401} * 7, crop},
        {"a tile and bounds beyond it at its spacing", {0, 2}, 2, -9999, kSamplesPerRowBlock, beyond},
        {"bounds between samples", {0, 1}, 4, -9999, kSamplesPerRowBlock, between},
        {"three tiles sharing edges", {0, 1, 2}, 4, -9999, kSamplesPerRowBlock},
        {"three tiles, one thread, blocks of a few rows", {2, 1, 0}, 1, -9999, std::int64_t{2401} * 7},
        {"a tile over the same tile", {0, 4}, 3, -9999, kSamplesPerRowBlock},
        {"tiles apart, a corner of the grid no tile's", {0, 3}, 4, -32768, kSamplesPerRowBlock},
        {"tiles either side of the 180th meridian", {5, 6}, 4, -9999, kSamplesPerRowBlock},
        {"voids filled near, in bounds", {0, 1, 2}, 3, -9999, std::int64_t{2401} * 7, crop, 1.5},
        {"voids filled, a corner left void", {0, 3}, 2, -32768, kSamplesPerRowBlock, {}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConversionOptions options;
        for (std::size_t tile : c.tiles) options.inputs.push_back(set.names[tile]);
        options.threads = c.threads;
        options.missingCode = c.missingCode;
        options.samplesPerRowBlock = c.samplesPerRowBlock;
        options.grid = c.grid;
        options.fillVoids = c.fillDistance.has_value();
        options.fillDistance = c.fillDistance.value_or(options.fillDistance);

        options.matrixPath = set.folder / "copied.bin";
        // An empty plan is a valid answer elsewhere, but here it would leave nothing to compare,
        // so both the plan and the copy must be given.
        auto plan = planTileCopy(options);
        ASSERT_TRUE(plan.has_value());
        auto copiedResult = copyTiles(*plan, options);
        ASSERT_TRUE(copiedResult.has_value());
        const Copied copied = readBack(std::move(*copiedResult), options.matrixPath);
        // The output path alone changes between the two runs, so a difference in the results comes
        // from the way of converting.
        options.matrixPath = set.folder / "converted.bin";
        const Copied converted = readBack(convertToMatrix(options), options.matrixPath);

        // Both results are checked before the bytes, because two failed conversions would leave
        // empty vectors that compare equal.
        ASSERT_TRUE(copied.result) << copied.result.status.file << ": " << copied.result.status.reason;
        ASSERT_TRUE(converted.result) << converted.result.status.file << ": " << converted.result.status.reason;
        EXPECT_EQ(copied.matrix, converted.matrix);
        // The headers differ only in the matrix file they name.
        std::string copiedHeader{copied.header.begin(), copied.header.end()};
        std::string convertedHeader{converted.header.begin(), converted.header.end()};
        // The 10 is the length of "copied.bin". If the header does not name the file, find gives
        // npos and replace throws, which fails the test.
        copiedHeader.replace(copiedHeader.find("copied.bin"), 10, "converted.bin");
        EXPECT_EQ(copiedHeader, convertedHeader);
        EXPECT_EQ(copied.result.heights.validCount, converted.result.heights.validCount);
        EXPECT_EQ(copied.result.heights.missingCount, converted.result.heights.missingCount);
        EXPECT_EQ(copied.result.heights.heightsEqualToMissingCode, converted.result.heights.heightsEqualToMissingCode);
        EXPECT_EQ(copied.result.heights.lowest, converted.result.heights.lowest);
        EXPECT_EQ(copied.result.heights.highest, converted.result.heights.highest);
        EXPECT_EQ(copied.result.filledCount, converted.result.filledCount);
        // Equal counts of zero would pass the line above, so the fill must be seen to have done
        // something.
        if (c.fillDistance) EXPECT_GT(copied.result.filledCount, 0);
    }
}

// Whatever the copy cannot make as the module would is left to the module,
// which makes it or says why not.
TEST(TileCopyTest, LeavesToTheModuleWhatItCannotCopy)
{
    TileSet set;
    set.add("N45E006.hgt", 6, 45, 0);
    set.add("N45E007.hgt", 7, 45, 1);
    terrafold::testing::TempFolder other;
    // A tile's grid with the driver alone changed, so the plan is refused for the format and not
    // for the place or the spacing.
    TestRaster geoTiff = terrafold::testing::srtmTile(6, 44, [](int, int) { return 10.0; });
    geoTiff.driver = "GTiff";
    terrafold::testing::writeRaster(other / "N44E006.tif", geoTiff);
    // A tile in its own right, but with 3601 samples a side against the 1201 of the others its
    // spacing does not match theirs.
    writeZeroTile(other / "N44E007.hgt", 3601);
    struct DeclinedCase {
        const char* what;
        std::function<void(ConversionOptions&)> change;
    };
    // A spacing of 1/600 would take every other sample of the tiles' 1/1200, and the box from 10
    // to 11 lies clear of tiles that cover 6 to 8 east and 45 to 46 north.
    const std::vector<DeclinedCase> cases = {
        {"a spacing of other samples", [](ConversionOptions& options) { options.grid.spacing = 1.0 / 600; }},
        {"a size of other samples",
         [](ConversionOptions& options) {
             options.grid.size = std::pair{500, 400};
         }},
        {"bounds no tile reaches",
         [](ConversionOptions& options) {
             options.grid.bounds = DegreeBox{10, 10, 11, 11};
         }},
        {"a GeoTIFF among the tiles",
         [&](ConversionOptions& options) { options.inputs.push_back(utf8FromPath(other / "N44E006.tif")); }},
        {"tiles of two sizes",
         [&](ConversionOptions& options) { options.inputs.push_back(utf8FromPath(other / "N44E007.hgt")); }},
        {"an OUT the module refuses", [&](ConversionOptions& options) { options.matrixPath = set.folder / "out"; }},
        {"no input", [](ConversionOptions& options) { options.inputs.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConversionOptions options;
        options.inputs = set.names;
        options.matrixPath = set.folder / "out.bin";
        // The unchanged options must be accepted first; that ties the refusal below to the one
        // thing the case changes.
        ASSERT_TRUE(planTileCopy(options).has_value());
        c.change(options);
        EXPECT_FALSE(planTileCopy(options).has_value());
    }
}

// A tile cut short after the copy was planned, or an OUT that is a tile's
// file, is the module's to report: the copy writes nothing and leaves no
// file behind.
TEST(TileCopyTest, LeavesNothingBehindWhereTheModuleMustSayWhy)
{
    struct AfterPlanCase {
        const char* what;
        std::function<void(const TileSet& set)> change;
    };
    // 1000 bytes are less than one row of 2402. The hard link makes OUT a second name of an
    // input's file, so writing to it would overwrite heights still to be read.
    const std::vector<AfterPlanCase> cases = {
        {"a tile cut short", [](const TileSet& set) { std::filesystem::resize_file(set.names[1], 1000); }},
        {"OUT a hard link to a tile",
         [](const TileSet& set) { std::filesystem::create_hard_link(set.names[0], set.folder / "out.bin"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, since the change spoils the tiles.
        TileSet set;
        set.add("N45E006.hgt", 6, 45, 0);
        set.add("N45E007.hgt", 7, 45, 1);
        ConversionOptions options;
        options.inputs = set.names;
        options.matrixPath = set.folder / "out.bin";
        auto plan = planTileCopy(options);
        ASSERT_TRUE(plan.has_value());
        // The change has to fall between planning and copying: made earlier, the short tile would
        // be declined by its size and copyTiles would not be reached.
        c.change(set);
        // Listed after the change, so the hard link made by the case counts as already there.
        std::vector<std::filesystem::path> before;
        for (const auto& entry : std::filesystem::directory_iterator{set.folder.path()}) before.push_back(entry.path());

        EXPECT_FALSE(copyTiles(*plan, options).has_value());

        std::vector<std::filesystem::path> after;
        for (const auto& entry : std::filesystem::directory_iterator{set.folder.path()}) after.push_back(entry.path());
        // A directory iterator gives its entries in no set order, so both lists are sorted before
        // they are compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

}  // namespace
}  // namespace terrafold::dem
