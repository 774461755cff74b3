/*
 * Starts a program with posix_spawn, waits for it to end and hands back its exit code and both
 * output streams. The child writes into two files in a temporary folder; they are read after the
 * wait, so they are complete, and they vanish with the folder on return.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace terrafold::testing {
namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in{path, std::ios::binary};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder)
{
    // Output goes through files, not pipes, so a chatty program cannot block.
    TempFolder capture;
    std::string outPath = (capture / "out").string();
    std::string errPath = (capture / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string folder = workingFolder.string();
    // An empty folder adds no step, so the child stays in the caller's working directory.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    // Made absolute here because the child changes folder first, and a relative path would then be
    // looked up from there.
    std::string programPath = std::filesystem::absolute(program).string();
    std::vector<char*> argv;
    argv.push_back(programPath.data());
    // argv wants writable pointers, so they point into these copies, which must stay alive and
    // unresized until the spawn.
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + programPath);

    int status = 0;
    waitpid(pid, &status, 0);
    ProgramRun run;
    // A child ended by a signal has no exit code; signal 11 gives 128 + 11 = 139, as in a shell.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    return run;
}

}  // namespace terrafold::testing
