#pragma once

// The scenery descriptors: the short text files ("scenery.cfg",
// "scenery.ini") that tell the scenery program the area's size, position
// and height scale beside the map bitmap, every number in a text that does
// not depend on the platform or the locale.

#include <filesystem>
#include <string>

#include "core/map_files.h"
#include "core/operation_result.h"
#include "core/workspace.h"

namespace terrafold {

// The ground size of the area in metres: one degree of arc on the equator is
// 111319.49 m, and the bitmap's side is cut in 1024. "scenery.cfg" takes the
// latitude extent, "scenery.ini" the longitude extent times 4; neither is
// corrected by the cosine of the latitude.
float sceneryCfgLandSize(const GeoBounds& bounds);
float sceneryIniLandSize(const GeoBounds& bounds);

// The whole text of each descriptor, every line ended by CR LF.
std::string sceneryCfgText(const Workspace& workspace);
std::string sceneryIniText(const Workspace& workspace);

// Writes the layout's descriptor, "scenery.cfg" or "scenery.ini", in
// `folder` (empty: the working directory). Not written when it would write
// over the matrix or header loaded, when the file cannot be created, or when
// a write or the closing fails; a file not written whole is removed. The dialog goes on the same way whatever the result.
OperationResult writeSceneryDescriptor(const Workspace& workspace, MapLayout layout,
                                       const std::filesystem::path& folder = {});

}  // namespace terrafold
