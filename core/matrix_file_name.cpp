/*
 * Measures the name in bytes, so one non-ASCII letter in UTF-8 uses up two to four.
 */
#include "core/matrix_file_name.h"

#include "core/workspace.h"

namespace terrafold {

std::string matrixFileNameLengthProblem(std::string_view fileName)
{
    if (fileName.size() <= Workspace::kMaxFileNameLength) return {};
    return "the file name is longer than " + std::to_string(Workspace::kMaxFileNameLength) + " characters";
}

}  // namespace terrafold
