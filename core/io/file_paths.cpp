/*
 * Joins a UTF-8 name to a folder and opens the result for reading, reporting failure through a
 * stream that is not open.
 */
#include "core/io/file_paths.h"

#include <system_error>

#include "core/io/utf8_paths.h"

namespace terrafold {

std::filesystem::path pathInFolder(const std::filesystem::path& folder, std::string_view bareName)
{
    std::filesystem::path name = pathFromUtf8(bareName);
    return folder.empty() ? name : folder / name;
}

std::ifstream openInputFile(const std::filesystem::path& folder, std::string_view bareName, std::ios::openmode mode)
{
    std::ifstream file;
    if (bareName.empty()) return file;
    std::filesystem::path path = pathInFolder(folder, bareName);
    // A name that does not exist is no directory either; the opening below then fails.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) return file;
    file.open(path, mode);
    return file;
}

}  // namespace terrafold
