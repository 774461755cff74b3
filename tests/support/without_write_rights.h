#pragma once

#include <filesystem>
#include <functional>

namespace terrafold::testing {

// Runs `attempt` as a user who may read `file` but not write it, and gives
// back what it returned. Where the test runs as an ordinary user (and on
// Windows) the file is made read-only for the call. Root may write any
// file, so as root (CI) `attempt` runs in a child process under the user
// nobody (65534), the file left root's and not writable by others, and its
// folder opened to everyone so that nobody may create files beside it; the
// result is then the child's exit status, so `attempt` must return 0..255.
int runWithoutWriteRights(const std::filesystem::path& file, const std::function<int()>& attempt);

}  // namespace terrafold::testing
