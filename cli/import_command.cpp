/*
 * Registers the import subcommand and runs it from the parser's callback. The matrix argument
 * serves twice: its header supplies the columns and rows, which the size options may change, and
 * its path then names the file the core import writes into. The bitmap is not examined before that
 * import call.
 */
#include <memory>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/matrix_argument.h"
#include "cli/matrix_size_options.h"
#include "cli/progress_bar.h"
#include "core/editable_import.h"
#include "core/io/file_paths.h"

namespace terrafold::cli {
namespace {

struct ImportOptions {
    std::string bitmapPath;
    std::string matrixPath;
    MatrixSizeOptions size;
};

// Only the header is read, for the sizes; the matrix file is rewritten in
// place, and a refused bitmap leaves it as it was.
int runImport(const ImportOptions& options)
{
    auto matrix = parseMatrixArgument(options.matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    // Without a readable header the command stops here, even when sizes were given as options, and
    // the matrix file has not been touched.
    if (!loadMatrixArgumentHeader(*matrix, workspace)) return kExitFailure;
    options.size.applyTo(workspace);

    ProgressBar progress{"importing"};
    // The bitmap path comes before the matrix path; both are strings, so the compiler would not
    // notice a swap.
    OperationResult result = importEditableBitmapFile(options.bitmapPath, options.matrixPath, workspace.columns,
                                                      workspace.rows, {}, progress.report());
    progress.finish();
    reportFailure(result);
    return result ? kExitSuccess : kExitFailure;
}

}  // namespace

void addImportCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "import", "Write the pixels of BITMAP, a 24-bit editable bitmap, back into MATRIX in place");
    // Shared with the callback, because parsing fills these fields after this function has
    // returned.
    auto options = std::make_shared<ImportOptions>();
    command->add_option("BITMAP", options->bitmapPath, "The retouched bitmap")->required();
    command->add_option("MATRIX", options->matrixPath, "Matrix file to rewrite (its header is looked for beside it)")
        ->required();
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runImport(*options); });
}

}  // namespace terrafold::cli
