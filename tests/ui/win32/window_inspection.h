#pragma once

// What the Windows tests read off a window the dialog manager made: its
// text and class, a control's place in its dialog, a template's dialog units
// in pixels, and the version resource of a program file.

#include <windows.h>

#include <string>
#include <vector>

#include "ui/platform/win32/utf16.h"

namespace terrafold::testing {

inline std::string windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return platform::utf8FromUtf16(std::wstring_view(text.data(), static_cast<std::size_t>(length)));
}

inline std::string className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return platform::utf8FromUtf16(name);
}

// A control's place inside its dialog, in pixels.
inline RECT placeInDialog(HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Windows scales a control's position and size each on its own, so the
// right edge is the scaled left edge plus the scaled width.
inline RECT dialogUnitsToPixels(HWND dialog, int x, int y, int width, int height)
{
    RECT scaled{x, y, width, height};
    MapDialogRect(dialog, &scaled);
    return RECT{scaled.left, scaled.top, scaled.left + scaled.right, scaled.top + scaled.bottom};
}

// One string of a program's version resource (US English, Unicode), empty
// where the resource lacks it.
inline std::string versionString(const std::vector<char>& versionInfo, const wchar_t* name)
{
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(versionInfo.data(), path.c_str(), &value, &length) || length == 0) return {};
    return platform::utf8FromUtf16(static_cast<const wchar_t*>(value));
}

}  // namespace terrafold::testing
