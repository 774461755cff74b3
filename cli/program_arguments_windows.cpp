/*
 * Rebuilds the arguments as UTF-8 from the wide command line, or takes argv as it is when that
 * cannot be split, then points into the finished strings and sets up the output.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "cli/program_arguments.h"

namespace terrafold::cli {
namespace {

std::string utf8From(const wchar_t* text)
{
    // With -1 the count includes the terminating zero: "abc" needs 4 bytes. So 1 means an empty
    // text and 0 a failure, and both give an empty string.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), bytes, nullptr, nullptr);
    converted.pop_back();  // the terminating zero
    return converted;
}

}  // namespace

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int index = 0; index < count; ++index) arguments_.push_back(utf8From(wide[index]));
        LocalFree(wide);
    } else {
        arguments_.assign(argv, argv + argc);
    }
    for (auto& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);

    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace terrafold::cli
