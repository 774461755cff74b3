#include <gdal.h>
#include <gtest/gtest.h>

#include <string>

#include "dem/gdal_support.h"

namespace terrafold::dem {
namespace {

int driverIndex(const std::string& name)
{
    for (int i = 0; i < GDALGetDriverCount(); ++i) {
        if (name == GDALGetDriverShortName(GDALGetDriver(i))) return i;
    }
    return -1;
}

// Tiles alone register their few drivers; asked for all afterwards, GDAL
// has every driver in its own order, the tiles' among them, as if all had
// been asked for at first.
TEST(GdalDriversTest, TheTilesFewGiveWayToAllInGdalsOrder)
{
    if (GDALGetDriverCount() > 0) GTEST_SKIP() << "this process registered drivers before";
    registerGdalDrivers(GdalDrivers::forSrtmTiles);
    EXPECT_EQ(GDALGetDriverCount(), 3);
    EXPECT_GE(driverIndex("SRTMHGT"), 0);
    EXPECT_EQ(driverIndex("GTiff"), -1);

    registerGdalDrivers(GdalDrivers::all);
    const int all = GDALGetDriverCount();
    EXPECT_GT(all, 50);
    EXPECT_EQ(driverIndex("VRT"), 0) << "GDAL registers its virtual datasets first";
    EXPECT_LT(driverIndex("GTiff"), driverIndex("SRTMHGT"));
    EXPECT_LT(driverIndex("GTiff"), driverIndex("MEM"));

    // Neither asks again for what is there.
    registerGdalDrivers(GdalDrivers::forSrtmTiles);
    registerGdalDrivers(GdalDrivers::all);
    EXPECT_EQ(GDALGetDriverCount(), all);
}

}  // namespace
}  // namespace terrafold::dem
