#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace terrafold::testing {

// Runs the built terrafold-cli.
inline ProgramRun runCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder = {})
{
    return runProgram(TERRAFOLD_CLI_PATH, arguments, workingFolder);
}

}  // namespace terrafold::testing
