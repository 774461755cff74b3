/*
 * Writes small rasters for tests from a description whose samples come from functions of column
 * and row, and computes reference heights with GDAL's own warper. writeRaster fills a dataset in
 * memory, adds its metadata and copies it to disk with the wanted driver; masks are added to the
 * written copy, and a VRT is built over a GeoTIFF written the same way. writeRaster also registers
 * the GDAL drivers. gdalwarpHeights registers none itself, so they must be registered before it is
 * called.
 */
#include "tests/dem/raster_fixture.h"

#include <cpl_conv.h>
#include <gdal_utils.h>
#include <ogr_srs_api.h>

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/gdal_support.h"

namespace terrafold::testing {
namespace {

// Closing also flushes a dataset, so a written file is complete only once its Dataset is gone.
// unique_ptr skips the deleter for null, so a failed open or create needs no special care.
struct Closer {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, Closer>;

void setCoordinateSystem(GDALDatasetH dataset, const std::string& definition)
{
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(reference, definition.c_str());
    // The dataset keeps its own copy of the reference, so this one has to be destroyed here.
    GDALSetSpatialRef(dataset, reference);
    OSRDestroySpatialReference(reference);
}

// A VRT holds no samples, only a reference to a file that does, so they go into a .tif of the same
// name beside it, which has to stay there as long as the VRT is read.
void writeVirtualRaster(const std::filesystem::path& path, const TestRaster& raster)
{
    TestRaster samples = raster;
    // Also ends the recursion: with the driver still "VRT", writeRaster would come straight back
    // here.
    samples.driver = "GTiff";
    // The no-data code is left out of the GeoTIFF and set on the VRT below, so that only the VRT
    // declares it.
    samples.noData.reset();
    auto samplesPath = path;
    samplesPath.replace_extension(".tif");
    writeRaster(samplesPath, samples);
    // Declared before `written`, so it is closed after the VRT that refers to it.
    Dataset source{GDALOpen(utf8FromPath(samplesPath).c_str(), GA_ReadOnly)};
    if (!source) throw std::runtime_error("cannot open the test raster " + utf8FromPath(samplesPath));
    Dataset written{GDALCreateCopy(GDALGetDriverByName("VRT"), utf8FromPath(path).c_str(), source.get(), FALSE, nullptr,
                                   nullptr, nullptr)};
    if (!written) throw std::runtime_error("cannot write the test raster " + utf8FromPath(path));
    if (raster.noData && GDALSetRasterNoDataValue(GDALGetRasterBand(written.get(), 1), *raster.noData) != CE_None) {
        throw std::runtime_error("cannot set the no-data code of " + utf8FromPath(path));
    }
}

// The value that stands for fully opaque depends on the band's type: the largest one for the two
// 16-bit types, and 255 for any other.
double opaqueAlpha(GDALDataType type)
{
    if (type == GDT_Int16) return 32767;
    if (type == GDT_UInt16) return 65535;
    return 255;
}

std::vector<double> samplesOf(const TestRaster& raster, const std::function<double(int, int)>& value)
{
    std::vector<double> samples;
    // Row by row from the first row, without padding: the layout GDALRasterIO expects when its
    // pixel and line spacing are 0. With the loops swapped, the raster would come out transposed.
    for (int row = 0; row < raster.rows; ++row) {
        for (int column = 0; column < raster.columns; ++column) samples.push_back(value(column, row));
    }
    return samples;
}

// The mask GDAL keeps for every band of the written raster, inside it or
// beside it as a .msk file.
void writeMask(GDALDatasetH written, const TestRaster& raster)
{
    const char* internal = raster.mask == SampleMask::internal ? "YES" : "NO";
    // GDAL reads this option when the mask band is created. It is set for this thread and cleared
    // right after, before any error is thrown, so that it cannot affect rasters written later.
    CPLSetThreadLocalConfigOption("GDAL_TIFF_INTERNAL_MASK", internal);
    const bool created = GDALCreateDatasetMaskBand(written, GMF_PER_DATASET) == CE_None;
    CPLSetThreadLocalConfigOption("GDAL_TIFF_INTERNAL_MASK", nullptr);
    std::vector<unsigned char> mask;
    for (double hidden : samplesOf(raster, [&](int column, int row) { return raster.hidden(column, row) ? 1 : 0; })) {
        // GDAL's masks work the other way round from `hidden`: 0 hides a sample and 255 shows it.
        mask.push_back(hidden != 0 ? 0 : 255);
    }
    if (!created || GDALRasterIO(GDALGetMaskBand(GDALGetRasterBand(written, 1)), GF_Write, 0, 0, raster.columns,
                                 raster.rows, mask.data(), raster.columns, raster.rows, GDT_Byte, 0, 0) != CE_None) {
        throw std::runtime_error("cannot write the test raster's mask");
    }
}

// The shortest text that reads back as the same double, so the warper gets exactly the edges it
// was given. std::to_string would keep six decimals and turn 1/1200 into 0.000833. No double needs
// more than 24 characters here, so 32 are enough.
std::string numberText(double value)
{
    std::array<char, 32> text{};
    auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

}  // namespace

void writeRaster(const std::filesystem::path& path, const TestRaster& raster)
{
    // As the conversion does it: on Windows PROJ's database is the one
    // beside the program, where the build puts it beside the tests too.
    dem::registerGdalDrivers();
    if (raster.driver == "VRT") return writeVirtualRaster(path, raster);
    const bool alpha = raster.mask == SampleMask::alpha;
    // Built in memory first because some drivers, SRTMHGT among them, can only copy a finished
    // dataset, not create one to be filled. The alpha channel, if any, is band 2.
    Dataset memory{
        GDALCreate(GDALGetDriverByName("MEM"), "", raster.columns, raster.rows, alpha ? 2 : 1, raster.type, nullptr)};
    GDALRasterBandH band = GDALGetRasterBand(memory.get(), 1);
    std::vector<double> heights = samplesOf(raster, raster.height);
    // GDAL converts the doubles to the raster's type, rounding and clamping for integer types.
    // They are the stored values: scale and offset below are only recorded, so a reader gets
    // stored * scale + offset as the height.
    if (GDALRasterIO(band, GF_Write, 0, 0, raster.columns, raster.rows, heights.data(), raster.columns, raster.rows,
                     GDT_Float64, 0, 0) != CE_None) {
        throw std::runtime_error("cannot fill the test raster");
    }
    if (alpha) {
        GDALRasterBandH alphaBand = GDALGetRasterBand(memory.get(), 2);
        std::vector<double> opacity = samplesOf(
            raster, [&](int column, int row) { return raster.hidden(column, row) ? 0 : opaqueAlpha(raster.type); });
        if (GDALRasterIO(alphaBand, GF_Write, 0, 0, raster.columns, raster.rows, opacity.data(), raster.columns,
                         raster.rows, GDT_Float64, 0, 0) != CE_None) {
            throw std::runtime_error("cannot fill the test raster's alpha band");
        }
        GDALSetRasterColorInterpretation(alphaBand, GCI_AlphaBand);
    }
    if (raster.noData) GDALSetRasterNoDataValue(band, *raster.noData);
    if (raster.scale != 1) GDALSetRasterScale(band, raster.scale);
    if (raster.offset != 0) GDALSetRasterOffset(band, raster.offset);
    if (raster.geoTransform) GDALSetGeoTransform(memory.get(), const_cast<double*>(raster.geoTransform->data()));
    if (!raster.coordinateSystem.empty()) setCoordinateSystem(memory.get(), raster.coordinateSystem);

    const char* alphaOption[] = {"ALPHA=YES", nullptr};
    // Creation options belong to a driver, so only GTiff is given this one, which marks the second
    // band as alpha in the file.
    char** options = alpha && raster.driver == "GTiff" ? const_cast<char**>(alphaOption) : nullptr;
    Dataset written{GDALCreateCopy(GDALGetDriverByName(raster.driver.c_str()), utf8FromPath(path).c_str(), memory.get(),
                                   FALSE, options, nullptr, nullptr)};
    if (!written) throw std::runtime_error("cannot write the test raster " + utf8FromPath(path));
    // These masks belong to the file, inside or beside it, so they can only be added once it has
    // been written.
    if (raster.mask == SampleMask::internal || raster.mask == SampleMask::sidecar) writeMask(written.get(), raster);
}

// `edges` are west, south, east, north of the outer pixel edges, not of the sample centres: 11
// columns from 0 to 1 at 0.1 need -0.05 and 1.05. The heights come back row by row from the north,
// NaN where no input gives one.
std::vector<double> gdalwarpHeights(const std::vector<std::string>& inputs, const std::array<double, 4>& edges,
                                    std::int64_t columns, std::int64_t rows, const std::string& method)
{
    std::vector<std::string> words = {"-of",
                                      "MEM",
                                      "-t_srs",
                                      "EPSG:4326",
                                      "-te",
                                      numberText(edges[0]),
                                      numberText(edges[1]),
                                      numberText(edges[2]),
                                      numberText(edges[3]),
                                      "-ts",
                                      std::to_string(columns),
                                      std::to_string(rows),
                                      "-r",
                                      method,
                                      "-ot",
                                      "Float64",
                                      "-dstnodata",
                                      "nan"};
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of `words`, which must therefore neither change nor go away
    // until the options are parsed.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv.data(), nullptr);
    std::vector<GDALDatasetH> sources;
    sources.reserve(inputs.size());
    for (const auto& input : inputs) sources.push_back(GDALOpen(input.c_str(), GA_ReadOnly));
    GDALDatasetH warped = GDALWarp("", nullptr, static_cast<int>(sources.size()), sources.data(), options, nullptr);
    GDALWarpAppOptionsFree(options);
    std::vector<double> heights(static_cast<std::size_t>(columns * rows));
    // The outcome is kept rather than thrown at once, so that every dataset is closed first.
    bool read =
        warped != nullptr &&
        GDALRasterIO(GDALGetRasterBand(warped, 1), GF_Read, 0, 0, static_cast<int>(columns), static_cast<int>(rows),
                     heights.data(), static_cast<int>(columns), static_cast<int>(rows), GDT_Float64, 0, 0) == CE_None;
    if (warped != nullptr) GDALClose(warped);
    for (auto source : sources) GDALClose(source);
    if (!read) throw std::runtime_error("gdalwarp failed");
    return heights;
}

// Paths are returned in the order of `rasters`. That order counts when they go to gdalwarpHeights,
// where later inputs are drawn over earlier ones.
std::vector<std::string> writeInputRasters(const std::filesystem::path& folder, const std::vector<TestRaster>& rasters)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rasters.size(); ++i) {
        auto path = folder / ("input" + std::to_string(i) + ".tif");
        writeRaster(path, rasters[i]);
        paths.push_back(utf8FromPath(path));
    }
    return paths;
}

// `west` and `north` are the first sample's centre, and the last one lies exactly a degree
// further, so `samples` must be at least 2.
TestRaster degreeTile(double west, double north, int samples, std::function<double(int, int)> height)
{
    double spacing = 1.0 / (samples - 1);
    TestRaster raster;
    raster.columns = samples;
    raster.rows = samples;
    // A geotransform starts at the pixel's corner, half a spacing outside the first centre: 11
    // samples from (6, 46) start at 5.95 and 46.05. The row step is negative because rows run
    // south.
    raster.geoTransform = std::array<double, 6>{west - spacing / 2, spacing, 0, north + spacing / 2, 0, -spacing};
    raster.height = std::move(height);
    return raster;
}

// Takes the south edge, as SRTM tiles are named by their south-west corner, while degreeTile wants
// the north. GDAL's SRTMHGT driver finds a tile's position from its file name, such as N45E006, so
// the path it is written to has to agree with `west` and `south`.
TestRaster srtmTile(int west, int south, std::function<double(int, int)> height)
{
    TestRaster raster = degreeTile(west, south + 1, 1201, std::move(height));
    raster.driver = "SRTMHGT";
    raster.noData = -32768;
    return raster;
}

}  // namespace terrafold::testing
