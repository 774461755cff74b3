/*
 * Splits a matrix argument into folder and file name, then loads the matrix or just its header
 * into a Workspace. Each step reports its own failure, so callers only need to choose an exit
 * status.
 */
#include "cli/matrix_argument.h"

#include "cli/cli_report.h"
#include "core/io/utf8_paths.h"
#include "core/matrix_file_name.h"

namespace terrafold::cli {
std::optional<MatrixArgument> parseMatrixArgument(const std::string& argument)
{
    std::filesystem::path path = pathFromUtf8(argument);
    // "data/alps.dem" splits into folder "data" and name "alps.dem"; a bare "alps.dem" leaves the
    // folder empty.
    std::string fileName = utf8FromPath(path.filename());
    // "data/" has an empty last part, and "." and ".." name folders, so none of them can be a
    // matrix file.
    if (fileName.empty() || fileName == "." || fileName == "..") {
        reportError(argument, "does not name a matrix file");
        return std::nullopt;
    }
    if (auto problem = matrixFileNameLengthProblem(fileName); !problem.empty()) {
        reportError(argument, problem);
        return std::nullopt;
    }
    return MatrixArgument{path.parent_path(), fileName};
}

OperationResult loadMatrixArgument(const MatrixArgument& matrix, Workspace& workspace)
{
    // Set before the load, which is passed only the folder and has to find the name in the
    // Workspace.
    workspace.matrixFileName = matrix.fileName;
    OperationResult result = loadMatrix(workspace, matrix.folder);
    reportFailure(result);
    return result;
}

bool loadMatrixArgumentHeader(const MatrixArgument& matrix, Workspace& workspace)
{
    workspace.matrixFileName = matrix.fileName;
    OperationResult result = loadMatrixHeader(workspace, matrix.folder);
    reportFailure(result);
    return static_cast<bool>(result);
}

// A load ends in one of these; any other outcome belongs to other operations.
const char* loadOutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::noHeader:
        return "no-header";
    case Outcome::badType:
        return "bad-type";
    case Outcome::noStorage:
        return "no-storage";
    case Outcome::noMatrix:
        return "no-matrix";
    default:
        return "ok";
    }
}

}  // namespace terrafold::cli
