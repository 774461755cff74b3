// PROJ looks for its database in the running program's folder alone (the
// installed programs have it beside them); it takes paths in UTF-8 on
// Windows.
#include <ogr_srs_api.h>

#include <filesystem>
#include <string>

#include "core/io/program_folder.h"
#include "core/io/utf8_paths.h"
#include "dem/proj_database.h"

namespace terrafold::dem {

void findProjDatabaseBesideProgram()
{
    std::error_code error;
    auto folder = runningProgramFolder(error);
    if (folder.empty()) return;
    std::string folderText = utf8FromPath(folder);
    const char* const paths[] = {folderText.c_str(), nullptr};
    OSRSetPROJSearchPaths(paths);
}

}  // namespace terrafold::dem
