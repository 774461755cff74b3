/*
 * Starts messages on stderr with the program's name; a failed operation goes through the two-part
 * form, with its file as the subject.
 */
#include "cli/cli_report.h"

#include <iostream>

namespace terrafold::cli {

void reportError(std::string_view subject, std::string_view message)
{
    std::cerr << "terrafold-cli: " << subject << ": " << message << '\n';
}

void reportError(std::string_view message) { std::cerr << "terrafold-cli: " << message << '\n'; }

void reportFailure(const OperationResult& result)
{
    if (!result) reportError(result.file, result.reason);
}

}  // namespace terrafold::cli
