#pragma once

// What the conversion needs around GDAL: its drivers, its messages kept as
// reasons, owned dataset handles and its progress callbacks.

#include <gdal.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "dem/row_blocks.h"
#include "dem/tuning.h"

namespace terrafold::dem {

// Which of GDAL's drivers a conversion needs: those of TIFFs and SRTM tiles
// and the virtual and in-memory datasets the mosaic and the warper make,
// where every input is read by them alone (input_drivers.h), or all of
// them. Every driver registered takes about 8 MiB more, which is what a
// conversion onto a coarser grid or of a UTM GeoTIFF has to spare.
enum class GdalDrivers { forTilesAndTiffs, all };

// Registers the drivers not yet registered, and tells PROJ where its
// database is (proj_database.h); the plugins GDAL finds come first either
// way, as GDAL registers them. The few drivers would stand before every
// other once all are asked for: they are registered anew then, so that GDAL
// tries every driver in its own order; no dataset of theirs may be open at
// that moment (the convert window reads no input while it converts, and no
// dataset outlives a conversion).
void registerGdalDrivers(GdalDrivers drivers = GdalDrivers::all);

// Sets GDAL's block cache, for the whole process. Whatever it allows fills
// up with blocks that are never read again, so it is what the reads need and
// no more: the conversion sets it once, from its plan (height_plan.h).
void limitGdalBlockCache(std::int64_t bytes);

// The bytes of one row of the band's blocks across `columns` of its columns
// from `firstColumn` on: what GDAL's cache must hold so that rows read a
// few at a time decode each block once. A virtual band's reads go to other
// datasets' blocks, of sizes it does not tell; it is given
// kGdalBlockCacheBytes.
std::int64_t blockRowBytes(GDALRasterBandH band, std::int64_t firstColumn, std::int64_t columns);

// One input's samples read for the grid's rows, in row order, as the cache
// sees them: copied, or resampled by the tool's kernel.
struct BlockRowsRead {
    std::int64_t firstRow = 0;  // of the grid
    std::int64_t rows = 0;
    std::int64_t bytes = 0;  // the rows of blocks held at once: blockRowBytes across the columns read
};

// The cache that reading the grid's rows in blocks of rows needs when no
// input goes through GDAL's warper: at each row, the rows of blocks of every input read there,
// plus kGdalBlockCacheMarginBytes; never more than kGdalBlockCacheBytes, so
// that the memory does not grow with the inputs' width (wider rows of
// blocks are decoded more than once instead).
std::int64_t blockCacheForRowsRead(const std::vector<BlockRowsRead>& inputs);

// While it lives, GDAL may use `threads` threads of its own where it knows
// how, such as decompressing the several tiles of one read of a GeoTIFF at
// once; the setting before it is restored after.
class GdalThreadsSetting {
public:
    explicit GdalThreadsSetting(int threads);
    ~GdalThreadsSetting();
    GdalThreadsSetting(const GdalThreadsSetting&) = delete;
    GdalThreadsSetting& operator=(const GdalThreadsSetting&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

// While it lives, GDAL's messages are kept here instead of going to stderr:
// the command line prints its own one-line reasons. The last failure's text
// is what a reason quotes. It is GDAL's handler for every thread, since
// rows are read and warped on threads of their own.
class GdalMessageCapture {
public:
    GdalMessageCapture();
    ~GdalMessageCapture();
    GdalMessageCapture(const GdalMessageCapture&) = delete;
    GdalMessageCapture& operator=(const GdalMessageCapture&) = delete;

    // The last error GDAL reported, or `fallback` when it reported none.
    std::string lastError(const std::string& fallback) const;
    void clear();

private:
    static void CPL_STDCALL keep(CPLErr level, CPLErrorNum number, const char* message);
    mutable std::mutex mutex_;
    std::string lastError_;
    CPLErrorHandler previousHandler_ = nullptr;
    void* previousUserData_ = nullptr;
};

struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
// A dataset closed when its owner goes.
using DatasetHandle = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

// Reads a band of the matrix grid's size, whole rows at a time in `type`.
RowReader bandRows(GDALRasterBandH band, GDALDataType type, std::int64_t columns);

}  // namespace terrafold::dem
