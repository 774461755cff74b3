#pragma once

// The --columns and --rows options of export and import, which replace the
// header's sizes.

#include <string>

#include <CLI/CLI.hpp>

#include "core/workspace.h"

namespace terrafold::cli {

// --columns and --rows as typed into the dialog's "Columns" and "Rows": the
// text goes through the dialog's integer conversion, so a text the dialog
// would refuse is a usage error naming the option.
struct MatrixSizeOptions {
    std::string columns;
    std::string rows;

    void addTo(CLI::App& command);

    // After the header was read, as the dialog's exchange would take them in.
    void applyTo(Workspace& workspace) const;
};

}  // namespace terrafold::cli
