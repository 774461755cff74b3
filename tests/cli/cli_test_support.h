#pragma once

#include <gtest/gtest.h>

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

// A failure as the user meets it: the exit status, exactly `message` on
// stderr, and none of `leftOut` on disk (not even a link of that name).
// Use as EXPECT_TRUE(failedWith(run, 1, "terrafold-cli: ...\n", {path})).
inline ::testing::AssertionResult failedWith(const ProgramRun& run, int exitCode, const std::string& message,
                                             const std::vector<std::filesystem::path>& leftOut = {})
{
    if (run.exitCode != exitCode) {
        return ::testing::AssertionFailure()
               << "exit status " << run.exitCode << ", expected " << exitCode << "; stderr: " << run.err;
    }
    if (run.err != message) {
        return ::testing::AssertionFailure() << "stderr \"" << run.err << "\", expected \"" << message << '"';
    }
    for (const auto& path : leftOut) {
        if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
            return ::testing::AssertionFailure() << path << " was left behind";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace terrafold::testing
