// export and import: the editable bitmap's two directions. Both read only
// the matrix header, for the sizes (which --columns and --rows may replace),
// then hand the files to the core with a progress bar; the samples go from
// file to file without a load.
#include <functional>
#include <memory>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/matrix_argument.h"
#include "cli/matrix_size_options.h"
#include "cli/progress_bar.h"
#include "core/editable_export.h"
#include "core/editable_import.h"
#include "core/formats/editable_bitmap.h"
#include "core/io/file_paths.h"

namespace terrafold::cli {
namespace {

// The core call of one direction, given the sizes it works with.
using Conversion = std::function<OperationResult(std::int32_t columns, std::int32_t rows, const ProgressReport&)>;

struct EditableOptions {
    std::string matrixPath;
    std::string bitmapPath;    // import: the bitmap to read
    std::string outputFolder;  // export: where editable.bmp goes
    MatrixSizeOptions size;
};

int runConversion(const EditableOptions& options, const std::string& label, const Conversion& convert)
{
    auto matrix = parseMatrixArgument(options.matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    if (!loadMatrixArgumentHeader(*matrix, workspace)) return kExitFailure;
    options.size.applyTo(workspace);

    ProgressBar progress{label};
    OperationResult result = convert(workspace.columns, workspace.rows, progress.report());
    progress.finish();
    reportFailure(result);
    return result ? kExitSuccess : kExitFailure;
}

int runExport(const EditableOptions& options)
{
    return runConversion(
        options, "exporting", [&options](std::int32_t columns, std::int32_t rows, const ProgressReport& progress) {
            return exportEditableBitmapFile(options.matrixPath, columns, rows,
                                            pathInFolder(options.outputFolder, kEditableBitmapName), progress);
        });
}

// The matrix file is rewritten in place; a refused bitmap leaves it as it was.
int runImport(const EditableOptions& options)
{
    return runConversion(
        options, "importing", [&options](std::int32_t columns, std::int32_t rows, const ProgressReport& progress) {
            return importEditableBitmapFile(options.bitmapPath, options.matrixPath, columns, rows, {}, progress);
        });
}

}  // namespace

void addExportCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "export", "Write MATRIX's samples as editable.bmp, a 24-bit bitmap to retouch in a paint program");
    auto options = std::make_shared<EditableOptions>();
    command->add_option("MATRIX", options->matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("-o,--output", options->outputFolder,
                        "Folder to write editable.bmp into (default: the current one)");
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runExport(*options); });
}

void addImportCommand(CLI::App& app, int& exitCode)
{
    auto* command =
        app.add_subcommand("import", "Write the pixels of BITMAP, a 24-bit editable bitmap, back into MATRIX in place");
    auto options = std::make_shared<EditableOptions>();
    command->add_option("BITMAP", options->bitmapPath, "The retouched bitmap")->required();
    command->add_option("MATRIX", options->matrixPath, "Matrix file to rewrite (its header is looked for beside it)")
        ->required();
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runImport(*options); });
}

}  // namespace terrafold::cli
