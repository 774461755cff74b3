#pragma once

// One whole output file written and committed, its end told as an
// operation's result: the grid, the map bitmap and the scenery descriptors
// are each written this way.

#include <filesystem>
#include <functional>

#include "core/io/output_file.h"
#include "core/operation_result.h"

namespace terrafold {

// Creates `path`, lets `writeContent` write the whole of it, and commits:
// ok, cannotCreate or writeError, with the path as given.
OperationResult writeOutputFile(const std::filesystem::path& path,
                                const std::function<void(OutputFile& out)>& writeContent);

}  // namespace terrafold
