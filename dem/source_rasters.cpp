#include "dem/source_rasters.h"

#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_vrt.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "core/io/file_identity.h"

namespace terrafold::dem {
namespace {

using GeoTransform = std::array<double, 6>;

struct SpatialReferenceCloser {
    void operator()(OGRSpatialReferenceH reference) const { OSRDestroySpatialReference(reference); }
};
using SpatialReference = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SpatialReferenceCloser>;

struct TransformerCloser {
    void operator()(void* transformer) const { GDALDestroyGenImgProjTransformer(transformer); }
};

SpatialReference wgs84()
{
    SpatialReference reference{OSRNewSpatialReference(nullptr)};
    OSRImportFromEPSG(reference.get(), 4326);
    OSRSetAxisMappingStrategy(reference.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return reference;
}

std::string missingFileReason(const std::string& name)
{
    // GDAL also reads from archives and URLs ("/vsizip/...", "/vsicurl/..."):
    // only a plain path can be said not to exist.
    if (name.rfind("/vsi", 0) == 0) return {};
    std::error_code error;
    auto status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "is a folder, not a raster file";
    return {};
}

bool isNorthUpLatitudeLongitude(GDALDatasetH dataset, const GeoTransform& transform)
{
    OGRSpatialReferenceH reference = GDALGetSpatialRef(dataset);
    if (transform[2] != 0 || transform[4] != 0 || transform[1] <= 0 || transform[5] >= 0) return false;
    if (!OSRIsGeographic(reference)) return false;
    const char* criteria[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                              "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
    return OSRIsSameEx(reference, wgs84().get(), criteria) != 0;
}

SourceFootprint footprintOnGrid(GDALDatasetH dataset, const GeoTransform& transform)
{
    double width = GDALGetRasterXSize(dataset) * transform[1];
    double height = GDALGetRasterYSize(dataset) * transform[5];
    SourceFootprint footprint;
    footprint.edges = {transform[0], transform[3] + height, transform[0] + width, transform[3]};
    footprint.spacing = std::min(transform[1], -transform[5]);
    if (sameSpacing(transform[1], -transform[5])) {
        footprint.sampleCentre = std::pair{transform[0] + transform[1] / 2, transform[3] + transform[5] / 2};
    }
    return footprint;
}

// The matrix's system with longitudes in 0..360 rather than -180..180, to
// see an input across the 180th meridian whole.
constexpr const char* kLongitudesFrom0To360 = "+proj=longlat +datum=WGS84 +lon_wrap=180 +no_defs";

// Where the warper would put the input in a latitude/longitude system, and at
// what spacing: the same choice gdalwarp makes when given no resolution.
std::optional<SourceFootprint> suggestedFootprint(GDALDatasetH dataset, const char* coordinateSystem)
{
    std::string target = std::string{"DST_SRS="} + coordinateSystem;
    const char* transformerOptions[] = {target.c_str(), nullptr};
    std::unique_ptr<void, TransformerCloser> transformer{
        GDALCreateGenImgProjTransformer2(dataset, nullptr, const_cast<char**>(transformerOptions))};
    GeoTransform transform{};
    int pixels = 0;
    int lines = 0;
    double extent[4] = {};
    if (!transformer || GDALSuggestedWarpOutput2(dataset, GDALGenImgProjTransform, transformer.get(), transform.data(),
                                                 &pixels, &lines, extent, 0) != CE_None) {
        return std::nullopt;
    }
    SourceFootprint footprint;
    footprint.edges = {extent[0], extent[1], extent[2], extent[3]};
    footprint.spacing = transform[1];
    return footprint;
}

// The input placed by the warper in latitude/longitude. An input across the
// 180th meridian comes out of -180..180 as a band round the whole globe at a
// spacing to match: seen in 0..360 it is narrower, and that footprint (east
// beyond 180) is the one kept.
std::variant<SourceFootprint, SourceProblem> footprintByWarper(GDALDatasetH dataset, GdalMessageCapture& messages)
{
    auto footprint = suggestedFootprint(dataset, matrixCoordinateSystem());
    if (!footprint) {
        return SourceProblem{"cannot be placed in latitude and longitude: " +
                             messages.lastError("its coordinate system cannot be transformed")};
    }
    // A failure here only means that the footprint in -180..180 stands.
    CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
    auto across180 = suggestedFootprint(dataset, kLongitudesFrom0To360);
    auto width = [](const SourceFootprint& placed) { return placed.edges.east - placed.edges.west; };
    if (across180 && width(*across180) < width(*footprint) - footprint->spacing) return *across180;
    return *footprint;
}

// Only the virtual dataset driver: a listed file is opened again only to
// learn its own sources.
constexpr const char* kVirtualDatasetDriver[] = {"VRT", nullptr};

// How deep virtual datasets may stand on each other before the rest is not
// looked into; GDAL itself opens far fewer levels.
constexpr int kVirtualDatasetLevels = 32;

// The virtual datasets already looked into, by file identity where the name
// is a file on disk (so that no spelling of one leads round a cycle again),
// by name otherwise.
struct VisitedDatasets {
    std::vector<FileIdentity> identities;
    std::set<std::string> names;

    // False when `name` was visited before; records it otherwise.
    bool visit(const std::string& name)
    {
        if (auto identity = fileIdentityOf(std::filesystem::path{name})) {
            auto same = [&](const FileIdentity& seen) { return isSameFile(seen, *identity); };
            if (std::any_of(identities.begin(), identities.end(), same)) return false;
            identities.push_back(*identity);
            return true;
        }
        return names.insert(name).second;
    }
};

// GDAL lists a virtual dataset's own sources, not what they read in turn: a
// source that is itself a virtual dataset (a mosaic of mosaics, a dataset
// that reads a raw file) is opened and its list taken too, down to the
// bottom.
void addFilesOf(GDALDatasetH dataset, int level, VisitedDatasets& visited, std::vector<std::string>& files)
{
    char** list = GDALGetFileList(dataset);
    for (char** entry = list; entry != nullptr && *entry != nullptr; ++entry) {
        std::string name{*entry};
        if (std::find(files.begin(), files.end(), name) != files.end()) continue;
        files.push_back(name);
        if (level >= kVirtualDatasetLevels) continue;
        if (GDALIdentifyDriverEx(name.c_str(), GDAL_OF_RASTER, kVirtualDatasetDriver, nullptr) == nullptr) continue;
        if (!visited.visit(name)) continue;
        CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
        DatasetHandle nested{
            GDALOpenEx(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, kVirtualDatasetDriver, nullptr, nullptr)};
        if (nested) addFilesOf(nested.get(), level + 1, visited, files);
    }
    CSLDestroy(list);
}

std::vector<std::string> filesOf(const std::string& name, GDALDatasetH dataset)
{
    std::vector<std::string> files;
    VisitedDatasets visited;
    visited.visit(name);
    addFilesOf(dataset, 0, visited, files);
    return files;
}

// The heights as the band means them: a virtual dataset of the input's size,
// place and coordinate system whose one Float64 band is raw * scale +
// offset; samples at the input's no-data code are left NaN.
DatasetHandle unscaled(GDALDatasetH input, const GeoTransform& transform, double scale, double offset)
{
    int columns = GDALGetRasterXSize(input);
    int rows = GDALGetRasterYSize(input);
    DatasetHandle heights{VRTCreate(columns, rows)};
    GDALSetGeoTransform(heights.get(), const_cast<double*>(transform.data()));
    GDALSetSpatialRef(heights.get(), GDALGetSpatialRef(input));
    VRTAddBand(heights.get(), GDT_Float64, nullptr);
    auto* band = static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(heights.get(), 1));
    GDALSetRasterNoDataValue(band, std::numeric_limits<double>::quiet_NaN());
    GDALRasterBandH raw = GDALGetRasterBand(input, 1);
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(raw, &hasNoData);
    VRTAddComplexSource(band, raw, 0, 0, columns, rows, 0, 0, columns, rows, offset, scale,
                        hasNoData ? noData : VRT_NODATA_UNSET);
    return heights;
}

}  // namespace

const char* matrixCoordinateSystem() { return "EPSG:4326"; }

std::variant<SourceRaster, SourceProblem> openSourceRaster(const std::string& name, GdalMessageCapture& messages)
{
    if (auto reason = missingFileReason(name); !reason.empty()) return SourceProblem{reason};
    messages.clear();
    DatasetHandle dataset{
        GDALOpenEx(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr)};
    if (!dataset) return SourceProblem{"cannot be read as a raster: " + messages.lastError("no GDAL driver knows it")};
    if (GDALGetRasterCount(dataset.get()) < 1) return SourceProblem{"holds no raster band"};

    GeoTransform transform{};
    if (GDALGetGeoTransform(dataset.get(), transform.data()) != CE_None ||
        GDALGetSpatialRef(dataset.get()) == nullptr) {
        return SourceProblem{
            "has no georeferencing (no position or no coordinate system); "
            "give it one with gdal_translate -a_srs and -a_ullr"};
    }

    SourceRaster raster;
    raster.name = name;
    raster.files = filesOf(name, dataset.get());
    GDALRasterBandH band = GDALGetRasterBand(dataset.get(), 1);
    raster.sampleType = GDALGetRasterDataType(band);
    int hasScale = FALSE;
    int hasOffset = FALSE;
    double scale = GDALGetRasterScale(band, &hasScale);
    double offset = GDALGetRasterOffset(band, &hasOffset);
    if ((hasScale && scale != 1) || (hasOffset && offset != 0)) {
        raster.unscaledFrom = std::move(dataset);
        dataset = unscaled(raster.unscaledFrom.get(), transform, hasScale ? scale : 1, hasOffset ? offset : 0);
        raster.sampleType = GDT_Float64;
    }
    if (isNorthUpLatitudeLongitude(dataset.get(), transform)) {
        raster.footprint = footprintOnGrid(dataset.get(), transform);
    } else {
        auto placed = footprintByWarper(dataset.get(), messages);
        if (auto* problem = std::get_if<SourceProblem>(&placed)) return *problem;
        raster.footprint = std::get<SourceFootprint>(placed);
    }
    raster.dataset = std::move(dataset);
    return raster;
}

}  // namespace terrafold::dem
