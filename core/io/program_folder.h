#pragma once

// The folder of the running program's file, as the system knows it, never
// argv[0], which the caller chooses: the conversion module and PROJ's
// database are looked for there, so that no outside input picks them. Per
// system: program_folder_posix.cpp (the kernel's /proc/self/exe) and
// program_folder_windows.cpp (GetModuleFileNameW).

#include <filesystem>
#include <system_error>

namespace terrafold {

// Empty, with `error` set, when the system cannot tell.
std::filesystem::path runningProgramFolder(std::error_code& error);

}  // namespace terrafold
