#include "cli/matrix_argument.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "cli/cli_report.h"
#include "core/file_paths.h"

namespace terrafold::cli {
namespace {

std::string openFailureReason(const std::filesystem::path& path)
{
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "is a folder, not a file";
    return "cannot be opened for reading";
}

std::string sizeText(const Workspace& workspace)
{
    return std::to_string(workspace.rows) + " x " + std::to_string(workspace.columns);
}

}  // namespace

std::optional<MatrixArgument> parseMatrixArgument(const std::string& argument)
{
    std::filesystem::path path{argument};
    std::string fileName = path.filename().string();
    if (fileName.empty() || fileName == "." || fileName == "..") {
        reportError(argument, "does not name a matrix file");
        return std::nullopt;
    }
    if (fileName.size() > Workspace::kMaxFileNameLength) {
        reportError(argument, "the file name is longer than 127 characters");
        return std::nullopt;
    }
    return MatrixArgument{path.parent_path(), fileName};
}

void reportLoadFailure(const MatrixArgument& matrix, const Workspace& workspace,
                       const MatrixLoadResult& result)
{
    switch (result.outcome) {
    case LoadOutcome::ok:
        return;
    case LoadOutcome::noHeader:
        reportError(result.headerName.empty() ? std::string{"header"} : result.headerName,
                    "header file " + openFailureReason(pathInFolder(matrix.folder, result.headerName)));
        return;
    case LoadOutcome::badType:
        if (result.typeToken.empty()) {
            reportError(result.headerName, "the header ends before its sample type");
        } else {
            reportError(result.headerName, "sample type is \"" + result.typeToken + "\", expected \"int16\"");
        }
        return;
    case LoadOutcome::noStorage:
        reportError(result.headerName, sizeText(workspace) + " samples are more than can be loaded");
        return;
    case LoadOutcome::noMatrix:
        reportError(matrix.fileName, "matrix file " + openFailureReason(pathInFolder(matrix.folder, matrix.fileName)));
        return;
    }
}

MatrixLoadResult loadMatrixArgument(const MatrixArgument& matrix, Workspace& workspace)
{
    workspace.matrixFileName = matrix.fileName;
    MatrixLoadResult result = loadMatrix(workspace, matrix.folder);
    reportLoadFailure(matrix, workspace, result);
    return result;
}

bool loadMatrixArgumentHeader(const MatrixArgument& matrix, Workspace& workspace)
{
    workspace.matrixFileName = matrix.fileName;
    MatrixLoadResult result = loadMatrixHeader(workspace, matrix.folder);
    if (result.outcome == LoadOutcome::ok && !sampleCountFits(workspace.rows, workspace.columns)) {
        result.outcome = LoadOutcome::noStorage;
    }
    reportLoadFailure(matrix, workspace, result);
    return result.outcome == LoadOutcome::ok;
}

const char* loadOutcomeName(LoadOutcome outcome)
{
    switch (outcome) {
    case LoadOutcome::ok: return "ok";
    case LoadOutcome::noHeader: return "no-header";
    case LoadOutcome::badType: return "bad-type";
    case LoadOutcome::noStorage: return "no-storage";
    case LoadOutcome::noMatrix: return "no-matrix";
    }
    return "ok";
}

}  // namespace terrafold::cli
