/*
 * Sets window titles through Win32, by way of one object shared by the whole program.
 */
#include "ui/platform/win32/window_title.h"

#include <windows.h>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

void Win32WindowTitle::set(HWND__& window, const std::string& title)
{
    SetWindowTextW(&window, utf16FromUtf8(title).c_str());
}

WindowTitle& systemWindowTitle()
{
    // Built on the first call and kept until the program exits, so callers hold only a reference.
    static Win32WindowTitle title;
    return title;
}

}  // namespace terrafold::platform
