/*
 * Takes the program's name from the path of its own executable, in UTF-8.
 */
#include "ui/platform/application_name.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

std::string applicationName()
{
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    // A length equal to the buffer size means a truncated path, so the buffer doubles and the call
    // repeats.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size()) {
        path.resize(path.size() * 2);
    }
    // Only the last extension goes, so "my.tool.exe" keeps "my.tool".
    return utf8FromUtf16(std::filesystem::path(std::wstring(path.data(), length)).stem().wstring());
}

}  // namespace terrafold::platform
