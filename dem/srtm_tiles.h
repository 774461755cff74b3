#pragma once

// SRTM tiles on disk told by their names and sizes alone, placed as GDAL's
// SRTM driver places them, so that a copy of them needs no GDAL.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dem/matrix_grid.h"

namespace terrafold::dem {

struct SrtmTile {
    std::string name;                   // as the user gave it
    std::int64_t samples = 0;           // across and down: 1201 or 3601
    std::array<double, 6> transform{};  // GDAL's geotransform for it
    SourceFootprint footprint;
};

// The tile a plain file on disk is, when everything GDAL would read for it
// is that file: a name as the format names tiles ("N45E006.hgt": N or S,
// two digits, E or W, three digits, of degrees within the globe), exactly
// 1201 x 1201 or 3601 x 3601 samples of 2 bytes, no link, and no other
// file beside it whose name begins with its own and a dot (GDAL's
// .aux.xml, .msk or .ovr, which could change its no-data code, mask its
// samples or place it elsewhere). Anything else is GDAL's to read.
std::optional<SrtmTile> srtmTileOnDisk(const std::string& name);

// srtmTileOnDisk for each of `names`, each folder listed once.
std::vector<std::optional<SrtmTile>> srtmTilesOnDisk(const std::vector<std::string>& names);

// The footprint of a north-up latitude/longitude grid of `columns` x `rows`
// samples with GDAL's geotransform `transform`, as a copy lays it.
SourceFootprint northUpFootprint(const std::array<double, 6>& transform, std::int64_t columns, std::int64_t rows);

}  // namespace terrafold::dem
