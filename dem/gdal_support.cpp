/*
 * Wraps the process-wide state of GDAL that a conversion depends on: registered drivers, block
 * cache, thread setting and error handler. Driver registration remembers what it has done under a
 * mutex, while the two guard classes change a global setting when built and put it back when
 * destroyed. The cache size is worked out from the rows of blocks each input needs and from where
 * those rows overlap on the grid. Band reading is handed out as a callable over a borrowed band
 * handle.
 */
#include "dem/gdal_support.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_frmts.h>
#include <gdal_priv.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "dem/proj_database.h"

namespace terrafold::dem {

namespace {

// The drivers of GdalDrivers::forTilesAndTiffs, by their short names, in
// the order GDAL registers them.
constexpr const char* kFewDrivers[] = {"VRT", "GTiff", "MEM", "SRTMHGT"};

void registerFewDrivers()
{
    GetGDALDriverManager()->AutoLoadDrivers();
    GDALRegister_VRT();
    GDALRegister_GTiff();
    GDALRegister_MEM();
    GDALRegister_SRTMHGT();
}

// A driver must leave the manager before it is destroyed, or the manager would keep a dangling
// pointer. A name that is not registered is skipped.
void deregisterFewDrivers()
{
    for (const char* name : kFewDrivers) {
        if (GDALDriverH driver = GDALGetDriverByName(name)) {
            GDALDeregisterDriver(driver);
            GDALDestroyDriver(driver);
        }
    }
}

}  // namespace

void registerGdalDrivers(GdalDrivers drivers)
{
    static std::mutex mutex;
    static std::optional<GdalDrivers> registered;
    std::lock_guard lock{mutex};
    // Once all drivers are registered, a later request for the few changes nothing; the set never
    // shrinks.
    if (registered == GdalDrivers::all || registered == drivers) return;
    if (!registered) findProjDatabaseBesideProgram();
    if (drivers == GdalDrivers::forTilesAndTiffs) {
        registerFewDrivers();
    } else {
        // No dataset outlives a conversion, so none is of these drivers.
        if (registered) deregisterFewDrivers();
        GDALAllRegister();
    }
    registered = drivers;
}

void limitGdalBlockCache(std::int64_t bytes) { GDALSetCacheMax64(bytes); }

std::int64_t blockRowBytes(GDALRasterBandH band, std::int64_t firstColumn, std::int64_t columns)
{
    GDALDriverH driver = GDALGetDatasetDriver(GDALGetBandDataset(band));
    // Answered before the block size is asked for, since a virtual band's own block size says
    // nothing about the blocks its sources decode.
    if (driver != nullptr && std::string_view{GDALGetDriverShortName(driver)} == "VRT") return kGdalBlockCacheBytes;
    int blockColumns = 0;
    int blockRows = 0;
    GDALGetBlockSize(band, &blockColumns, &blockRows);
    if (columns <= 0 || blockColumns <= 0 || blockRows <= 0) return 0;
    // Counts the blocks touched, including those partly covered: with blocks 256 wide, 20 columns
    // from column 250 run to column 269 and touch 269 / 256 - 250 / 256 + 1 = 2 blocks.
    const std::int64_t blocks = (firstColumn + columns - 1) / blockColumns - firstColumn / blockColumns + 1;
    // The 64-bit block count comes first, so the whole product is computed in 64 bits. Two int16
    // blocks of 256 x 256 give 262144 bytes.
    return blocks * blockColumns * blockRows * GDALGetDataTypeSizeBytes(GDALGetRasterDataType(band));
}

std::int64_t blockCacheForRowsRead(const std::vector<BlockRowsRead>& inputs)
{
    // Where an input's rows begin its blocks join the cache, where they end
    // they leave it: the most at once is found at some input's first row.
    std::vector<std::pair<std::int64_t, std::int64_t>> changes;
    for (const auto& input : inputs) {
        if (input.rows <= 0) continue;
        changes.emplace_back(input.firstRow, input.bytes);
        changes.emplace_back(input.firstRow + input.rows, -input.bytes);
    }
    // Leaving before joining at the same row: rows that end there are not read with it.
    std::sort(changes.begin(), changes.end());
    std::int64_t held = 0;
    std::int64_t most = 0;
    // Pairs sort by row, then by bytes, so the negative entries come first. An input of 10 bytes
    // ending at row 100 and one of 20 beginning there hold 10, 0, then 20: the most is 20, not 30.
    for (const auto& [row, bytes] : changes) {
        held += bytes;
        most = std::max(most, held);
    }
    return std::min(most + kGdalBlockCacheMarginBytes, kGdalBlockCacheBytes);
}

GdalThreadsSetting::GdalThreadsSetting(int threads)
{
    // The text is copied because GDAL's pointer may not outlast the next change of the option. The
    // flag tells an option that was unset from one that was empty.
    if (const char* previous = CPLGetConfigOption("GDAL_NUM_THREADS", nullptr)) {
        previous_ = previous;
        hadPrevious_ = true;
    }
    CPLSetConfigOption("GDAL_NUM_THREADS", std::to_string(threads).c_str());
}

GdalThreadsSetting::~GdalThreadsSetting()
{
    // Passing null removes the option, which returns it to unset.
    CPLSetConfigOption("GDAL_NUM_THREADS", hadPrevious_ ? previous_.c_str() : nullptr);
}

// Setting a handler returns the previous handler but not its user data, so that is fetched first,
// while the old handler is still in place.
GdalMessageCapture::GdalMessageCapture() : previousUserData_(CPLGetErrorHandlerUserData())
{
    previousHandler_ = CPLSetErrorHandlerEx(&GdalMessageCapture::keep, this);
}

// Puts back what was found at construction, so nested captures must end in the reverse order of
// their making.
GdalMessageCapture::~GdalMessageCapture() { CPLSetErrorHandlerEx(previousHandler_, previousUserData_); }

std::string GdalMessageCapture::lastError(const std::string& fallback) const
{
    std::lock_guard lock{mutex_};
    return lastError_.empty() ? fallback : lastError_;
}

void GdalMessageCapture::clear()
{
    std::lock_guard lock{mutex_};
    lastError_.clear();
}

// GDAL takes a plain function pointer, so this is static and finds its object through the user
// data given at registration. It can run on several threads at once, hence the lock; each failure
// replaces the one before.
void CPL_STDCALL GdalMessageCapture::keep(CPLErr level, CPLErrorNum, const char* message)
{
    if (level < CE_Failure || message == nullptr) return;  // warnings and debug text are not failures
    auto* capture = static_cast<GdalMessageCapture*>(CPLGetErrorHandlerUserData());
    std::lock_guard lock{capture->mutex_};
    capture->lastError_ = message;
    // One line: GDAL's texts sometimes carry a line break.
    std::replace(capture->lastError_.begin(), capture->lastError_.end(), '\n', ' ');
}

// The reader holds the band handle without owning its dataset, which must stay open as long as the
// reader is used.
RowReader bandRows(GDALRasterBandH band, GDALDataType type, std::int64_t columns)
{
    return [band, type, columns](std::int64_t firstRow, std::int64_t rowCount, void* heights) {
        // Buffer and window have the same size, so GDAL does not resample; the two zero spacings
        // mean tightly packed samples, and `heights` must have room for rowCount * columns of
        // them.
        return GDALRasterIO(band, GF_Read, 0, static_cast<int>(firstRow), static_cast<int>(columns),
                            static_cast<int>(rowCount), heights, static_cast<int>(columns), static_cast<int>(rowCount),
                            type, 0, 0) == CE_None;
    };
}

}  // namespace terrafold::dem
