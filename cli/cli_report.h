#pragma once

// How the commands end: their exit codes, and the one place that prints
// an error or an operation's failure on stderr.

#include <string_view>

#include "core/operation_result.h"

namespace terrafold::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // the work could not be done
constexpr int kExitUsage = 2;    // the command line itself is wrong

// Prints "terrafold-cli: SUBJECT: MESSAGE" (or without the subject) on stderr.
void reportError(std::string_view subject, std::string_view message);
void reportError(std::string_view message);

// "terrafold-cli: FILE: REASON" for an operation that did not end ok;
// nothing for one that did. The one way the commands tell a failure.
void reportFailure(const OperationResult& result);

}  // namespace terrafold::cli
