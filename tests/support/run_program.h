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

// A file opened with CreateFileW (`access`, `creation` as it takes them) as
// a HANDLE a started program inherits, for its standard streams; throws
// when it cannot be opened.
void* inheritableFile(const std::filesystem::path& path, unsigned long access, unsigned long creation);
#endif

}  // namespace terrafold::testing
