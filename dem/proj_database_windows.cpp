// The program's folder is asked of Windows rather than taken from argv[0],
// which the caller chooses; PROJ takes paths in UTF-8 on Windows.
#include <ogr_srs_api.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/io/utf8_paths.h"
#include "dem/proj_database.h"

namespace terrafold::dem {
namespace {

std::filesystem::path runningProgramFolder()
{
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length == 0) return {};
        if (length < program.size()) {
            program.resize(length);
            return std::filesystem::path{program}.parent_path();
        }
        program.resize(program.size() * 2);
    }
}

}  // namespace

void findProjDatabaseBesideProgram()
{
    auto folder = runningProgramFolder();
    if (folder.empty()) return;
    std::string folderText = utf8FromPath(folder);
    const char* const paths[] = {folderText.c_str(), nullptr};
    OSRSetPROJSearchPaths(paths);
}

}  // namespace terrafold::dem
