/*
 * Registers the export subcommand and carries it out once the parser calls back. The header load
 * fills a Workspace, the size options are laid over it, and the resulting columns and rows go to
 * the core export with the matrix path as typed. The exit status travels back through the caller's
 * exitCode.
 */
#include <memory>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/matrix_argument.h"
#include "cli/matrix_size_options.h"
#include "cli/progress_bar.h"
#include "core/formats/editable_bitmap.h"
#include "core/editable_export.h"
#include "core/io/file_paths.h"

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
    // Applied after the header load, so that sizes given as options are not overwritten by it.
    options.size.applyTo(workspace);

    ProgressBar progress{"exporting"};
    OperationResult result = exportEditableBitmapFile(options.matrixPath, workspace.columns, workspace.rows,
                                                      pathInFolder(options.outputFolder, kEditableBitmapName),
                                                      progress.report());
    // The bar is finished before the result is reported, so an error line comes after it.
    progress.finish();
    reportFailure(result);
    return result ? kExitSuccess : kExitFailure;
}

}  // namespace

void addExportCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "export", "Write MATRIX's samples as editable.bmp, a 24-bit bitmap to retouch in a paint program");
    // The parser writes into these members after this function has returned; the shared pointer
    // captured by the callback keeps them alive until then.
    auto options = std::make_shared<ExportOptions>();
    command->add_option("MATRIX", options->matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("-o,--output", options->outputFolder, "Folder to write editable.bmp into (default: the current one)");
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runExport(*options); });
}

}  // namespace terrafold::cli
