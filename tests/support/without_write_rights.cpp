/*
 * Takes write access to a file away, runs a callback and returns its result. Permission bits do
 * not stop root, so that case forks a child which gives up its rights before the callback; other
 * users share the simpler path through runReadOnly.
 */
#include "tests/support/without_write_rights.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>

namespace terrafold::testing {
namespace {

using std::filesystem::perm_options;
using std::filesystem::perms;

constexpr perms kAnyWrite = perms::owner_write | perms::group_write | perms::others_write;

int runReadOnly(const std::filesystem::path& file, const std::function<int()>& attempt)
{
    std::filesystem::permissions(file, kAnyWrite, perm_options::remove);
    int result = attempt();
    std::filesystem::permissions(file, perms::owner_write, perm_options::add);
    return result;
}

}  // namespace

int runWithoutWriteRights(const std::filesystem::path& file, const std::function<int()>& attempt)
{
#ifdef _WIN32
    return runReadOnly(file, attempt);
#else
    if (geteuid() != 0) return runReadOnly(file, attempt);
    constexpr uid_t kNobody = 65534;
    std::filesystem::permissions(file, perms::group_write | perms::others_write, perm_options::remove);
    std::filesystem::permissions(file.parent_path(), perms::all, perm_options::add);
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, since setgid would be refused once setuid has given up root.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(255);
        // _exit skips the exit handlers and buffered output copied from the parent.
        _exit(attempt());
    }
    int status = 0;
    // -1 lies outside 0..255, so a failed fork or a killed child differs from every result.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
}

}  // namespace terrafold::testing
