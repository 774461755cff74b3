#pragma once

#include <string_view>

namespace terrafold::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the work could not be done
constexpr int kExitUsage = 2;    // the command line itself is wrong

// Prints "terrafold-cli: SUBJECT: MESSAGE" (or without the subject) on stderr.
void reportError(std::string_view subject, std::string_view message);
void reportError(std::string_view message);

// The C library's text for an errno value.
std::string_view describeErrno(int errorNumber);

}  // namespace terrafold::cli
