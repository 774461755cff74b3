#pragma once

// Window titles on the Linux desktop.

#include "ui/platform/window_title.h"

namespace terrafold::platform {

// Sets the title at once, on the window itself.
class QtWindowTitle final : public WindowTitle {
public:
    void set(QWidget& window, const std::string& title) override;
};

}  // namespace terrafold::platform
