#pragma once

// Windows' own message boxes.

#include "ui/platform/message_boxes.h"

namespace terrafold::platform {

class Win32MessageBoxes final : public MessageBoxes {
public:
    void exclamation(HWND__& owner, const std::string& caption, const std::string& text) override;
};

}  // namespace terrafold::platform
