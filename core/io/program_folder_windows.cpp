#include <windows.h>

#include <string>

#include "core/io/program_folder.h"

namespace terrafold {

std::filesystem::path runningProgramFolder(std::error_code& error)
{
    // The name may be longer than MAX_PATH: a buffer it fills to the end
    // held only part of it.
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) {
            error.assign(static_cast<int>(GetLastError()), std::system_category());
            return {};
        }
        if (length < program.size()) {
            program.resize(length);
            error.clear();
            return std::filesystem::path{program}.parent_path();
        }
        program.resize(program.size() * 2);
    }
}

}  // namespace terrafold
