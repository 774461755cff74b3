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

#ifdef _WIN32
// The command line that gives `program` exactly `arguments` (UTF-8) as the C
// runtime splits it.
std::wstring windowsCommandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments);
#endif

}  // namespace terrafold::testing
