#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/matrix_argument.h"
#include "core/little_endian.h"
#include "core/output_file.h"

namespace terrafold::cli {
namespace {

// The grid as raw little-endian float32, 1024 x 1024, row 0 first.
bool writeGrid(const MapGrid& grid, const std::string& outPath)
{
    OutputFile out;
    if (!out.create(outPath)) {
        reportError(outPath, describeErrno(out.errorNumber()));
        return false;
    }
    std::vector<std::uint8_t> row(MapGrid::kSize * 4);
    for (int r = 0; r < MapGrid::kSize; ++r) {
        for (int c = 0; c < MapGrid::kSize; ++c) {
            putLittleEndian32(&row[static_cast<std::size_t>(c) * 4], std::bit_cast<std::uint32_t>(grid.at(r, c)));
        }
        out.write(row.data(), row.size());
    }
    if (!out.commit()) {
        reportError(outPath, describeErrno(out.errorNumber()));
        return false;
    }
    return true;
}

int runGrid(const std::string& matrixPath, const std::string& outPath)
{
    auto matrix = parseMatrixArgument(matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    if (loadMatrixArgument(*matrix, workspace).outcome != LoadOutcome::ok) return kExitFailure;
    return writeGrid(workspace.grid, outPath) ? kExitSuccess : kExitFailure;
}

}  // namespace

void addGridCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("grid", "Load MATRIX and write its 1024 x 1024 grid as raw little-endian float32");
    auto matrixPath = std::make_shared<std::string>();
    auto outPath = std::make_shared<std::string>();
    command->add_option("MATRIX", *matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("OUT", *outPath, "File to write (4 MiB, row 0 first)")->required();
    command->callback([&exitCode, matrixPath, outPath] { exitCode = runGrid(*matrixPath, *outPath); });
}

}  // namespace terrafold::cli
