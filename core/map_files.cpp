/*
 * Writes a bitmap and its descriptor in that order, with one layout value choosing both names, and
 * stops after a bitmap that failed.
 */
#include "core/map_files.h"

#include "core/map_bitmap.h"
#include "core/scenery_descriptors.h"

namespace terrafold {

std::string_view mapBitmapName(MapLayout layout) { return layout == MapLayout::cfg ? "map.bmp" : "dtm.bmp"; }

std::string_view descriptorName(MapLayout layout) { return layout == MapLayout::cfg ? "scenery.cfg" : "scenery.ini"; }

MapFilesResult writeMapFiles(const Workspace& workspace, MapLayout layout, const std::filesystem::path& folder)
{
    MapFilesResult result;
    result.bitmap = writeMapBitmap(workspace, mapBitmapName(layout), folder);
    // descriptor keeps its default ok here, so a caller has to test bitmap as well.
    if (!result.bitmap) return result;
    result.descriptor = writeSceneryDescriptor(workspace, layout, folder);
    return result;
}

}  // namespace terrafold
