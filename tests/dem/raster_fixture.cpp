#include "tests/dem/raster_fixture.h"

#include <cpl_conv.h>
#include <ogr_srs_api.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace terrafold::testing {
namespace {

struct Closer {
    void operator()(GDALDatasetH dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, Closer>;

void setCoordinateSystem(GDALDatasetH dataset, const std::string& definition)
{
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(reference, definition.c_str());
    GDALSetSpatialRef(dataset, reference);
    OSRDestroySpatialReference(reference);
}

// A mask band of the whole dataset, in a .msk file beside it rather than
// inside it, as a mask reaches most users.
void writeExternalMask(GDALDatasetH dataset, const TestRaster& raster)
{
    const char* internal = CPLGetThreadLocalConfigOption("GDAL_TIFF_INTERNAL_MASK", nullptr);
    std::optional<std::string> earlier = internal ? std::optional<std::string>{internal} : std::nullopt;
    CPLSetThreadLocalConfigOption("GDAL_TIFF_INTERNAL_MASK", "NO");
    CPLErr created = GDALCreateDatasetMaskBand(dataset, GMF_PER_DATASET);
    CPLSetThreadLocalConfigOption("GDAL_TIFF_INTERNAL_MASK", earlier ? earlier->c_str() : nullptr);
    if (created != CE_None) throw std::runtime_error("cannot make the test raster's mask");
    std::vector<unsigned char> valid;
    for (int row = 0; row < raster.rows; ++row) {
        for (int column = 0; column < raster.columns; ++column) valid.push_back(raster.masked(column, row) ? 0 : 255);
    }
    GDALRasterBandH mask = GDALGetMaskBand(GDALGetRasterBand(dataset, 1));
    if (GDALRasterIO(mask, GF_Write, 0, 0, raster.columns, raster.rows, valid.data(), raster.columns, raster.rows,
                     GDT_Byte, 0, 0) != CE_None) {
        throw std::runtime_error("cannot fill the test raster's mask");
    }
}

void writeVirtualRaster(const std::filesystem::path& path, const TestRaster& raster)
{
    TestRaster samples = raster;
    samples.driver = "GTiff";
    samples.noData.reset();
    auto samplesPath = path;
    samplesPath.replace_extension(".tif");
    writeRaster(samplesPath, samples);
    Dataset source{GDALOpen(samplesPath.c_str(), GA_ReadOnly)};
    if (!source) throw std::runtime_error("cannot open the test raster " + samplesPath.string());
    Dataset written{
        GDALCreateCopy(GDALGetDriverByName("VRT"), path.c_str(), source.get(), FALSE, nullptr, nullptr, nullptr)};
    if (!written) throw std::runtime_error("cannot write the test raster " + path.string());
    if (raster.noData && GDALSetRasterNoDataValue(GDALGetRasterBand(written.get(), 1), *raster.noData) != CE_None) {
        throw std::runtime_error("cannot set the no-data code of " + path.string());
    }
}

}  // namespace

void writeRaster(const std::filesystem::path& path, const TestRaster& raster)
{
    GDALAllRegister();
    if (raster.driver == "VRT") return writeVirtualRaster(path, raster);
    Dataset memory{GDALCreate(GDALGetDriverByName("MEM"), "", raster.columns, raster.rows, 1, raster.type, nullptr)};
    GDALRasterBandH band = GDALGetRasterBand(memory.get(), 1);
    std::vector<double> heights;
    for (int row = 0; row < raster.rows; ++row) {
        for (int column = 0; column < raster.columns; ++column) heights.push_back(raster.height(column, row));
    }
    if (GDALRasterIO(band, GF_Write, 0, 0, raster.columns, raster.rows, heights.data(), raster.columns, raster.rows,
                     GDT_Float64, 0, 0) != CE_None) {
        throw std::runtime_error("cannot fill the test raster");
    }
    if (raster.noData) GDALSetRasterNoDataValue(band, *raster.noData);
    if (raster.scale != 1) GDALSetRasterScale(band, raster.scale);
    if (raster.offset != 0) GDALSetRasterOffset(band, raster.offset);
    if (raster.geoTransform) GDALSetGeoTransform(memory.get(), const_cast<double*>(raster.geoTransform->data()));
    if (!raster.coordinateSystem.empty()) setCoordinateSystem(memory.get(), raster.coordinateSystem);

    Dataset written{GDALCreateCopy(GDALGetDriverByName(raster.driver.c_str()), path.c_str(), memory.get(), FALSE,
                                   nullptr, nullptr, nullptr)};
    if (!written) throw std::runtime_error("cannot write the test raster " + path.string());
    if (raster.masked) writeExternalMask(written.get(), raster);
}

std::vector<std::string> writeInputRasters(const std::filesystem::path& folder, const std::vector<TestRaster>& rasters)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < rasters.size(); ++i) {
        auto path = folder / ("input" + std::to_string(i) + ".tif");
        writeRaster(path, rasters[i]);
        paths.push_back(path.string());
    }
    return paths;
}

TestRaster degreeTile(double west, double north, int samples, std::function<double(int, int)> height)
{
    double spacing = 1.0 / (samples - 1);
    TestRaster raster;
    raster.columns = samples;
    raster.rows = samples;
    raster.geoTransform = std::array<double, 6>{west - spacing / 2, spacing, 0, north + spacing / 2, 0, -spacing};
    raster.height = std::move(height);
    return raster;
}

TestRaster srtmTile(int west, int south, std::function<double(int, int)> height)
{
    TestRaster raster = degreeTile(west, south + 1, 1201, std::move(height));
    raster.driver = "SRTMHGT";
    raster.noData = -32768;
    return raster;
}

}  // namespace terrafold::testing
