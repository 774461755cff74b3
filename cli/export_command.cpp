#include <memory>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/editable_report.h"
#include "cli/matrix_argument.h"
#include "cli/matrix_size_options.h"
#include "cli/progress_bar.h"
#include "core/editable_bitmap.h"
#include "core/editable_export.h"
#include "core/file_paths.h"

namespace terrafold::cli {
namespace {

struct ExportOptions {
    std::string matrixPath;
    std::string outputFolder;
    MatrixSizeOptions size;
};

// Only the header is read, for the sizes: the samples go from file to file.
int runExport(const ExportOptions& options)
{
    auto matrix = parseMatrixArgument(options.matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    if (!loadMatrixArgumentHeader(*matrix, workspace)) return kExitFailure;
    options.size.applyTo(workspace);

    EditableFiles files{options.matrixPath, pathInFolder(options.outputFolder, kEditableBitmapName).string(), true};
    ProgressBar progress{"exporting"};
    EditableResult result = exportEditableBitmapFile(pathInFolder(matrix->folder, matrix->fileName), workspace.columns,
                                                     workspace.rows, files.bitmap, progress.report());
    progress.finish();
    if (!result) {
        reportEditableFailure(result, files, workspace.columns, workspace.rows);
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace

void addExportCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "export", "Write MATRIX's samples as editable.bmp, a 24-bit bitmap to retouch in a paint program");
    auto options = std::make_shared<ExportOptions>();
    command->add_option("MATRIX", options->matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("-o,--output", options->outputFolder, "Folder to write editable.bmp into (default: the current one)");
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runExport(*options); });
}

}  // namespace terrafold::cli
