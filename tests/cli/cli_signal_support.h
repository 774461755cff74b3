#pragma once

// Running terrafold-cli in the background to stop it mid-run: with a signal
// on Linux; on Windows with the console's Ctrl-C or Ctrl-Break, the only
// stopping requests a console program gets from outside.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace terrafold::testing {

struct BackgroundCli {
    long processId = 0;
#ifdef _WIN32
    void* process = nullptr;  // its HANDLE
#endif
};

// terrafold-cli started in `folder` and left running, its stderr in
// folder/stderr.txt.
BackgroundCli startCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

// Sends `signalNumber` to it: on Windows SIGINT is Ctrl-C and SIGBREAK
// Ctrl-Break at the console the test shares with it.
void sendStop(const BackgroundCli& cli, int signalNumber);

// Waits for it to end: its exit status, or nothing when a signal ended it.
std::optional<int> exitStatusOf(BackgroundCli& cli);

// The stopping request's name, for a case's trace.
inline std::string stopName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT:
        return "SIGINT (Ctrl-C)";
    case SIGTERM:
        return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP:
        return "SIGHUP";
#endif
#ifdef SIGBREAK
    case SIGBREAK:
        return "SIGBREAK (Ctrl-Break)";
#endif
    default:
        return "signal " + std::to_string(signalNumber);
    }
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
