#include "cli/cli_report.h"

#include <cstring>
#include <iostream>

namespace terrafold::cli {

void reportError(std::string_view subject, std::string_view message)
{
    std::cerr << "terrafold-cli: " << subject << ": " << message << '\n';
}

void reportError(std::string_view message) { std::cerr << "terrafold-cli: " << message << '\n'; }

std::string_view describeErrno(int errorNumber) { return std::strerror(errorNumber); }

}  // namespace terrafold::cli
