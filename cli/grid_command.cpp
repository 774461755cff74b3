/*
 * Loads a matrix and writes its grid to a raw file, turning a malformed argument, a failed load, a
 * failed write or a stop signal into the exit status.
 */
#include <memory>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/interrupt_signals.h"
#include "cli/matrix_argument.h"
#include "core/grid_file.h"
#include "core/interruption.h"
#include "core/io/utf8_paths.h"

namespace terrafold::cli {
namespace {

int runGrid(const std::string& matrixPath, const std::string& outPath)
{
    auto matrix = parseMatrixArgument(matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    if (!loadMatrixArgument(*matrix, workspace)) return kExitFailure;
    // A stop asked for while the grid is written removes what was begun.
    InterruptSignals interruptSignals;
    OperationResult written = writeGridFile(workspace, pathFromUtf8(outPath));
    reportFailure(written);
    // Asked before the result, so a stop signal decides the exit status even when the grid was
    // written whole.
    if (int signalNumber = interruptingSignal()) return exitStatusForSignal(signalNumber);
    return written ? kExitSuccess : kExitFailure;
}

}  // namespace

void addGridCommand(CLI::App& app, int& exitCode)
{
    auto* command =
        app.add_subcommand("grid", "Load MATRIX and write its 1024 x 1024 grid as raw little-endian float32");
    // CLI11 fills these strings while parsing, after this function has returned; the callback's
    // copies of the pointers keep them alive until then.
    auto matrixPath = std::make_shared<std::string>();
    auto outPath = std::make_shared<std::string>();
    command->add_option("MATRIX", *matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("OUT", *outPath, "File to write (4 MiB, row 0 first)")->required();
    command->callback([&exitCode, matrixPath, outPath] { exitCode = runGrid(*matrixPath, *outPath); });
}

}  // namespace terrafold::cli
