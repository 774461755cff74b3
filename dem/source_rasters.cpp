#include "dem/source_rasters.h"

#include <cpl_string.h>
#include <gdal_alg.h>
#include <gdal_vrt.h>
#include <ogr_srs_api.h>
#include <vrtdataset.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "core/io/file_identity.h"
#include "core/io/utf8_paths.h"
#include "dem/srtm_tiles.h"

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
    auto status = std::filesystem::status(pathFromUtf8(name), error);
    if (!std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "is a folder, not a raster file";
    return {};
}

SourceFootprint footprintOnGrid(GDALDatasetH dataset, const GeoTransform& transform)
{
    return northUpFootprint(transform, GDALGetRasterXSize(dataset), GDALGetRasterYSize(dataset));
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
std::variant<SourceFootprint, Problem> footprintByWarper(const std::string& name, GDALDatasetH dataset,
                                                         GdalMessageCapture& messages)
{
    auto footprint = suggestedFootprint(dataset, matrixCoordinateSystem());
    if (!footprint) {
        return Problem{name, "cannot be placed in latitude and longitude: " +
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
        if (auto identity = fileIdentityOf(pathFromUtf8(name))) {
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

// Where the input says which of its samples have no height beyond its
// no-data code: an alpha band, or a mask of its band's own (internal, a .msk
// file, per band).
struct HeightMask {
    int alphaBand = 0;  // 0: none; it decides when there is one, as in gdalwarp
    double opaqueAlpha = 255;
    bool ownMask = false;

    bool any() const { return alphaBand != 0 || ownMask; }
};

// The value of a fully opaque sample of an alpha band, as gdalwarp takes it:
// from the bits its format says it has, else from its type.
double opaqueAlphaOf(GDALRasterBandH alpha)
{
    if (const char* bits = GDALGetMetadataItem(alpha, "NBITS", "IMAGE_STRUCTURE")) {
        unsigned count = 0;
        auto [end, error] = std::from_chars(bits, bits + std::strlen(bits), count);
        if (error == std::errc{} && count >= 1 && count <= 32) return std::ldexp(1.0, static_cast<int>(count)) - 1;
    }
    switch (GDALGetRasterDataType(alpha)) {
    case GDT_Int16:
        return 32767;
    case GDT_UInt16:
        return 65535;
    default:
        return 255;
    }
}

HeightMask heightMaskOf(GDALDatasetH input)
{
    HeightMask mask;
    // gdalwarp takes the last band for the alpha band when it says it is one.
    const int count = GDALGetRasterCount(input);
    if (count >= 2 && GDALGetRasterColorInterpretation(GDALGetRasterBand(input, count)) == GCI_AlphaBand) {
        mask.alphaBand = count;
        mask.opaqueAlpha = opaqueAlphaOf(GDALGetRasterBand(input, count));
        return mask;
    }
    // A mask that is the no-data code's alone is already the heights' own
    // test; an alpha band the mask names is the case above.
    const int flags = GDALGetMaskFlags(GDALGetRasterBand(input, 1));
    mask.ownMask = (flags & (GMF_ALL_VALID | GMF_NODATA | GMF_ALPHA)) == 0;
    return mask;
}

// A virtual dataset of the input's size, place and coordinate system with
// one band of `type` that has no height (NaN) wherever no source gives one.
DatasetHandle virtualLike(GDALDatasetH input, const GeoTransform& transform, GDALDataType type)
{
    DatasetHandle heights{VRTCreate(GDALGetRasterXSize(input), GDALGetRasterYSize(input))};
    GDALSetGeoTransform(heights.get(), const_cast<double*>(transform.data()));
    GDALSetSpatialRef(heights.get(), GDALGetSpatialRef(input));
    VRTAddBand(heights.get(), type, nullptr);
    GDALSetRasterNoDataValue(GDALGetRasterBand(heights.get(), 1), std::numeric_limits<double>::quiet_NaN());
    return heights;
}

// The heights as the band means them, in `type`: raw * scale + offset,
// samples at the input's no-data code left NaN. Where the input has a mask
// or alpha band of its own, the virtual dataset carries it as its mask: a
// fully opaque alpha sample is a height (anything less gives gdalwarp's
// warper a blend with no height), any other is none.
DatasetHandle unscaled(GDALDatasetH input, const GeoTransform& transform, GDALDataType type, double scale,
                       double offset, const HeightMask& mask)
{
    const int columns = GDALGetRasterXSize(input);
    const int rows = GDALGetRasterYSize(input);
    DatasetHandle heights = virtualLike(input, transform, type);
    auto* band = static_cast<VRTSourcedRasterBandH>(GDALGetRasterBand(heights.get(), 1));
    GDALRasterBandH raw = GDALGetRasterBand(input, 1);
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(raw, &hasNoData);
    VRTAddComplexSource(band, raw, 0, 0, columns, rows, 0, 0, columns, rows, offset, scale,
                        hasNoData ? noData : VRT_NODATA_UNSET);
    if (!mask.any()) return heights;
    if (GDALCreateDatasetMaskBand(heights.get(), GMF_PER_DATASET) != CE_None) return nullptr;
    auto* masked = static_cast<VRTSourcedRasterBand*>(GDALRasterBand::FromHandle(GDALGetMaskBand(band)));
    if (mask.alphaBand != 0) {
        // 255 where the alpha is opaque, 0 from one below it on: the mask
        // band's bytes hold nothing beyond.
        masked->AddComplexSource(GDALRasterBand::FromHandle(GDALGetRasterBand(input, mask.alphaBand)), 0, 0, columns,
                                 rows, 0, 0, columns, rows, -255 * (mask.opaqueAlpha - 1), 255);
    } else {
        masked->AddMaskBandSource(GDALRasterBand::FromHandle(raw), 0, 0, columns, rows, 0, 0, columns, rows);
    }
    return heights;
}

// The heights with no height wherever their mask says so: what every path
// (copy, the tool's kernel, GDAL's warper) then reads is NaN there, as at
// the no-data code. A virtual source that compares a no-data code ignores
// the mask, hence a second dataset over the first.
DatasetHandle withoutMaskedSamples(GDALDatasetH heights, const GeoTransform& transform)
{
    const int columns = GDALGetRasterXSize(heights);
    const int rows = GDALGetRasterYSize(heights);
    GDALRasterBandH band = GDALGetRasterBand(heights, 1);
    DatasetHandle masked = virtualLike(heights, transform, GDALGetRasterDataType(band));
    auto* maskedBand =
        static_cast<VRTSourcedRasterBand*>(GDALRasterBand::FromHandle(GDALGetRasterBand(masked.get(), 1)));
    auto* source = new VRTComplexSource();
    source->SetUseMaskBand(true);
    // As VRTAddComplexSource does: the source takes a reference to the
    // dataset it reads, the band takes the source.
    maskedBand->ConfigureSource(source, GDALRasterBand::FromHandle(band), FALSE, 0, 0, columns, rows, 0, 0, columns,
                                rows);
    if (maskedBand->AddSource(source) != CE_None) return nullptr;
    return masked;
}

// Heights of 16-bit integers and single-precision floats are exact in
// single precision.
bool exactInFloat(GDALDataType type)
{
    return type == GDT_Byte || type == GDT_Int16 || type == GDT_UInt16 || type == GDT_Float32;
}

}  // namespace

InputDataset::InputDataset(DatasetHandle stored)
{
    if (stored) layers_.push_back(std::move(stored));
}

InputDataset::~InputDataset() { close(); }

InputDataset& InputDataset::operator=(InputDataset&& other) noexcept
{
    if (this != &other) {
        close();
        layers_ = std::move(other.layers_);
    }
    return *this;
}

void InputDataset::close()
{
    while (!layers_.empty()) layers_.pop_back();
}

bool InputDataset::layOver(const std::function<DatasetHandle(GDALDatasetH top)>& over)
{
    if (layers_.empty()) return false;
    DatasetHandle laid = over(heights());
    if (!laid) return false;
    layers_.push_back(std::move(laid));
    return true;
}

bool onNorthUpWgs84Grid(GDALDatasetH heights)
{
    GeoTransform transform{};
    if (heights == nullptr || GDALGetGeoTransform(heights, transform.data()) != CE_None) return false;
    if (transform[2] != 0 || transform[4] != 0 || transform[1] <= 0 || transform[5] >= 0) return false;
    OGRSpatialReferenceH reference = GDALGetSpatialRef(heights);
    if (reference == nullptr || !OSRIsGeographic(reference)) return false;
    const char* criteria[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                              "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
    return OSRIsSameEx(reference, wgs84().get(), criteria) != 0;
}

const char* matrixCoordinateSystem() { return "EPSG:4326"; }

std::variant<SourceRaster, Problem> openSourceRaster(const std::string& name, GdalMessageCapture& messages)
{
    if (auto reason = missingFileReason(name); !reason.empty()) return Problem{name, reason};
    messages.clear();
    InputDataset dataset{DatasetHandle{GDALOpenEx(
        name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr)}};
    if (!dataset) return Problem{name, "cannot be read as a raster: " + messages.lastError("no GDAL driver knows it")};
    if (GDALGetRasterCount(dataset.stored()) < 1) return Problem{name, "holds no raster band"};

    GeoTransform transform{};
    if (GDALGetGeoTransform(dataset.stored(), transform.data()) != CE_None ||
        GDALGetSpatialRef(dataset.stored()) == nullptr) {
        return Problem{name,
                       "has no georeferencing (no position or no coordinate system); "
                       "give it one with gdal_translate -a_srs and -a_ullr"};
    }

    SourceRaster raster;
    raster.name = name;
    raster.files = filesOf(name, dataset.stored());
    GDALRasterBandH band = GDALGetRasterBand(dataset.stored(), 1);
    raster.sampleType = GDALGetRasterDataType(band);
    int hasScale = FALSE;
    int hasOffset = FALSE;
    double scale = GDALGetRasterScale(band, &hasScale);
    double offset = GDALGetRasterOffset(band, &hasOffset);
    const bool scaled = (hasScale && scale != 1) || (hasOffset && offset != 0);
    const HeightMask mask = heightMaskOf(dataset.stored());
    if (scaled || mask.any()) {
        // Scaled heights are read in double precision whatever the type.
        const GDALDataType type = scaled || !exactInFloat(raster.sampleType) ? GDT_Float64 : GDT_Float32;
        bool laid = dataset.layOver([&](GDALDatasetH stored) {
            return unscaled(stored, transform, type, hasScale ? scale : 1, hasOffset ? offset : 0, mask);
        });
        if (laid && mask.any()) {
            laid = dataset.layOver([&](GDALDatasetH heights) { return withoutMaskedSamples(heights, transform); });
        }
        if (!laid) return Problem{name, "cannot be read: " + messages.lastError("its mask cannot be read")};
        raster.sampleType = type;
    }
    if (onNorthUpWgs84Grid(dataset.heights())) {
        raster.footprint = footprintOnGrid(dataset.heights(), transform);
    } else {
        auto placed = footprintByWarper(name, dataset.heights(), messages);
        if (auto* problem = std::get_if<Problem>(&placed)) return *problem;
        raster.footprint = std::get<SourceFootprint>(placed);
    }
    raster.dataset = std::move(dataset);
    return raster;
}

}  // namespace terrafold::dem
