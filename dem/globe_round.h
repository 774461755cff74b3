#pragma once

// An input round the whole globe, laid side by side with itself so that
// resampling reaches across its edge in longitude as it reaches across any
// other column.

#include <memory>
#include <vector>

#include "dem/matrix_grid.h"
#include "dem/source_rasters.h"

namespace terrafold::dem {

// Whether the input is a north-up latitude/longitude grid on WGS 84 exactly
// one turn wide: its west and east edges are the same meridian, where its
// last column meets its first.
bool roundTheGlobe(const SourceRaster& source);

// The input round the globe read as one raster over the turns it is laid at
// (`placements`, consecutive whole turns from west to east) and one turn more
// on either side: the warper's transformer then takes the grid's longitudes
// to it as they are, with no wrap at the input's edge, and the samples the
// kernel reaches across a seam are the input's far columns. Nothing when
// GDAL cannot make it. It reads `source`, which must outlive it.
std::unique_ptr<SourceRaster> laidSideBySide(const SourceRaster& source, const std::vector<Placement>& placements);

}  // namespace terrafold::dem
