#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace terrafold::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` in `workingFolder`, no standard input, and
// captures both output streams.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder = {});

}  // namespace terrafold::testing
