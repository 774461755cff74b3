/*
 * Registers the two size options as text under the integer validator and later converts that text
 * into the Workspace's sizes, so applyTo counts on the parser having checked it.
 */
#include "cli/matrix_size_options.h"

#include "cli/field_options.h"

namespace terrafold::cli {
void MatrixSizeOptions::addTo(CLI::App& command)
{
    command.add_option("--columns", columns, "Samples per matrix row, in place of the header's")
        ->check(integerFieldValidator());
    command.add_option("--rows", rows, "Matrix rows, in place of the header's")->check(integerFieldValidator());
}

void MatrixSizeOptions::applyTo(Workspace& workspace) const
{
    takeInIntegerField(columns, workspace.columns);
    takeInIntegerField(rows, workspace.rows);
}

}  // namespace terrafold::cli
