#pragma once

// The message boxes of the Linux desktop.

#include "ui/platform/message_boxes.h"

namespace terrafold::platform {

// Real boxes on the screen.
class QtMessageBoxes final : public MessageBoxes {
public:
    void exclamation(QWidget& owner, const std::string& caption, const std::string& text) override;
};

}  // namespace terrafold::platform
