/*
 * Shows a modal warning with a single OK button, and supplies one shared instance of the message
 * boxes.
 */
#include "ui/platform/win32/message_boxes.h"

#include <windows.h>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

void Win32MessageBoxes::exclamation(HWND__& owner, const std::string& caption, const std::string& text)
{
    MessageBoxW(&owner, utf16FromUtf8(text).c_str(), utf16FromUtf8(caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

MessageBoxes& systemMessageBoxes()
{
    // Built on the first call.
    static Win32MessageBoxes boxes;
    return boxes;
}

}  // namespace terrafold::platform
