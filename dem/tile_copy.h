#pragma once

// SRTM tiles on disk copied into the matrix without GDAL: loading GDAL's
// libraries alone takes longer than reading the tiles and writing the
// matrix (bench/README.md, the sixth round). The module converts anything
// else, and gives every refusal.

#include <optional>
#include <vector>

#include "dem/conversion.h"
#include "dem/int16_copy.h"
#include "dem/srtm_tiles.h"

namespace terrafold::dem {

// What the copy lays, worked out with nothing written.
struct TileCopy {
    std::vector<SrtmTile> tiles;
    MatrixGrid grid;
    std::vector<Int16Copy> copies;  // in the order they are laid, the later's heights over the earlier's
};

// The copy that gives what the module would, when the request is one it
// can make: every input an SRTM tile on disk (srtmTileOnDisk) of one size,
// on a grid (as --bounds, --spacing or --size lay it,
// or the tiles themselves) that lies on their samples, so that each is
// copied as it is, that the load and the header can hold and that at least
// one tile reaches, with an OUT whose name the module takes. None
// otherwise.
std::optional<TileCopy> planTileCopy(const ConversionOptions& options);

// Copies the tiles (their voids filled first with --fill-voids) and
// publishes the matrix and its header, as the module's conversion does for
// them: the same bytes, summary and failures of the output. None where a tile could not be read as it was found: nothing is
// left behind, and the module, which reads it through GDAL, says why.
std::optional<ConversionResult> copyTiles(const TileCopy& copy, const ConversionOptions& options,
                                          const ProgressReport& progress = {});

}  // namespace terrafold::dem
