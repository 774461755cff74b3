#pragma once

#include "ui/platform/beeper.h"
#include "ui/platform/file_chooser.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/window_title.h"

namespace terrafold::ui {

// What the main dialog asks of the desktop beyond its own controls. The
// program passes the system's own (platform::systemFileChooser() and its
// kin); tests pass fakes that script choices and record beeps, titles and
// messages.
struct DialogServices {
    platform::FileChooser& chooser;
    platform::MessageBoxes& messageBoxes;
    platform::Beeper& beeper;
    platform::WindowTitle& title;
};

}  // namespace terrafold::ui
