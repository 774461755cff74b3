// runProgram on Windows: CreateProcessW with the arguments quoted as the
// C runtime splits a command line, the output through files as on Linux.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/io/utf8_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"

namespace terrafold::testing {
namespace {

std::string readAll(const std::filesystem::path& path)
{
    // Binary mode keeps the CR LF pairs as the program wrote them.
    std::ifstream in{path, std::ios::binary};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One argument as CommandLineToArgvW reads it back: in quotes, with the
// backslashes before a quote (or before the closing quote) doubled.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. One backslash
        // before a quote becomes 1 * 2 + 1 = 3, the last of which escapes the quote; before any
        // other character, as in C:\maps, the count stays as it is.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text.push_back(c);
    }
    // An argument ending in one backslash gets two here; a single one would escape the closing
    // quote and run on into the next argument.
    text.append(backslashes * 2, L'\\');
    text.push_back(L'"');
    return text;
}

}  // namespace

void* inheritableFile(const std::filesystem::path& path, unsigned long access, unsigned long creation)
{
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + utf8FromPath(path));
    return file;
}

std::wstring windowsCommandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::wstring commandLine = quoted(program.wstring());
    for (const auto& argument : arguments) commandLine += L" " + quoted(pathFromUtf8(argument).wstring());
    return commandLine;
}

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder)
{
    TempFolder capture;
    const auto outPath = capture / "out";
    const auto errPath = capture / "err";

    const auto programPath = std::filesystem::absolute(program);
    std::wstring commandLine = windowsCommandLine(programPath, arguments);

    HANDLE input = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE output = inheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE error = inheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;

    // Under Wine, with many test programs starting at once, a start now and
    // then fails although the next one succeeds: the program under test has
    // not run at all then, so it is started again, a few times at most.
    PROCESS_INFORMATION process{};
    BOOL started = FALSE;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process);
        if (!started) startError = GetLastError();
    }
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(error);
    if (!started) {
        throw std::runtime_error("cannot start " + utf8FromPath(programPath) + ": error " + std::to_string(startError));
    }

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    ProgramRun run;
    run.exitCode = static_cast<int>(exitCode);
    run.out = readAll(outPath);
    run.err = readAll(errPath);
    return run;
}

}  // namespace terrafold::testing
