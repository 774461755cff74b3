/*
 * Appends separators and command items to the end of a window's system menu.
 */
#include "platform_layer/system_menu.h"

#include <windows.h>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

void SystemMenu::AppendSeparator() { AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr); }

void SystemMenu::AppendString(unsigned commandId, const std::string& text)
{
    // The converted text is a temporary that lives until the call returns; the menu keeps its own
    // copy.
    AppendMenuW(menu_, MF_STRING, commandId, utf16FromUtf8(text).c_str());
}

}  // namespace terrafold::platform
