/*
 * Asks a yes-or-no question in a modal Windows message box, with its UTF-8 texts converted to
 * UTF-16.
 */
#include "ui/platform/win32/questions.h"

#include <windows.h>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

bool Win32Questions::yesNo(HWND__& owner, const std::string& caption, const std::string& text)
{
    // No is the default button, so Enter alone declines; a box that fails to open returns 0 and
    // also counts as no.
    return MessageBoxW(&owner, utf16FromUtf8(text).c_str(), utf16FromUtf8(caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace terrafold::platform
