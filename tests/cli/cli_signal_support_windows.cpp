// A console program hears Ctrl-C and Ctrl-Break only from the console it is
// attached to, so the test attaches to one (its own, made when it has none)
// and starts the program on it. Both go to every process of the console,
// the test too, which lets them pass. (A process group of the program's own
// would take Ctrl-Break alone, but Windows turns Ctrl-C off in a new group.)
#include <windows.h>

#include <stdexcept>

#include "core/io/utf8_paths.h"
#include "tests/cli/cli_signal_support.h"
#include "tests/support/run_program.h"

namespace terrafold::testing {
namespace {

BOOL WINAPI letStopsPass(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE; }

// Under Wine a program started from a terminal or a pipe has a console
// that takes no Ctrl events; a console of the test's own does. The test's
// output streams stay where they were.
void attachToAConsole()
{
    static const bool attached = [] {
        HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleWindow() == nullptr) {
            FreeConsole();
            if (!AllocConsole()) throw std::runtime_error("no console to stop programs with");
        }
        SetStdHandle(STD_OUTPUT_HANDLE, output);
        SetStdHandle(STD_ERROR_HANDLE, error);
        SetStdHandle(STD_INPUT_HANDLE, input);
        SetConsoleCtrlHandler(letStopsPass, TRUE);
        return true;
    }();
    (void)attached;
}

}  // namespace

bool ctrlBreakReachesPrograms()
{
    // Wine says so by an export of its ntdll that Windows' has not.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

BackgroundCli startCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder)
{
    attachToAConsole();
    const auto program = std::filesystem::absolute(TERRAFOLD_CLI_PATH);
    std::wstring commandLine = windowsCommandLine(program, arguments);
    HANDLE none = inheritableFile(L"NUL", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    HANDLE error = inheritableFile(folder / "stderr.txt", GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = none;
    startup.hStdOutput = none;
    startup.hStdError = error;
    PROCESS_INFORMATION started{};
    BOOL ok = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                             &startup, &started);
    CloseHandle(none);
    CloseHandle(error);
    if (!ok) throw std::runtime_error("cannot start " + utf8FromPath(program));
    CloseHandle(started.hThread);
    return {static_cast<long>(started.dwProcessId), started.hProcess};
}

void sendStop(const BackgroundCli&, int signalNumber)
{
    if (signalNumber == SIGINT) {
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    } else if (signalNumber == SIGBREAK) {
        GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
    } else {
        throw std::invalid_argument("a console program is stopped only by Ctrl-C or Ctrl-Break");
    }
}

std::optional<int> exitStatusOf(BackgroundCli& cli)
{
    WaitForSingleObject(cli.process, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(cli.process, &exitCode);
    CloseHandle(cli.process);
    cli.process = nullptr;
    return static_cast<int>(exitCode);
}

}  // namespace terrafold::testing
