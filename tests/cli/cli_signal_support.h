#pragma once

// Running terrafold-cli in the background to signal it mid-run (Linux).

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace terrafold::testing {

// terrafold-cli started in `folder` and left running, its stderr in
// folder/stderr.txt.
inline pid_t startCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(TERRAFOLD_CLI_PATH)};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(TERRAFOLD_CLI_PATH, argv.data());
        _exit(127);
    }
    return child;
}

// Waits (up to a minute) until `path` exists; false when it never did.
inline bool appears(const std::filesystem::path& path)
{
    for (int k = 0; k < 6000; ++k) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace terrafold::testing
