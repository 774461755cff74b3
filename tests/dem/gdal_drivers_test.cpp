/*
 * Checks how GDAL drivers are chosen, from both sides: what registering the few and then all
 * leaves in GDAL's driver list, and which sets of inputs are judged to need just the few. The list
 * belongs to the whole process, so the first test depends on running before anything else has
 * registered a driver. The second writes its inputs into a temporary folder, because the answer
 * rests on a file's content and neighbours as well as on its name.
 */
#include <gdal.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/gdal_support.h"
#include "dem/input_drivers.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

int driverIndex(const std::string& name)
{
    for (int i = 0; i < GDALGetDriverCount(); ++i) {
        if (name == GDALGetDriverShortName(GDALGetDriver(i))) return i;
    }
    return -1;
}

// Tiles and TIFFs alone register their few drivers; asked for all
// afterwards, GDAL has every driver in its own order, the few among them,
// as if all had been asked for at first.
TEST(GdalDriversTest, TheFewGiveWayToAllInGdalsOrder)
{
    // The exact count below holds only if the list starts empty; a test that ran earlier in the
    // same process may have filled it.
    if (GDALGetDriverCount() > 0) GTEST_SKIP() << "this process registered drivers before";
    registerGdalDrivers(GdalDrivers::forTilesAndTiffs);
    EXPECT_EQ(GDALGetDriverCount(), 4);
    EXPECT_GE(driverIndex("SRTMHGT"), 0);
    EXPECT_GE(driverIndex("GTiff"), 0);
    EXPECT_EQ(driverIndex("HFA"), -1);

    registerGdalDrivers(GdalDrivers::all);
    const int all = GDALGetDriverCount();
    // A loose lower bound, since the number of drivers depends on how GDAL was built.
    EXPECT_GT(all, 50);
    EXPECT_EQ(driverIndex("VRT"), 0) << "GDAL registers its virtual datasets first";
    EXPECT_LT(driverIndex("GTiff"), driverIndex("HFA"));
    EXPECT_LT(driverIndex("HFA"), driverIndex("MEM"));
    // HFA was absent after the first call. Had the second call merely appended what was missing,
    // SRTMHGT would still stand before HFA; finding it behind MEM shows that the early drivers
    // moved to their usual places.
    EXPECT_LT(driverIndex("MEM"), driverIndex("SRTMHGT"));

    // Neither asks again for what is there.
    registerGdalDrivers(GdalDrivers::forTilesAndTiffs);
    registerGdalDrivers(GdalDrivers::all);
    EXPECT_EQ(GDALGetDriverCount(), all);
}

// Only inputs GDAL's TIFF and tile drivers read alone need no other driver.
TEST(GdalDriversTest, OnlyTilesAndPlainTiffsNeedFewDrivers)
{
    terrafold::testing::TempFolder folder;
    auto tiff = [&](const std::string& name) {
        terrafold::testing::writeRaster(folder / name,
                                        terrafold::testing::degreeTile(6, 46, 11, [](int, int) { return 100.0; }));
        // GDAL may leave such a file when it writes a raster. It is removed so that nothing lies
        // beside a TIFF except what the test puts there.
        std::filesystem::remove(folder / (name + ".aux.xml"));
        return utf8FromPath(folder / name);
    };
    const std::string plain = tiff("plain.tif");
    const std::string withSidecar = tiff("sidecar.tif");
    terrafold::testing::writeTextFile(folder / "sidecar.aux", "an Imagine file's overviews");
    const std::string grid = utf8FromPath(folder / "grid.asc");
    terrafold::testing::writeTextFile(folder / "grid.asc",
                                      "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2\n3 4\n");
    const std::string named = utf8FromPath(folder / "text.tif");
    terrafold::testing::writeTextFile(folder / "text.tif", "not a TIFF");
    // Where the system makes no such link, there is no file either.
    std::error_code unlinked;
    std::filesystem::create_symlink(folder / "plain.tif", folder / "link.tif", unlinked);
    terrafold::testing::writeRaster(folder / "N45E006.hgt",
                                    terrafold::testing::srtmTile(6, 45, [](int, int) { return 100.0; }));
    std::filesystem::remove(folder / "N45E006.hgt.aux.xml");
    const std::string tile = utf8FromPath(folder / "N45E006.hgt");
    struct Case {
        const char* what;
        std::vector<std::string> inputs;
        bool few;
    };
    // The inputs of a case are judged together: the plain GeoTIFF gives true alone, but false once
    // the one with a sidecar joins it.
    const std::vector<Case> cases = {
        {"a GeoTIFF", {plain}, true},
        {"an SRTM tile and a GeoTIFF", {tile, plain}, true},
        {"a GeoTIFF with a file beside it", {plain, withSidecar}, false},
        {"an ASCII grid", {grid}, false},
        {"a .tif that is not a TIFF", {named}, false},
        {"a link to a GeoTIFF", {utf8FromPath(folder / "link.tif")}, false},
        {"a GeoTIFF read through GDAL's virtual files", {"/vsicurl/" + plain}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readByTileAndTiffDrivers(c.inputs), c.few);
    }
}

}  // namespace
}  // namespace terrafold::dem
