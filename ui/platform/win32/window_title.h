#pragma once

// Window titles on Windows.

#include "ui/platform/window_title.h"

namespace terrafold::platform {

// Sets the caption at once: Windows draws it before SetWindowTextW returns.
class Win32WindowTitle final : public WindowTitle {
public:
    void set(HWND__& window, const std::string& title) override;
};

}  // namespace terrafold::platform
