#pragma once

// The map file set, the tool's main output: a map bitmap and the scenery
// descriptor that goes with it, in one of two layouts. Both front ends
// write a set through writeMapFiles, so which bitmap belongs to which
// descriptor is said once, here.

#include <filesystem>
#include <string_view>

#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

enum class MapLayout {
    cfg,  // map.bmp + scenery.cfg
    ini,  // dtm.bmp + scenery.ini
};

std::string_view mapBitmapName(MapLayout layout);
std::string_view descriptorName(MapLayout layout);

// How each file of the set ended. The descriptor is written only when the
// bitmap was (and stays ok when it was not tried).
struct MapFilesResult {
    OperationResult bitmap;
    OperationResult descriptor;
};

// Writes the layout's bitmap, then its descriptor, in `folder` (empty: the
// working directory). Neither is written when either would write over the
// matrix or the header the Workspace was loaded from (through a link of
// that name, or the matrix's own name): the bitmap's result tells it.

// Ok, or the refusal of a map file `fileName` in `folder` that is the
// matrix or the header the Workspace was loaded from.
OperationResult refuseMapFileOverInput(const Workspace& workspace, std::string_view fileName,
                                       const std::filesystem::path& folder);

MapFilesResult writeMapFiles(const Workspace& workspace, MapLayout layout, const std::filesystem::path& folder = {});

}  // namespace terrafold
