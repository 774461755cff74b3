#pragma once

// The limit on a matrix's file name: the Workspace holds bare names of at
// most 127 characters, and the command line and the conversion refuse a
// longer one before any work starts.

#include <string>
#include <string_view>

namespace terrafold {

// Why `fileName` (bare, without folder) cannot be a matrix's name in the
// Workspace; empty when it can.
std::string matrixFileNameLengthProblem(std::string_view fileName);

}  // namespace terrafold
