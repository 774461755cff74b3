#pragma once

// The MATRIX argument the commands share: checked, split into folder and
// file name, and loaded (whole or only its header) with the failure reported.

#include <filesystem>
#include <optional>
#include <string>

#include "core/matrix_loading.h"
#include "core/workspace.h"

namespace terrafold::cli {

// A MATRIX argument split as the file chooser would hand it over: the folder
// the tool works in and the bare file name that becomes matrixFileName.
struct MatrixArgument {
    std::filesystem::path folder;
    std::string fileName;
};

// Splits a MATRIX argument; reports a usage error and returns nothing when it
// names no file or its name is longer than a matrixFileName can hold.
std::optional<MatrixArgument> parseMatrixArgument(const std::string& argument);

// Sets matrixFileName on a fresh Workspace and loads it as the read command
// does. Reports on stderr why a load did not end "ok".
OperationResult loadMatrixArgument(const MatrixArgument& matrix, Workspace& workspace);

// Reads only the header (for export and import) and stops where the load
// would stop before its first sample. True when the samples could be read.
bool loadMatrixArgumentHeader(const MatrixArgument& matrix, Workspace& workspace);

// The word `info` prints for a load's outcome: ok, no-header, bad-type, ...
const char* loadOutcomeName(Outcome outcome);

}  // namespace terrafold::cli
