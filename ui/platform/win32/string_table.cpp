#include "ui/platform/string_table.h"

#include <windows.h>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

std::string loadString(int id)
{
    // With no buffer, LoadStringW hands back the string inside the resource
    // itself, which is not terminated.
    const wchar_t* text = nullptr;
    int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return {};
    return utf8FromUtf16(std::wstring_view(text, static_cast<std::size_t>(length)));
}

}  // namespace terrafold::platform
