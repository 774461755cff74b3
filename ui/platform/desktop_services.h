#pragma once

// The real desktop services of the system the program runs on.

#ifdef _WIN32
#include "ui/platform/win32/desktop_services.h"
#else
#include "ui/platform/qt/desktop_services.h"
#endif
