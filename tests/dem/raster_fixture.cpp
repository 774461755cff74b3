#include "tests/dem/raster_fixture.h"

#include <stdexcept>
#include <vector>

#include <ogr_srs_api.h>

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

}  // namespace

void writeRaster(const std::filesystem::path& path, const RasterSpec& spec)
{
    GDALAllRegister();
    Dataset memory{GDALCreate(GDALGetDriverByName("MEM"), "", spec.columns, spec.rows, 1, spec.type, nullptr)};
    GDALRasterBandH band = GDALGetRasterBand(memory.get(), 1);
    std::vector<double> heights;
    for (int row = 0; row < spec.rows; ++row) {
        for (int column = 0; column < spec.columns; ++column) heights.push_back(spec.height(column, row));
    }
    if (GDALRasterIO(band, GF_Write, 0, 0, spec.columns, spec.rows, heights.data(), spec.columns, spec.rows,
                     GDT_Float64, 0, 0) != CE_None) {
        throw std::runtime_error("cannot fill the test raster");
    }
    if (spec.noData) GDALSetRasterNoDataValue(band, *spec.noData);
    if (spec.geoTransform) GDALSetGeoTransform(memory.get(), const_cast<double*>(spec.geoTransform->data()));
    if (!spec.coordinateSystem.empty()) setCoordinateSystem(memory.get(), spec.coordinateSystem);

    Dataset written{GDALCreateCopy(GDALGetDriverByName(spec.driver.c_str()), path.c_str(), memory.get(), FALSE,
                                   nullptr, nullptr, nullptr)};
    if (!written) throw std::runtime_error("cannot write the test raster " + path.string());
}

RasterSpec degreeTile(double west, double north, int samples, std::function<double(int, int)> height)
{
    double spacing = 1.0 / (samples - 1);
    RasterSpec spec;
    spec.columns = samples;
    spec.rows = samples;
    spec.geoTransform = std::array<double, 6>{west - spacing / 2, spacing, 0, north + spacing / 2, 0, -spacing};
    spec.height = std::move(height);
    return spec;
}

RasterSpec srtmTile(int west, int south, std::function<double(int, int)> height)
{
    RasterSpec spec = degreeTile(west, south + 1, 1201, std::move(height));
    spec.driver = "SRTMHGT";
    spec.noData = -32768;
    return spec;
}

}  // namespace terrafold::testing
