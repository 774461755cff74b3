/*
 * Forks the program and keeps its process id, which sendStop signals and exitStatusOf reaps: wait
 * once per child and send nothing afterwards, as the id may then be reused.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/cli/cli_signal_support.h"

namespace terrafold::testing {

BackgroundCli startCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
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
        // Reached only when execv fails; _exit, unlike exit, leaves the stdio buffers and exit
        // handlers copied from the test alone.
        _exit(127);
    }
    return {static_cast<long>(child)};
}

void sendStop(const BackgroundCli& cli, int signalNumber) { kill(static_cast<pid_t>(cli.processId), signalNumber); }

std::optional<int> exitStatusOf(BackgroundCli& cli)
{
    int status = 0;
    waitpid(static_cast<pid_t>(cli.processId), &status, 0);
    // A program that catches the signal and then exits normally still yields its status.
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace terrafold::testing
