#include "dem/void_filling.h"

#include <cpl_conv.h>
#include <gdal_alg.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/mosaic.h"
#include "dem/row_blocks.h"
#include "dem/stop_check.h"
#include "dem/tuning.h"

namespace terrafold::dem {

struct VoidFiller {
    static std::variant<FilledHeights, Problem> run(const VoidFillingRequest& request, const ProgressSpan& copyProgress,
                                                    const ProgressSpan& fillProgress, GdalMessageCapture& messages);
};

namespace {

DatasetHandle createRaster(const std::filesystem::path& path, const VoidFillingRequest& request)
{
    GDALDriverH geoTiff = GDALGetDriverByName("GTiff");
    if (geoTiff == nullptr) return nullptr;
    // Strips, not tiles: every pass over it goes a row at a time, and a
    // row of tiles would have to stay in GDAL's cache whole.
    const char* creation[] = {"BIGTIFF=IF_SAFER", nullptr};
    DatasetHandle raster{GDALCreate(geoTiff, utf8FromPath(path).c_str(), static_cast<int>(request.grid.columns),
                                    static_cast<int>(request.grid.rows), 1, request.sampleType,
                                    const_cast<char**>(creation))};
    if (!raster) return nullptr;
    auto transform = request.grid.geoTransform();
    GDALSetGeoTransform(raster.get(), transform.data());
    GDALSetRasterNoDataValue(GDALGetRasterBand(raster.get(), 1), std::numeric_limits<double>::quiet_NaN());
    return raster;
}

// Copies the heights block by block, counting the voids on the way. An
// infinite height is no height: it is copied as a void, to be filled, and
// never spreads into the voids around it.
template <typename Height>
bool copyHeightsAs(const VoidFillingRequest& request, GDALRasterBandH target, const ProgressSpan& progress,
                   std::int64_t& voids)
{
    constexpr GDALDataType type = sizeof(Height) == sizeof(float) ? GDT_Float32 : GDT_Float64;
    const auto& grid = request.grid;
    std::vector<Height> heights;
    return forEachRowBlock<Height>(
        request.heights, grid.columns, grid.rows, request.samplesPerRowBlock, request.readAhead,
        [&](std::int64_t row, std::span<const Height> block) {
            heights.assign(block.begin(), block.end());
            for (Height& height : heights) {
                if (std::isfinite(height)) continue;
                height = std::numeric_limits<Height>::quiet_NaN();
                ++voids;
            }
            auto rows = static_cast<int>(static_cast<std::int64_t>(block.size()) / grid.columns);
            bool written =
                GDALRasterIO(target, GF_Write, 0, static_cast<int>(row), static_cast<int>(grid.columns), rows,
                             heights.data(), static_cast<int>(grid.columns), rows, type, 0, 0) == CE_None;
            progress(static_cast<double>(row + rows) / static_cast<double>(grid.rows));
            return written && conversionStopSignal() == 0;
        });
}

bool copyHeights(const VoidFillingRequest& request, GDALRasterBandH target, const ProgressSpan& progress,
                 std::int64_t& voids)
{
    return request.sampleType == GDT_Float32 ? copyHeightsAs<float>(request, target, progress, voids)
                                             : copyHeightsAs<double>(request, target, progress, voids);
}

// GDALFillNodata keeps its own work files in GDAL's temporary folder, which
// is the working directory unless told otherwise: put them beside ours.
class TemporaryFolderSetting {
public:
    explicit TemporaryFolderSetting(const std::filesystem::path& folder)
    {
        CPLSetThreadLocalConfigOption("CPL_TMPDIR", folder.empty() ? "." : utf8FromPath(folder).c_str());
    }
    ~TemporaryFolderSetting() { CPLSetThreadLocalConfigOption("CPL_TMPDIR", nullptr); }
};

// GDALFillNodata's own work files are LZW-compressed GeoTIFFs unless told
// otherwise: compressing and decompressing them was half its time (bench/
// README.md, the fourth round). Raw ENVI files hold the same values
// uncompressed, for more room on disk (7 bytes a float sample instead of
// about 3).
const char* const kFillOptions[] = {"TEMP_FILE_DRIVER=ENVI", nullptr};

// GDALFillNodata steps out from each void, a column at a time, to the
// search distance wherever one of its four quadrants holds no height, so a
// distance far past the grid costs that many steps a void (bench/README.md,
// "Tuning constants", measured on an 11 x 11 grid). No two
// samples lie further apart than the grid's width plus its height, and up to
// that every step still reaches a new column or row: any longer distance
// fills the same heights.
double searchDistanceWithin(const MatrixGrid& grid, double searchDistance)
{
    return std::min(searchDistance, static_cast<double>(grid.columns + grid.rows));
}

}  // namespace

std::int64_t voidFillingBlockCacheBytes(const MatrixGrid& grid)
{
    // A few rows of each of the five files at once, of samples no wider
    // than a double, in strips of about 8 KiB (GeoTIFF's own) or one row.
    constexpr std::int64_t kFiles = 5;
    constexpr std::int64_t kStripBytes = 8 << 10;
    const std::int64_t rowBytes = std::max(grid.columns * std::int64_t{sizeof(double)}, kStripBytes);
    return kFiles * kFillRowsCachedPerFile * rowBytes + kGdalBlockCacheMarginBytes;
}

std::filesystem::path voidFillingWorkFile(const std::filesystem::path& folder) { return folder / "fill.tif"; }

FilledHeights::FilledHeights(FilledHeights&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      dataset_(std::move(other.dataset_)),
      voidsBefore_(other.voidsBefore_)
{
}

FilledHeights::~FilledHeights()
{
    if (path_.empty()) return;
    dataset_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

std::variant<FilledHeights, Problem> VoidFiller::run(const VoidFillingRequest& request,
                                                     const ProgressSpan& copyProgress, const ProgressSpan& fillProgress,
                                                     GdalMessageCapture& messages)
{
    auto failed = [&](const char* what) {
        return Problem{request.matrix, std::string{what} + messages.lastError("GDAL gave no reason")};
    };
    FilledHeights filled;
    filled.path_ = voidFillingWorkFile(request.folder);
    messages.clear();
    filled.dataset_ = createRaster(filled.path_, request);
    if (!filled.dataset_) {
        filled.path_.clear();
        return failed("cannot create the work file for filling voids: ");
    }
    if (!copyHeights(request, filled.heights(), copyProgress, filled.voidsBefore_)) {
        return failed("cannot copy the heights for filling voids: ");
    }
    TemporaryFolderSetting workFiles{request.folder};
    if (filled.voidsBefore_ > 0 &&
        GDALFillNodata(filled.heights(), nullptr, searchDistanceWithin(request.grid, request.searchDistance), FALSE, 0,
                       const_cast<char**>(kFillOptions), reportGdalProgress,
                       const_cast<ProgressSpan*>(&fillProgress)) != CE_None) {
        return failed("cannot fill the voids: ");
    }
    return filled;
}

std::variant<FilledHeights, Problem> fillVoids(const VoidFillingRequest& request, const ProgressSpan& copyProgress,
                                               const ProgressSpan& fillProgress, GdalMessageCapture& messages)
{
    return VoidFiller::run(request, copyProgress, fillProgress, messages);
}

}  // namespace terrafold::dem
