/*
 * Writes a bitmap and its descriptor as a pair, the layout choosing both names. writeMapFiles
 * first holds both targets against the loaded files, then writes the bitmap, then the descriptor,
 * and stops at the first failure.
 */
#include "core/map_files.h"

#include "core/io/file_paths.h"
#include "core/map_bitmap.h"
#include "core/read_files.h"
#include "core/scenery_descriptors.h"

namespace terrafold {

std::string_view mapBitmapName(MapLayout layout) { return layout == MapLayout::cfg ? "map.bmp" : "dtm.bmp"; }

std::string_view descriptorName(MapLayout layout) { return layout == MapLayout::cfg ? "scenery.cfg" : "scenery.ini"; }

OperationResult refuseMapFileOverInput(const Workspace& workspace, std::string_view fileName,
                                       const std::filesystem::path& folder)
{
    // loadMatrixHeader fills loadedFiles before it opens the header, so a named matrix stays
    // protected even after its load failed.
    return refuseFileThatIsRead({pathInFolder(folder, fileName)}, workspace.loadedFiles,
                                ", which the map files would write over; choose another folder");
}

MapFilesResult writeMapFiles(const Workspace& workspace, MapLayout layout, const std::filesystem::path& folder)
{
    MapFilesResult result;
    // Both are asked before either is written: a set is not left half new.
    for (std::string_view name : {mapBitmapName(layout), descriptorName(layout)}) {
        result.bitmap = refuseMapFileOverInput(workspace, name, folder);
        if (!result.bitmap) return result;
    }
    result.bitmap = writeMapBitmap(workspace, mapBitmapName(layout), folder);
    // After a failed bitmap, a descriptor already in the folder stays as it was.
    if (!result.bitmap) return result;
    result.descriptor = writeSceneryDescriptor(workspace, layout, folder);
    return result;
}

}  // namespace terrafold
