#include "ui/platform/win32/file_chooser.h"

#include <windows.h>
// commdlg.h builds on the types windows.h declares.
#include <commdlg.h>

#include <vector>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

std::wstring chooserFilterList(const std::string& filter)
{
    // The last brackets count, so "Maps (old) (*.bin)" gives the pattern *.bin; a filter without a
    // bracket pair gives *.*.
    std::size_t open = filter.rfind('(');
    std::size_t close = filter.rfind(')');
    std::string pattern = (open != std::string::npos && close != std::string::npos && open < close)
                              ? filter.substr(open + 1, close - open - 1)
                              : "*.*";
    std::wstring list = utf16FromUtf8(filter);
    list += L'\0';
    list += utf16FromUtf8(pattern);
    list += L'\0';
    list += L'\0';
    return list;
}

std::optional<std::string> Win32FileChooser::chooseExistingFile(HWND__* owner, const OpenFileSettings& settings)
{
    std::wstring filters = chooserFilterList(settings.filter);
    std::wstring title = utf16FromUtf8(settings.title);
    // The default extension is given without its dot.
    std::string suffix = settings.defaultSuffix;
    if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    std::wstring extension = utf16FromUtf8(suffix);
    // Called without a buffer, GetCurrentDirectoryW returns the size it needs.
    std::vector<wchar_t> folder(GetCurrentDirectoryW(0, nullptr) + 1);
    GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    // The leading NUL matters: the dialog reads this buffer as the initial file name, and here
    // there is none.
    std::vector<wchar_t> chosen(32768, L'\0');

    // The request holds bare pointers into the strings and vectors above, so they must live until
    // the dialog returns.
    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = chosen.data();
    request.nMaxFile = static_cast<DWORD>(chosen.size());
    request.lpstrInitialDir = folder.data();
    request.lpstrTitle = title.c_str();
    request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // Zero means a cancelled dialog or a failed one; the caller sees no difference.
    if (!GetOpenFileNameW(&request)) return std::nullopt;
    return utf8FromUtf16(chosen.data());
}

FileChooser& systemFileChooser()
{
    static Win32FileChooser chooser;
    return chooser;
}

}  // namespace terrafold::platform
