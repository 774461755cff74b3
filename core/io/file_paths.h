#pragma once

// Bare file names joined to the folder the caller works in, and text files
// opened that way.

#include <filesystem>
#include <fstream>
#include <string_view>

namespace terrafold {

// Every file of the tool is named without a folder and opened relative to the
// folder the caller works in; an empty folder means the working directory.
std::filesystem::path pathInFolder(const std::filesystem::path& folder, std::string_view bareName);

// Opens a bare-named file of `folder` for reading. An empty name or a folder
// of that name counts as a file that cannot be opened (the C library would
// open a folder and fail only at the first read).
std::ifstream openInputFile(const std::filesystem::path& folder, std::string_view bareName,
                            std::ios::openmode mode = std::ios::in);

}  // namespace terrafold
