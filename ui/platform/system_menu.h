#pragma once

// A window's system menu: AppendSeparator and AppendString(command, UTF-8
// text) on both layers.

#ifdef _WIN32
#include "ui/platform/win32/system_menu.h"
#else
#include "ui/platform/qt/system_menu.h"
#endif

namespace terrafold::platform {

// System command numbers, as a window's system menu numbers its items. Only
// the bits above the lowest four name a command.
inline constexpr unsigned kSystemCommandMask = 0xFFF0;
inline constexpr unsigned kScClose = 0xF060;

}  // namespace terrafold::platform
