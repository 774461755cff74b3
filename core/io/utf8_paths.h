#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace terrafold {

// Every text of the tool is UTF-8, file names too; only the path type holds
// the system's own form. Going through char8_t keeps it so on every system:
// a std::string given to a path directly would be read in the system's
// narrow code page on Windows, which is not UTF-8. On Linux both are the
// bytes as they are.
std::filesystem::path pathFromUtf8(std::string_view text);

// The path as UTF-8, for messages and for names kept as text. Folders are
// parted by "/" on every system (Windows takes it as well as "\\"), so a
// message names a file the same way wherever the tool runs.
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace terrafold
