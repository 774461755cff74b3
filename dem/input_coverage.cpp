#include "dem/input_coverage.h"

#include <gdal.h>
#include <ogr_srs_api.h>

#include <utility>
#include <variant>

#include "dem/arc_seconds.h"
#include "dem/gdal_support.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {
namespace {

// A raster without a coordinate system of its own is placed by the
// conversion as it is refused or read, so the line says so rather than
// leaving the name out.
std::string coordinateSystemName(GDALDatasetH stored)
{
    OGRSpatialReferenceH reference = GDALGetSpatialRef(stored);
    const char* name = reference ? OSRGetName(reference) : nullptr;
    return name && *name ? name : "no coordinate system";
}

}  // namespace

InputCoverage describeInput(const std::string& input)
{
    registerGdalDrivers();
    GdalMessageCapture messages;
    InputCoverage coverage;
    auto opened = openSourceRaster(input, messages);
    if (auto* problem = std::get_if<Problem>(&opened)) {
        coverage.status = conversionFailed(ConversionOutcome::badInput, std::move(*problem));
        return coverage;
    }
    const auto& source = std::get<SourceRaster>(opened);
    coverage.status = {ConversionOutcome::ok, input, {}};
    coverage.edges = source.footprint.edges;
    coverage.spacingArcSeconds = source.footprint.spacing * kArcSecondsPerDegree;
    coverage.coordinateSystem = coordinateSystemName(source.dataset.stored());
    return coverage;
}

}  // namespace terrafold::dem
