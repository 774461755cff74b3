#pragma once

// Which of GDAL's drivers the inputs need, told from their files alone.

#include <string>
#include <vector>

namespace terrafold::dem {

// Whether GDAL reads every input with the drivers of SRTM tiles and TIFFs
// alone: each an SRTM tile on disk (srtm_tiles.h), or a plain file, not a
// link, that begins as a TIFF or a BigTIFF does (GDAL's TIFF driver is the
// first that can claim one), with no file beside it that another driver
// might read (companion_files.h).
bool readByTileAndTiffDrivers(const std::vector<std::string>& inputs);

}  // namespace terrafold::dem
