/*
 * Reads where the kernel's /proc/self/exe link leads and drops the file name from that path.
 */
#include "core/io/program_folder.h"

namespace terrafold {

std::filesystem::path runningProgramFolder(std::error_code& error)
{
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : program.parent_path();
}

}  // namespace terrafold
