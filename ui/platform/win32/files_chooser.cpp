#include "ui/platform/win32/files_chooser.h"

#include <windows.h>
// commdlg.h builds on the types windows.h declares.
#include <commdlg.h>

#include <filesystem>
#include <sstream>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {
namespace {

// Large enough for many long paths at once.
constexpr std::size_t kChosenCapacity = 1 << 16;

std::string patternsOf(const std::string& filter)
{
    std::size_t open = filter.rfind('(');
    std::size_t close = filter.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return "*.*";
    std::istringstream words(filter.substr(open + 1, close - open - 1));
    std::string patterns;
    for (std::string word; words >> word;) patterns += (patterns.empty() ? "" : ";") + word;
    return patterns.empty() ? "*.*" : patterns;
}

// The name Windows adds an extension to is given without its dot.
std::wstring extensionWithoutDot(std::string suffix)
{
    if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
    return utf16FromUtf8(suffix);
}

struct ChooserRequest {
    explicit ChooserRequest(HWND owner, const FilesChooserSettings& settings)
        : filters(chooserFilterList(settings.filters)),
          title(utf16FromUtf8(settings.title)),
          extension(extensionWithoutDot(settings.defaultSuffix)),
          chosen(kChosenCapacity, L'\0')
    {
        std::wstring proposed = utf16FromUtf8(settings.proposedPath);
        proposed.copy(chosen.data(), std::min(proposed.size(), chosen.size() - 2));
        fields.lStructSize = sizeof(fields);
        fields.hwndOwner = owner;
        fields.lpstrFilter = filters.c_str();
        fields.nFilterIndex = 1;
        fields.lpstrFile = chosen.data();
        fields.nMaxFile = static_cast<DWORD>(chosen.size());
        fields.lpstrTitle = title.c_str();
        fields.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    }

    std::wstring filters;
    std::wstring title;
    std::wstring extension;
    std::wstring chosen;
    OPENFILENAMEW fields{};
};

}  // namespace

std::wstring chooserFilterList(const std::vector<std::string>& filters)
{
    std::wstring list;
    for (const auto& filter : filters) {
        list += utf16FromUtf8(filter);
        list += L'\0';
        list += utf16FromUtf8(patternsOf(filter));
        list += L'\0';
    }
    list += L'\0';
    return list;
}

std::vector<std::string> chosenPaths(const std::wstring& chosen)
{
    std::vector<std::wstring> parts;
    for (std::size_t start = 0; start < chosen.size() && chosen[start] != L'\0';) {
        std::size_t end = chosen.find(L'\0', start);
        if (end == std::wstring::npos) end = chosen.size();
        parts.push_back(chosen.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() == 1) return {utf8FromUtf16(parts.front())};
    std::vector<std::string> paths;
    for (std::size_t name = 1; name < parts.size(); ++name) {
        paths.push_back(utf8FromUtf16((std::filesystem::path(parts.front()) / parts[name]).wstring()));
    }
    return paths;
}

std::vector<std::string> Win32FilesChooser::chooseExistingFiles(HWND__* owner, const FilesChooserSettings& settings)
{
    ChooserRequest request(owner, settings);
    request.fields.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                           OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&request.fields)) return {};
    return chosenPaths(request.chosen);
}

std::optional<std::string> Win32FilesChooser::chooseFileToSave(HWND__* owner, const FilesChooserSettings& settings)
{
    ChooserRequest request(owner, settings);
    request.fields.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&request.fields)) return std::nullopt;
    return utf8FromUtf16(request.chosen.c_str());
}

}  // namespace terrafold::platform
